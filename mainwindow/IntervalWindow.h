#pragma once

#include <QDialog>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <optional>

#include "ResultGrid.h"
#include "engine/Intervals.h"

class QPainter;

namespace quorvane {

// The forest plot of the interval section: the six proportions as points
// with their 95 % intervals on a 0-1 axis, and the four ratios on a
// logarithmic axis with a reference line at 1. Rows shown as "n/a" are left
// out, and the plot says which.
class ForestPlot : public QWidget {
    Q_OBJECT

public:
    explicit ForestPlot(QWidget* parent = nullptr);

    void SetSection(const std::optional<IntervalSection>& section);
    // Paints the plot into `size` (also used for the saved files).
    void Paint(QPainter& painter, const QSize& size) const;

    bool SavePng(const QString& path) const;
    bool SaveSvg(const QString& path) const;

    // The rows the plot leaves out, by label (trailing blank removed).
    QStringList LeftOut() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<IntervalSection> section_;
};

// The non-modal window "Interval Estimates and Exact Tests (95%)": the grid
// rg3 with the seventeen rows in four groups, the forest plot under it and
// buttons to save the plot. It shows whatever section it is given (nothing
// while a computation has not accepted its counts).
class IntervalWindow : public QDialog {
    Q_OBJECT

public:
    // Asks for a file name to save to; empty when the user cancels.
    using SaveDialog = std::function<QString(QWidget* parent, const QString& filter)>;

    explicit IntervalWindow(QWidget* parent = nullptr);

    void SetSection(const std::optional<IntervalSection>& section);
    void SetSaveDialog(SaveDialog dialog) { saveDialog_ = std::move(dialog); }

    // The grid row of a section row (a blank row stands between groups).
    static int GridRow(int sectionRow);

    ResultGrid* rg3;
    ForestPlot* plot;
    QPushButton* savePng;
    QPushButton* saveSvg;

private:
    void Save(bool svg);

    SaveDialog saveDialog_;
};

}  // namespace quorvane
