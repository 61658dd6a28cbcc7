/*
 * Shows one computed interval section twice: as text in a fixed grid whose rows follow
 * kIntervalRows, with a blank row between groups, and as a forest plot of three panels
 * (proportions, ratios, risk difference). SetTable is the way in. It writes the counts line and
 * passes the section to SetSection, which fills the grid, the note and the plot and enables
 * saving. ForestPlot draws through Paint, which the screen, SavePng and SaveSvg share, and
 * Describe keeps the plot's accessible description in step. The level, method and prevalence boxes
 * change options_ and report it through optionsChanged_; SetOptions sets them without reporting.
 */
#include "IntervalWindow.h"

#include <QAccessible>

#include "engine/PlotAxis.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QFileInfo>
#include <QLabel>
#include <QScrollArea>
#include <QMessageBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ResultText.h"
#include "widgets/Accessibility.h"
#include "widgets/Fonts.h"
#include "widgets/GlowButton.h"
#include "widgets/ScreenFit.h"
#include "widgets/QtColour.h"

namespace quorvane {

namespace {

// Header row, one grid row per section row, and one blank between each pair of adjacent groups: G
// groups give G - 1 blanks, the rows GridLabels inserts when the group changes.
constexpr int kSectionGridRows = 1 + kIntervalRowCount + kIntervalGroups - 1;  // header, rows, separators

// Takes a section row, not a grid row, and drops the blanks that the grid's label keeps for
// placing it.
QString Label(int row) {
    return QString::fromLatin1(kIntervalRows[static_cast<std::size_t>(row)].label).trimmed();
}

// Labels grid row by grid row: the corner text first, then each section row's untrimmed label,
// with an empty label wherever the group changes; the model treats that empty label as a spacing
// row.
QStringList GridLabels() {
    QStringList labels{QStringLiteral("Statistic ")};
    for (int r = 0; r < kIntervalRowCount; ++r) {
        if (r > 0 && kIntervalRows[static_cast<std::size_t>(r)].group !=
                         kIntervalRows[static_cast<std::size_t>(r - 1)].group) {
            labels << QString();
        }
        labels << QString::fromLatin1(kIntervalRows[static_cast<std::size_t>(r)].label);
    }
    return labels;
}

// The plot's panels and the section rows on each, from the rows' kinds.
using Axis = PlotAxis;

// Section rows drawn on one panel, in table order; the list is computed afresh on each call from
// PlotAxisOf.
std::vector<int> RowsOn(Axis axis) {
    std::vector<int> rows;
    for (int r = 0; r < kIntervalRowCount; ++r) {
        if (PlotAxisOf(kIntervalRows[static_cast<std::size_t>(r)]) == axis) rows.push_back(r);
    }
    return rows;
}

// Looks up the row's fixed description by its section index and hands both to the engine's test.
bool Plottable(int sectionRow, const IntervalRow& row) {
    return quorvane::Plottable(kIntervalRows[static_cast<std::size_t>(sectionRow)], row);
}

// Height of each plot row and each panel's title row; GridHeight and the constructor also use it
// for grid rows.
constexpr int kRowHeight = 20;
// Space between panels, counted both in the constructor's minimum height and in Paint.
constexpr int kPanelGap = 6;
// A panel: its title, its rows and its axis with the labels.
int PanelHeight(std::size_t rows) { return kRowHeight + 4 + static_cast<int>(rows) * kRowHeight + 24; }

// The level's text with a per cent sign, for titles, headings and the description.
QString LevelPercent(int tenths) { return QString::fromStdString(LevelText(tenths)) + QLatin1Char('%'); }

}  // namespace

// Adapts the engine's label layout, which takes a width function and knows no font, to Qt. Widths
// come from the metrics, the width of one '0' is passed along, and each label becomes a QString
// with a box at y 0 as tall as the font.
std::vector<AxisLabel> RatioAxisLabels(int lowDecade, int highDecade, double left, double right,
                                       const QFontMetricsF& metrics) {
    std::vector<AxisLabel> out;
    const auto width = [&metrics](const std::string& text) {
        return metrics.horizontalAdvance(QString::fromStdString(text));
    };
    for (const DecadeLabel& l : quorvane::RatioAxisLabels(lowDecade, highDecade, left, right, width,
                                                         metrics.horizontalAdvance(QLatin1Char('0')))) {
        // The decade becomes the label's value: an exponent of ten, which Paint turns back with
        // pow(10, value).
        out.push_back({l.decade, QString::fromStdString(l.text), QRectF(l.left, 0, l.width, metrics.height())});
    }
    return out;
}

// ---------------------------------------------------------------------------
// Forest plot

ForestPlot::ForestPlot(QWidget* parent) : QWidget(parent) {
    // The three panels and room for a footnote of three lines.
    const int panels = 4 + PanelHeight(RowsOn(Axis::Proportion).size()) + kPanelGap +
                       PanelHeight(RowsOn(Axis::Ratio).size()) + kPanelGap + PanelHeight(RowsOn(Axis::Difference).size());
    // Each panel's PanelHeight plus two gaps, starting at y 4 as Paint's first panel does, and 54
    // pixels for the footnote. For example, a 3-row panel takes 20 + 4 + 60 + 24 = 108 pixels.
    setMinimumSize(640, panels + 54);
    // A white window background that Qt fills before paintEvent, matching the white Paint draws.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void ForestPlot::SetSection(const std::optional<IntervalSection>& section) {
    // Keeps its own copy of the section, then rebuilds the description before the repaint; an
    // empty optional brings back the empty text.
    section_ = section;
    Describe();
    update();
}

// The plot in words for a screen reader: each plotted row's estimate and
// limits, and what it leaves out; or why there is no plot.
void ForestPlot::Describe() {
    QString text;
    if (!section_) {
        // Without a section, the description is the text set by SetEmptyText.
        text = emptyText_;
    } else {
        QStringList rows;
        // Texts as the grid shows them, through IntervalText, trimmed of their aligning blanks;
        // the flag is true for the two limits, as in SetSection.
        const auto shown = [](const IntervalRowInfo& info, double v, bool limit) {
            return QString::fromStdString(IntervalText(info, v, limit).String()).trimmed();
        };
        for (int r = 0; r < kIntervalRowCount; ++r) {
            const IntervalRowInfo& info = kIntervalRows[static_cast<std::size_t>(r)];
            const IntervalRow& row = section_->rows[static_cast<std::size_t>(r)];
            // Rows the plot leaves out are not described here; the footnote appended below names
            // them with their reasons.
            if (!Plottable(r, row)) continue;
            // Each row reads as label: estimate [lower, upper], and rows are joined by semicolons.
            rows << QStringLiteral("%1: %2 [%3, %4]")
                        .arg(Label(r), shown(info, row.estimate, false), shown(info, row.lower, true),
                             shown(info, row.upper, true));
        }
        text = QStringLiteral("Forest plot of the interval table at %1: ").arg(LevelPercent(section_->levelTenths)) +
               rows.join(QStringLiteral("; ")) + QLatin1Char('.');
        const QString footnote = Footnote();
        if (!footnote.isEmpty()) text += QLatin1Char(' ') + footnote;
    }
    setAccessibleDescription(text);
    // The event tells assistive tools that the description changed.
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

std::pair<int, int> ForestPlot::RatioDecades() const {
    // Without a section, the decades fall back to 0 and 1, so the axis still has a non-zero span.
    return section_ ? quorvane::RatioDecades(*section_) : std::pair<int, int>{0, 1};
}

double ForestPlot::RatioX(double ratio, const QSize& size) const {
    if (!section_) return std::numeric_limits<double>::quiet_NaN();
    const auto [low, high] = RatioDecades();
    // Places log10 of the ratio between the low and high decade across kLeft to the right margin.
    // With decades -1 to 2, ratio 1 has log 0 and lands a third of the way along. Paint returns
    // before any panel when there is no section, so the NaN branch is not drawn.
    return kLeft + (std::log10(ratio) - low) / (high - low) * (size.width() - kRightMargin - kLeft);
}

QString ForestPlot::Footnote() const {
    // Without a section, or when no row gives a reason, the text says every row is shown.
    if (!section_) return QStringLiteral("Every row is shown.");
    QStringList out;
    for (Axis axis : {Axis::Proportion, Axis::Ratio, Axis::Difference}) {
        for (int r : RowsOn(axis)) {
            const std::string why = NotPlottedReason(kIntervalRows[static_cast<std::size_t>(r)],
                                                     section_->rows[static_cast<std::size_t>(r)]);
            // A row counts here only when NotPlottedReason gives it a text.
            if (!why.empty()) out << QStringLiteral("%1 (%2)").arg(Label(r), QString::fromStdString(why));
        }
    }
    return out.isEmpty() ? QStringLiteral("Every row is shown.")
                         : QStringLiteral("Left out: %1.").arg(out.join(QStringLiteral(", ")));
}

// Labels of the rows left out, in panel order, judged by Plottable rather than by a reason text;
// empty without a section.
QStringList ForestPlot::LeftOut() const {
    QStringList out;
    if (!section_) return out;
    for (Axis axis : {Axis::Proportion, Axis::Ratio, Axis::Difference}) {
        for (int r : RowsOn(axis)) {
            if (!Plottable(r, section_->rows[static_cast<std::size_t>(r)])) out << Label(r);
        }
    }
    return out;
}

void ForestPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Paints at the widget's current size; the exports call Paint with their own size.
    Paint(painter, size());
}

void ForestPlot::SetEmptyText(const QString& text) {
    // An empty text stands for the default message; Describe runs at once, so a screen reader
    // hears the new text without waiting for SetSection.
    emptyText_ = text.isEmpty() ? QStringLiteral("No table computed yet: press Compute in the main window.") : text;
    Describe();
    update();
}

void ForestPlot::Paint(QPainter& painter, const QSize& size) const {
    // Draws onto any painter at the given size: the screen, a QImage or an SVG generator. save and
    // restore leave the caller's pen, font and hints as they were, on both return paths.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    // Calibri at 13 through WindowFont: the family that SaveSvg later looks for in the written
    // file.
    const QFont font = WindowFont(QStringLiteral("Calibri"), 13);
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(font);
    // Without a section, only a centred grey message is drawn and no panels, so RatioX and the
    // panel code never run without one.
    if (!section_) {
        painter.setPen(Qt::darkGray);
        painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter,
                         QStringLiteral("No table computed yet: press Compute in the main window."));
        painter.restore();
        return;
    }

    // Labels end 10 pixels short of kLeft; the plot spans kLeft to the width less kRightMargin.
    const int labelWidth = kLeft - 10;
    const int left = kLeft, right = size.width() - kRightMargin;
    const int rowHeight = kRowHeight;
    const QColor ink(0, 0, 0x80);
    const QColor axisInk(0x60, 0x60, 0x60);

    // One panel: a title, its rows, and an axis under them.
    const auto panel = [&](int top, const QString& title, Axis axis) {
        // The lambda draws a title, its rows and an axis from y top and returns where the next
        // panel can start: top + 20 + 4 + rows x 20 + 24, the same sum as PanelHeight.
        const std::vector<int> rows = RowsOn(axis);
        painter.setFont(bold);
        painter.setPen(Qt::black);
        painter.drawText(QRect(10, top, size.width() - 20, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, title);
        painter.setFont(font);
        // The decades are fetched for every panel, but only the ratio axis labels use them.
        const auto [lowDecade, highDecade] = RatioDecades();
        // Value to x: proportions map 0..1 across the plot; differences map -1..1, with 0 in the
        // middle and 0.5 at three quarters; ratios go through RatioX's log scale. Axis::None falls
        // through to the proportion scale.
        const auto xOf = [&](double v) {
            switch (axis) {
                case Axis::Ratio: return RatioX(v, size);
                case Axis::Difference: return left + (v + 1) / 2 * (right - left);
                case Axis::Proportion:
                case Axis::None: break;
            }
            return left + v * (right - left);
        };
        // plotTop leaves room for the title row and 4 pixels; each row then takes rowHeight.
        const int plotTop = top + rowHeight + 4;
        const int plotBottom = plotTop + static_cast<int>(rows.size()) * rowHeight;
        // The reference line: no effect (1 on the ratio scale, 0 for a difference).
        if (axis != Axis::Proportion) {
            const double none = axis == Axis::Ratio ? 1 : 0;
            painter.setPen(QPen(axisInk, 1, Qt::DashLine));
            painter.drawLine(QPointF(xOf(none), plotTop), QPointF(xOf(none), plotBottom));
        }
        int y = plotTop;
        for (int r : rows) {
            const IntervalRow& row = section_->rows[static_cast<std::size_t>(r)];
            painter.setPen(Qt::black);
            // Right-aligned in the strip from 10 to labelWidth, so labels end next to the plot.
            painter.drawText(QRect(10, y, labelWidth - 10, rowHeight), Qt::AlignRight | Qt::AlignVCenter, Label(r));
            // Vertical centre of the row, where the interval line and marker sit.
            const double mid = y + rowHeight / 2.0;
            if (!Plottable(r, row)) {
                // On white, so that the reference line does not run through it.
                const std::string estimate =
                    IntervalText(kIntervalRows[static_cast<std::size_t>(r)], row.estimate, false).String();
                const QString text = QStringLiteral("%1: not shown").arg(QString::fromStdString(estimate).trimmed());
                // boundingRect gives the box the left-aligned text will take, so the white patch
                // covers only the text plus 3 pixels each side, not the whole row.
                QRectF box = painter.boundingRect(QRectF(left, y, right - left, rowHeight),
                                                  Qt::AlignLeft | Qt::AlignVCenter, text);
                painter.fillRect(box.adjusted(-3, 0, 3, 0), Qt::white);
                painter.setPen(Qt::darkGray);
                painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
            } else {
                // A plotted row: a 2-pixel line from the lower to the upper limit, 8-pixel caps at
                // both ends, and an 8 x 8 square centred on the estimate.
                painter.setPen(QPen(ink, 2));
                painter.drawLine(QPointF(xOf(row.lower), mid), QPointF(xOf(row.upper), mid));
                painter.drawLine(QPointF(xOf(row.lower), mid - 4), QPointF(xOf(row.lower), mid + 4));
                painter.drawLine(QPointF(xOf(row.upper), mid - 4), QPointF(xOf(row.upper), mid + 4));
                painter.fillRect(QRectF(xOf(row.estimate) - 4, mid - 4, 8, 8), ink);
            }
            y += rowHeight;
        }
        // The axis with its ticks.
        painter.setPen(axisInk);
        painter.drawLine(left, plotBottom, right, plotBottom);
        std::vector<std::pair<double, QString>> ticks;  // value, label
        if (axis == Axis::Ratio) {
            for (const AxisLabel& l : RatioAxisLabels(lowDecade, highDecade, left, right, QFontMetricsF(font))) {
                // xOf takes a ratio, so each label's exponent is turned back into one.
                ticks.emplace_back(std::pow(10.0, l.value), l.text);
            }
        } else {
            // Fixed ticks otherwise: -1 to 1 by 0.5 (five ticks) for the difference, and 0 to 1 by
            // 0.2 (six) for proportions. Multiplying i rather than adding steps, printed with 6
            // significant digits, shows 0.6 rather than 0.6000000000000001.
            const double from = axis == Axis::Difference ? -1 : 0, step = axis == Axis::Difference ? 0.5 : 0.2;
            for (int i = 0; i <= (axis == Axis::Difference ? 4 : 5); ++i) {
                const double v = from + i * step;
                ticks.emplace_back(v, QString::number(v, 'g', 6));
            }
        }
        // Each tick is a 4-pixel mark below the axis, with its label centred in a 120-pixel box
        // under it.
        for (const auto& [value, text] : ticks) {
            const double x = xOf(value);
            painter.drawLine(QPointF(x, plotBottom), QPointF(x, plotBottom + 4));
            painter.drawText(QRectF(x - 60, plotBottom + 4, 120, 16), Qt::AlignHCenter | Qt::AlignTop, text);
        }
        // Leaves 24 pixels under the axis for the tick labels, as PanelHeight counts.
        return plotBottom + 24;
    };

    // Panels stack: each starts kPanelGap below where the last one ended, and the first starts at
    // 4, matching the constructor's minimum height.
    const QString level = LevelPercent(section_->levelTenths);
    int y = panel(4, QStringLiteral("Proportions (%1 %2 intervals)")
                         .arg(level, QString::fromLatin1(ProportionMethodText(section_->proportions))),
                  Axis::Proportion);
    y = panel(y + kPanelGap, QStringLiteral("Ratios (%1 intervals, logarithmic axis; dashed line at 1)").arg(level),
              Axis::Ratio);
    y = panel(y + kPanelGap,
              QStringLiteral("Risk difference (%1 Newcombe hybrid score interval; dashed line at 0)").arg(level),
              Axis::Difference);
    painter.setPen(Qt::darkGray);
    // The footnote takes whatever height is left below the third panel, wrapped to the width less
    // 20.
    painter.drawText(QRect(10, y, size.width() - 20, size.height() - y), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     Footnote());
    painter.restore();
}

bool ForestPlot::SavePng(const QString& path) const {
    // Renders at the widget's size but never smaller than its minimum, so a shrunk or never-shown
    // window still saves the whole plot; RGB32 has no alpha, hence the white fill.
    QImage image(size().expandedTo(minimumSize()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Paint(painter, image.size());
    painter.end();
    return image.save(path, "PNG");
}

// SVG export in two steps: Paint into a generator that writes the file, then read the file back
// and rewrite its font-family attribute.
bool ForestPlot::SaveSvg(const QString& path) const {
    const QSize s = size().expandedTo(minimumSize());
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(s);
    svg.setViewBox(QRect(QPoint(0, 0), s));
    // The drawing's title is the window title at the section's level, or at the default level
    // without a section.
    svg.setTitle(WindowTitle(section_ ? section_->levelTenths : kDefaultLevelTenths));
    QPainter painter;
    // A failed begin or end returns false before any rewrite.
    if (!painter.begin(&svg)) return false;
    Paint(painter, s);
    if (!painter.end()) return false;
    // The generator names the one face the plot is drawn in (Calibri, or the
    // Carlito standing for it); a renderer without it would substitute a
    // wider font and overlap the labels, so the drawing names the design's
    // family, its metric-compatible fallbacks and a generic family.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray text = file.readAll();
    file.close();
    // Only the exact attribute text written for WindowFont's family is replaced; a file without
    // that text is written back as it was.
    text.replace("font-family=\"" + WindowFont(QStringLiteral("Calibri"), 13).family().toUtf8() + "\"",
                 "font-family=\"Calibri, Carlito, 'Liberation Sans', Arial, sans-serif\"");
    // Truncated and written back; success needs both the open and a write of every byte.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// ---------------------------------------------------------------------------
// The window

QString WindowTitle(int levelTenths) {
    // The same title names the dialog and the SVG drawing.
    return QStringLiteral("Interval Estimates and Exact Tests (%1)").arg(LevelPercent(levelTenths));
}

namespace {

// Height of the grid's header row, also heights[0] in the constructor.
constexpr int kGridHeaderHeight = 24;
// The grid shows at least this many rows; more as the window has room, up to all.
constexpr int kGridRowsAtLeast = 12;
// Pixel height of a grid that shows the given number of rows, the header counted as one: 24 + 20
// per other row + 4. The 12-row minimum gives 24 + 220 + 4 = 248.
int GridHeight(int rows) { return kGridHeaderHeight + kRowHeight * (rows - 1) + 4; }

}  // namespace

// Builds the whole dialog inside a scroll area, then shows the default options and an empty table,
// so the dialog is complete before SetTable is ever called.
IntervalWindow::IntervalWindow(QWidget* parent) : QDialog(parent) {
    // Non-modal, so the main window stays usable while this one is open.
    setModal(false);
    setFont(WindowFont(QStringLiteral("Calibri"), 13));
    // Everything in a scroll area: it scrolls on a screen too small for it.
    auto* content = new QWidget;
    ScrollingContent(this, content, true);

    // tableLine states the counts or why nothing is shown; stoppedNote, in dark red, stays hidden
    // until SetTable brings a section with a stopped text.
    tableLine = new QLabel(content);
    tableLine->setFont(WindowFont(QStringLiteral("Calibri"), 14, true));
    tableLine->setWordWrap(true);
    stoppedNote = new QLabel(content);
    stoppedNote->setWordWrap(true);
    stoppedNote->setStyleSheet(QStringLiteral("color: #8b0000"));
    stoppedNote->hide();

    // The confidence level (90, 95, 99 or any typed from 50 to 99.9), the
    // proportions' interval method and the prevalence of the predictive
    // values at prevalence. The typed boxes take exactly what was typed: no
    // completion, no validator trimming it; what does not read as a choice is
    // refused in the note under them.
    const auto choiceBox = [content](const QStringList& items, const QString& name, const QString& tip) {
        // Editable boxes that neither add typed text to their list nor complete it, so
        // LevelEntered and PrevalenceEntered see exactly what was typed.
        auto* box = new NamedComboBox(content);
        box->setEditable(true);
        box->addItems(items);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setCompleter(nullptr);
        box->setMinimumContentsLength(5);
        box->setAccessibleName(name);
        box->setToolTip(tip);
        return box;
    };
    levelBox = choiceBox({QStringLiteral("90"), QStringLiteral("95"), QStringLiteral("99")},
                         QStringLiteral("Confidence level"),
                         QStringLiteral("The confidence level of every interval in per cent: 90, 95, 99, or type one "
                                        "from 50 to 99.9"));
    // The & marks each label's Alt key; setBuddy passes that key's focus to the box.
    auto* levelLabel = new QLabel(QStringLiteral("Confidence &level (%):"), content);
    levelLabel->setBuddy(levelBox);
    // Item 0 is Wilson and item 1 is Clopper-Pearson; SetOptions and the activated handler both
    // rely on this order.
    methodBox = new NamedComboBox(content);
    methodBox->addItem(QString::fromLatin1(ProportionMethodText(ProportionMethod::Wilson)));
    methodBox->addItem(QString::fromLatin1(ProportionMethodText(ProportionMethod::ClopperPearson)));
    methodBox->setAccessibleName(QStringLiteral("Proportion interval method"));
    methodBox->setToolTip(QStringLiteral("Wilson score or Clopper-Pearson exact intervals for the six proportions"));
    auto* methodLabel = new QLabel(QStringLiteral("&Proportions:"), content);
    methodLabel->setBuddy(methodBox);
    prevalenceBox = choiceBox({QStringLiteral("study"), QStringLiteral("0.1"), QStringLiteral("1"), QStringLiteral("5"),
                               QStringLiteral("10"), QStringLiteral("25"), QStringLiteral("50")},
                              QStringLiteral("Prevalence for the predictive values"),
                              QStringLiteral("The prevalence in per cent (0.01 to 99.99) at which the predictive values "
                                             "at prevalence are worked out, or study for the table's own"));
    auto* prevalenceLabel = new QLabel(QStringLiteral("P&revalence (%):"), content);
    prevalenceLabel->setBuddy(prevalenceBox);
    // One note serves both typed boxes: Entered shows it on a refusal and hides it on the next
    // accepted entry, and SetOptions hides it too.
    entryNote = new QLabel(content);
    entryNote->setStyleSheet(QStringLiteral("color: #c00000"));
    entryNote->setWordWrap(true);
    entryNote->setAccessibleName(QStringLiteral("Entry refused"));
    entryNote->hide();
    // activated and editingFinished lead to the same handler, so both a choice from the list and a
    // typed entry count; Entered makes the second call from Return harmless.
    connect(levelBox, &QComboBox::activated, this, [this] { LevelEntered(); });
    connect(levelBox->lineEdit(), &QLineEdit::editingFinished, this, [this] { LevelEntered(); });
    connect(prevalenceBox, &QComboBox::activated, this, [this] { PrevalenceEntered(); });
    connect(prevalenceBox->lineEdit(), &QLineEdit::editingFinished, this, [this] { PrevalenceEntered(); });
    // The method box is not editable, so only activated matters; an unchanged choice reports
    // nothing.
    connect(methodBox, &QComboBox::activated, this, [this](int index) {
        const auto method = index == 1 ? ProportionMethod::ClopperPearson : ProportionMethod::Wilson;
        if (method == options_.proportions) return;
        options_.proportions = method;
        if (optionsChanged_) optionsChanged_(options_);
    });

    // Every grid row is kRowHeight tall except the header row.
    std::vector<int> heights(kSectionGridRows, kRowHeight);
    heights[0] = kGridHeaderHeight;
    // Five grid columns: labels, estimate, the two limits, and method. ShowLevel replaces the 95%
    // in the limit headings with the level in use.
    sectionGrid = new ResultGrid(5, kSectionGridRows, {"Estimate", "Lower 95%", "Upper 95%", "Method"}, GridLabels(),
                         {270, 80, 80, 80, 210}, heights, content);
    // At least 12 rows tall and at most all rows; in between, the grid grows with the window.
    sectionGrid->setMinimumSize(736, GridHeight(kGridRowsAtLeast));
    sectionGrid->setMaximumHeight(GridHeight(kSectionGridRows));
    sectionGrid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    sectionGrid->setAccessibleName(QStringLiteral("Interval estimates and exact tests"));
    GridModel* m = sectionGrid->Model();
    // Alignment for every grid row, header included: labels right, the three numbers centred, the
    // method left.
    for (int row = 0; row < kSectionGridRows; ++row) {
        m->SetCellAlignment(0, row, Qt::AlignRight);
        for (int c = 1; c <= 3; ++c) m->SetCellAlignment(c, row, Qt::AlignHCenter);
        m->SetCellAlignment(4, row, Qt::AlignLeft);
    }

    // Holds PrevalenceLine's text for the section, or nothing.
    sectionNote = new QLabel(content);
    sectionNote->setWordWrap(true);
    sectionNote->setAccessibleName(QStringLiteral("Section note"));

    plot = new ForestPlot(content);
    plot->setAccessibleName(QStringLiteral("Forest plot"));
    // The save buttons start enabled here; SetTable's call at the end of the constructor disables
    // them until a section arrives.
    savePng = new GlowButton(QStringLiteral("Save plot as PNG..."), GlowFace::Silver, content);
    saveSvg = new GlowButton(QStringLiteral("Save plot as SVG..."), GlowFace::Silver, content);
    savePng->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    savePng->setToolTip(QStringLiteral("Save the forest plot as a PNG image (Ctrl+S)"));
    saveSvg->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    saveSvg->setToolTip(QStringLiteral("Save the forest plot as an SVG drawing (Ctrl+Shift+S)"));
    for (QPushButton* b : {savePng, saveSvg}) {
        b->setFixedSize(150, 24);
        b->setAccessibleName(b->text());
        b->setAccessibleDescription(b->toolTip());
    }
    // Save's flag chooses the dialog's filter and the default extension; a typed extension can
    // still override it.
    connect(savePng, &QPushButton::clicked, this, [this] { Save(false); });
    connect(saveSvg, &QPushButton::clicked, this, [this] { Save(true); });

    auto* controls = new QHBoxLayout;
    controls->addWidget(levelLabel);
    controls->addWidget(levelBox);
    controls->addSpacing(16);
    controls->addWidget(methodLabel);
    controls->addWidget(methodBox);
    controls->addSpacing(16);
    controls->addWidget(prevalenceLabel);
    controls->addWidget(prevalenceBox);
    controls->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(savePng);
    buttons->addWidget(saveSvg);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(tableLine);
    layout->addWidget(stoppedNote);
    layout->addLayout(controls);
    layout->addWidget(entryNote);
    // Only the grid has stretch, so extra height goes to it up to its maximum while the plot keeps
    // its minimum.
    layout->addWidget(sectionGrid, 1);
    layout->addWidget(sectionNote);
    layout->addWidget(plot, 0);
    layout->addLayout(buttons);
    // Tab runs through the three boxes, the grid and the two buttons, in that order.
    setTabOrder(levelBox, methodBox);
    setTabOrder(methodBox, prevalenceBox);
    setTabOrder(prevalenceBox, sectionGrid);
    setTabOrder(sectionGrid, savePng);
    setTabOrder(savePng, saveSvg);

    // The dialog is held as a function and called through saveDialog_; an empty result means
    // nothing is saved.
    saveDialog_ = [](QWidget* parent, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Save the forest plot"), QString(), filter);
    };
    // SetOptions shows the defaults in the boxes and headings; SetTable with null counts and no
    // section shows the no-table line and disables saving.
    SetOptions(options_);
    SetTable({}, nullptr, {});
}

QSize IntervalWindow::DesignSize() const {
    // Presupposes that the dialog's first layout item is the QScrollArea around the content; the
    // result is the content's minimum size hint, which is what the design needs without scrolling.
    return static_cast<QScrollArea*>(layout()->itemAt(0)->widget())->widget()->minimumSizeHint();
}

QSize IntervalWindow::PreferredSize() const {
    // Every row of the grid in view.
    return DesignSize() + QSize(0, GridHeight(kSectionGridRows) - GridHeight(kGridRowsAtLeast));
}

// Shows options without reporting them: the boxes take the canonical texts, any refusal note goes,
// and the title and headings follow the level. setEditText and setCurrentIndex emit no activated
// signal, so optionsChanged_ is not called.
void IntervalWindow::SetOptions(const IntervalOptions& options) {
    options_ = options;
    levelBox->setEditText(QString::fromStdString(LevelText(options.levelTenths)));
    methodBox->setCurrentIndex(options.proportions == ProportionMethod::ClopperPearson ? 1 : 0);
    prevalenceBox->setEditText(QString::fromStdString(PrevalenceText(options.prevalence)));
    entryNote->hide();
    ShowLevel(options.levelTenths);
}

void IntervalWindow::ShowLevel(int levelTenths) {
    // The title and the two limit headings, cells 2 and 3 of row 0, carry the level.
    setWindowTitle(WindowTitle(levelTenths));
    const QString level = LevelPercent(levelTenths);
    sectionGrid->Model()->SetCellText(2, 0, QStringLiteral("Lower ") + level);
    sectionGrid->Model()->SetCellText(3, 0, QStringLiteral("Upper ") + level);
}

// Text equal to what is in use returns false and touches nothing, so the repeated signal keeps any
// note. Text that did not parse, with choice empty, shows the hint, restores the text in use and
// selects it for retyping. Only a parsed, different text returns true and hides the note.
bool IntervalWindow::Entered(QComboBox* box, const std::optional<int>& choice, const std::string& inUse,
                             const QString& hint) {
    // Return both ends the editing and activates the box: the second time
    // round the box shows what is in use, and a refusal's note stays.
    if (box->currentText().toStdString() == inUse) return false;
    if (!choice) {
        // Said under the boxes, whole; the box shows again what is in use.
        entryNote->setText(hint);
        entryNote->show();
        box->setEditText(QString::fromStdString(inUse));
        box->lineEdit()->selectAll();
        return false;
    }
    entryNote->hide();
    return true;
}

void IntervalWindow::LevelEntered() {
    // On success the box is rewritten in canonical form, so another spelling of the level in use
    // is tidied without a report. Only a new level updates options_, the title and headings, and
    // calls optionsChanged_.
    const std::optional<int> level = ParseLevel(levelBox->currentText().toStdString());
    if (!Entered(levelBox, level, LevelText(options_.levelTenths),
                 QStringLiteral("The level is a per cent from 50 to 99.9 with at most one decimal."))) {
        return;
    }
    levelBox->setEditText(QString::fromStdString(LevelText(*level)));
    if (*level == options_.levelTenths) return;
    options_.levelTenths = *level;
    ShowLevel(*level);
    if (optionsChanged_) optionsChanged_(options_);
}

void IntervalWindow::PrevalenceEntered() {
    // The same steps for the prevalence, which has no headings to update.
    const std::optional<int> prevalence = ParsePrevalence(prevalenceBox->currentText().toStdString());
    if (!Entered(prevalenceBox, prevalence, PrevalenceText(options_.prevalence),
                 QStringLiteral("The prevalence is a per cent from 0.01 to 99.99 with at most two decimals, "
                                "or study for the table's own."))) {
        return;
    }
    prevalenceBox->setEditText(QString::fromStdString(PrevalenceText(*prevalence)));
    if (*prevalence == options_.prevalence) return;
    options_.prevalence = *prevalence;
    if (optionsChanged_) optionsChanged_(options_);
}

// Top-left for a window beside the main frame within the screen area. y starts at the frame's top,
// moves up if the window would pass the area's bottom, and never goes above the area's top. The
// right side is tried first, then the left. Example: area 0 to 1919, frame 100 to 1200, window 800
// wide; 719 pixels on the right and 100 on the left are too few, so x = 1920 - 800 = 1120.
QPoint PlaceBeside(const QRect& mainFrame, const QSize& window, const QRect& area) {
    const int y = std::max(area.top(), std::min(mainFrame.top(), area.bottom() + 1 - window.height()));
    // QRect's right() is inclusive, so right() + 1 is the first pixel past the frame.
    if (area.right() - mainFrame.right() >= window.width()) return {mainFrame.right() + 1, y};
    if (mainFrame.left() - area.left() >= window.width()) return {mainFrame.left() - window.width(), y};
    // No room beside it: against the screen's right edge, over the grids
    // rather than the counts.
    return {std::max(area.left(), area.right() + 1 - window.width()), y};
}

// counts holds A to D as texts, and a null first count means there is no table. With counts but no
// section, problem says what was wrong with them, and nothing else is shown.
void IntervalWindow::SetTable(const std::array<QString, 4>& counts, const IntervalSection* section,
                              const QString& problem) {
    QString line;
    if (!counts[0].isNull()) {
        QStringList parts;
        const char* const letters[] = {"A", "B", "C", "D"};
        // For example: A = 12, B = 3, C = 5, D = 40.
        for (std::size_t i = 0; i < 4; ++i) parts << QStringLiteral("%1 = %2").arg(QLatin1String(letters[i]), counts[i]);
        line = parts.join(QStringLiteral(", "));
    }
    if (line.isEmpty()) {
        line = QStringLiteral("No table computed yet: press Compute in the main window.");
    } else if (!section) {
        line = QStringLiteral("%1: these counts were %2; nothing is shown for them.").arg(line, problem);
    }
    tableLine->setText(line);
    // A screen reader reads the line as the label's name, and hears it change.
    tableLine->setAccessibleName(line);
    QAccessibleEvent changed(tableLine, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
    // The stopped note shows only with a section and a non-empty stoppedText_; its accessible name
    // follows its text, which is empty without a section.
    stoppedNote->setText(section ? stoppedText_ : QString());
    stoppedNote->setVisible(section && !stoppedText_.isEmpty());
    stoppedNote->setAccessibleName(stoppedNote->text());
    // Without a section, the plot's empty text repeats this line; with one, an empty text restores
    // the plot's default message.
    plot->SetEmptyText(section ? QString() : line);
    // The section is copied into an optional, and the plot keeps its own copy, so the caller's
    // pointer need not outlive the call.
    SetSection(section ? std::optional<IntervalSection>(*section) : std::nullopt);
}

int IntervalWindow::GridRow(int sectionRow) {
    // One header row plus one blank per earlier group, matching GridLabels when groups count up
    // from 0 by one. Section row 5 in group 1 becomes grid row 7, with grid row 6 the blank.
    return 1 + sectionRow + kIntervalRows[static_cast<std::size_t>(sectionRow)].group;
}

// Writes each section row's three numbers and its method, or clears them in black without a
// section. The level headings change only with a section; otherwise they keep what was last shown.
void IntervalWindow::SetSection(const std::optional<IntervalSection>& section) {
    GridModel* m = sectionGrid->Model();
    for (int r = 0; r < kIntervalRowCount; ++r) {
        const int gridRow = GridRow(r);
        const IntervalRowInfo& info = kIntervalRows[static_cast<std::size_t>(r)];
        const IntervalRow* row = section ? &section->rows[static_cast<std::size_t>(r)] : nullptr;
        for (int c = 0; c < 3; ++c) {
            if (!row) {
                m->SetCellText(c + 1, gridRow, QString());
                m->SetCellFontColour(c + 1, gridRow, ToQColor(colours::Black));
                continue;
            }
            const double value = c == 0 ? row->estimate : c == 1 ? row->lower : row->upper;
            // IntervalText gives the text and an optional colour; rows without a colour go back to
            // black, so a colour from an earlier section does not linger.
            const CellText text = IntervalText(info, value, c > 0);
            // SetCellTextUtf8 skips unchanged text, so a repeated section redraws only what
            // differs.
            m->SetCellTextUtf8(c + 1, gridRow, text.View());
            m->SetCellFontColour(c + 1, gridRow, ToQColor(text.colour.value_or(colours::Black)));
        }
        m->SetCellText(4, gridRow, row ? QString::fromStdString(MethodText(info, row->note)) : QString());
    }
    if (section) ShowLevel(section->levelTenths);
    sectionNote->setText(section ? QString::fromStdString(PrevalenceLine(*section)) : QString());
    plot->SetSection(section);
    // Saving needs a section to draw.
    savePng->setEnabled(section.has_value());
    saveSvg->setEnabled(section.has_value());
}

void IntervalWindow::Save(bool svg) {
    // An empty path, from a cancelled dialog or with no dialog function set, saves nothing.
    QString path = saveDialog_ ? saveDialog_(this, svg ? QStringLiteral("SVG image (*.svg)")
                                                             : QStringLiteral("PNG image (*.png)"))
                                     : QString();
    if (path.isEmpty()) return;
    // The name's extension says the format ("plot.png" typed in the SVG
    // dialog is a PNG); a name without one of the two gets the dialog's. The
    // dialog asked about replacing the name it was given, not the one with an
    // added extension: that is asked here.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png") || suffix == QLatin1String("svg")) {
        svg = suffix == QLatin1String("svg");
    } else {
        path += svg ? QStringLiteral(".svg") : QStringLiteral(".png");
        if (QFileInfo::exists(path) &&
            QMessageBox::question(this, windowTitle(),
                                  QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                      .arg(QDir::toNativeSeparators(path)),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
            return;
        }
    }
    // A failed save shows a warning with the path; success is silent.
    if (!(svg ? plot->SaveSvg(path) : plot->SavePng(path))) {
        // Say so rather than leave the user believing the plot was saved.
        QMessageBox::warning(this, windowTitle(), QStringLiteral("The plot could not be saved to %1.").arg(path));
    }
}

}  // namespace quorvane
