#pragma once

#include <QDialog>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ResultGrid.h"
#include "engine/Intervals.h"

class QComboBox;
class QFontMetricsF;
class QLabel;
class QPainter;

namespace quorvane {

// A label of the ratio axis: the decade it marks (10^value), its text and
// where it stands (horizontally; its top is 0).
struct AxisLabel {
    int value;
    QString text;
    QRectF rect;
};

// The labels of a logarithmic axis over the decades lowDecade to highDecade
// drawn from x = left to x = right: whole powers of ten at a stride of 1, 2,
// 5, 10, 20, ... decades, the smallest with at most eight labels none of
// which touches the next; decades beyond 10^4 either way in exponent form.
std::vector<AxisLabel> RatioAxisLabels(int lowDecade, int highDecade, double left, double right,
                                       const QFontMetricsF& metrics);

// The forest plot of the interval section at its level: the six proportions
// as points with their intervals on a 0-1 axis; the four ratios and the two
// conditional odds ratios on a logarithmic axis with a reference line at 1;
// the risk difference on -1 to 1 with a line at 0. Rows without a finite
// interval are left out, and the plot says which.
class ForestPlot : public QWidget {
    Q_OBJECT

public:
    explicit ForestPlot(QWidget* parent = nullptr);

    void SetSection(const std::optional<IntervalSection>& section);
    // What the plot says while it has no section: which table that is.
    void SetEmptyText(const QString& text);
    const QString& EmptyText() const { return emptyText_; }
    // Paints the plot into `size` (also used for the saved files).
    void Paint(QPainter& painter, const QSize& size) const;

    bool SavePng(const QString& path) const;
    bool SaveSvg(const QString& path) const;

    // The rows the plot leaves out, by label (trailing blank removed), and the
    // footnote that says so (wrapped to the plot's width).
    QStringList LeftOut() const;
    QString Footnote() const;
    // Where a ratio stands on the ratio panel's axis in a plot of `size`
    // (NaN without a section).
    double RatioX(double ratio, const QSize& size) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kLeft = 210;        // where the axes start (row labels to their left)
    static constexpr int kRightMargin = 20;  // and end, from the right edge
    // The ratio axis's decades.
    std::pair<int, int> RatioDecades() const;
    void Describe();

    std::optional<IntervalSection> section_;
    QString emptyText_ = QStringLiteral("No table computed yet: press Compute in the main window.");
};

// Where a window of `window` size opens beside the main window's frame on
// the available `area`: to its right, else to its left, else against the
// screen's right edge; at the main window's top, kept on the screen.
QPoint PlaceBeside(const QRect& mainFrame, const QSize& window, const QRect& area);

// "Interval Estimates and Exact Tests (95%)" at the level given.
QString WindowTitle(int levelTenths);

// The non-modal window "Interval Estimates and Exact Tests (95%)": the line
// naming the table, the controls of the level and of the proportions'
// method, the grid sectionGrid with the section's rows in their groups, the forest
// plot under it and buttons to save the plot. It shows whatever section it
// is given (nothing while a computation has not accepted its counts); a
// change of the level or method is handed to whoever recomputes the section.
class IntervalWindow : public QDialog {
    Q_OBJECT

public:
    // Asks for a file name to save to; empty when the user cancels.
    using SaveDialog = std::function<QString(QWidget* parent, const QString& filter)>;

    explicit IntervalWindow(QWidget* parent = nullptr);

    // The table the window shows: its counts as typed, its section (null
    // when the counts were not accepted) and why not ("refused", or what
    // fault stopped the reading). The line above the grid names the counts
    // at all times. No counts: nothing computed yet.
    void SetTable(const std::array<QString, 4>& counts, const IntervalSection* section, const QString& problem);
    void SetSection(const std::optional<IntervalSection>& section);
    // The line above the grid saying that the main window's grids stopped
    // early for these counts ("" for none); shown with the next SetTable.
    void SetStoppedNote(const QString& note) { stoppedText_ = note; }
    void SetSaveDialog(SaveDialog dialog) { saveDialog_ = std::move(dialog); }
    // The level, method and prevalence the controls show (nothing is handed on).
    void SetOptions(const IntervalOptions& options);
    const IntervalOptions& Options() const { return options_; }
    // Called when the user chooses another level, method or prevalence.
    void SetOptionsChanged(std::function<void(const IntervalOptions&)> handler) { optionsChanged_ = std::move(handler); }
    // The size its content needs at least (the grid showing some of its
    // rows), and the size that shows every row.
    QSize DesignSize() const;
    QSize PreferredSize() const;

    // The grid row of a section row (a blank row stands between groups).
    static int GridRow(int sectionRow);

    QLabel* tableLine;
    QLabel* stoppedNote;  // the main grids stopped early; the section did not
    QComboBox* levelBox;
    QComboBox* methodBox;
    QComboBox* prevalenceBox;
    QLabel* entryNote;  // says why a typed level or prevalence was not taken
    ResultGrid* sectionGrid;
    QLabel* sectionNote;  // the prevalence of the predictive values at prevalence
    ForestPlot* plot;
    QPushButton* savePng;
    QPushButton* saveSvg;

private:
    void Save(bool svg);
    // Whether a typed choice reads as one; if not, says so with `hint` and
    // puts the choice in use back in the box.
    bool Entered(QComboBox* box, const std::optional<int>& choice, const std::string& inUse, const QString& hint);
    void LevelEntered();
    void PrevalenceEntered();
    void ShowLevel(int levelTenths);  // the title and the limits' headers

    SaveDialog saveDialog_;
    QString stoppedText_;
    IntervalOptions options_;
    std::function<void(const IntervalOptions&)> optionsChanged_;
};

}  // namespace quorvane
