#include "IntervalWindow.h"

#include <QFileDialog>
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
#include "widgets/Fonts.h"
#include "widgets/GlowButton.h"
#include "widgets/ScreenFit.h"
#include "widgets/QtColour.h"

namespace quorvane {

namespace {

constexpr int kGroups = 4;
constexpr int kSectionGridRows = 1 + kIntervalRowCount + kGroups - 1;  // header, rows, separators

QString Label(int row) {
    return QString::fromLatin1(kIntervalRows[static_cast<std::size_t>(row)].label).trimmed();
}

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

// The ratios (section rows 6 to 9) stand on a logarithmic axis.
bool OnRatioAxis(int sectionRow) { return sectionRow >= 6 && sectionRow <= 9; }

// A drawable row of the plot: the estimate and both limits finite, and on the
// ratio axis above 0 (whose logarithm is minus infinity).
bool Plottable(int sectionRow, const IntervalRow& row) {
    const double values[] = {row.estimate, row.lower, row.upper};
    for (double v : values) {
        if (!std::isfinite(v) || (OnRatioAxis(sectionRow) && !(v > 0))) return false;
    }
    return true;
}

// The text of a decade's label: plain up to 10^4 either way, then the
// exponent form ("1e5", "1e-300").
QString DecadeText(int exponent) {
    if (exponent >= 0 && exponent <= 4) return QString::number(std::pow(10.0, exponent), 'f', 0);
    if (exponent < 0 && exponent >= -4) return QString::number(std::pow(10.0, exponent), 'f', -exponent);
    return QStringLiteral("1e%1").arg(exponent);
}

}  // namespace

std::vector<AxisLabel> RatioAxisLabels(int lowDecade, int highDecade, double left, double right,
                                       const QFontMetricsF& metrics) {
    // A stride of 1, 2, 5, 10, 20, 50, ... decades: at most eight labels,
    // and no two touching (a label and a gap of a character between them).
    const int span = std::max(1, highDecade - lowDecade);
    const double width = right - left;
    const auto xOf = [&](int e) { return left + width * (e - lowDecade) / span; };
    static constexpr int kSteps[] = {1, 2, 5};
    for (int scale = 1;; scale *= 10) {
        for (int step : kSteps) {
            const int stride = step * scale;
            std::vector<AxisLabel> labels;
            // Multiples of the stride, so that 1 (10^0) is among them when it is in range.
            const int first = static_cast<int>(std::ceil(static_cast<double>(lowDecade) / stride)) * stride;
            for (int e = first; e <= highDecade; e += stride) {
                const QString text = DecadeText(e);
                const double w = metrics.horizontalAdvance(text);
                labels.push_back({e, text, QRectF(xOf(e) - w / 2, 0, w, metrics.height())});
            }
            if (labels.size() > 8) continue;
            bool clear = true;
            const double gap = metrics.horizontalAdvance(QLatin1Char('0'));
            for (std::size_t i = 1; i < labels.size() && clear; ++i) {
                clear = labels[i - 1].rect.right() + gap <= labels[i].rect.left();
            }
            if (clear) return labels;
        }
    }
}

// ---------------------------------------------------------------------------
// Forest plot

ForestPlot::ForestPlot(QWidget* parent) : QWidget(parent) {
    setMinimumSize(640, 360);  // room for a footnote of three lines
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void ForestPlot::SetSection(const std::optional<IntervalSection>& section) {
    section_ = section;
    update();
}

std::pair<int, int> ForestPlot::RatioDecades() const {
    // Whole decades from the lowest limit to the highest, 1 always among them.
    double lo = 1, hi = 1;
    for (int r = 6; r <= 9 && section_; ++r) {
        const IntervalRow& row = section_->rows[static_cast<std::size_t>(r)];
        if (!Plottable(r, row)) continue;
        lo = std::min(lo, row.lower);
        hi = std::max(hi, row.upper);
    }
    const int low = static_cast<int>(std::floor(std::log10(lo)));
    int high = static_cast<int>(std::ceil(std::log10(hi)));
    if (low == high) ++high;
    return {low, high};
}

double ForestPlot::RatioX(double ratio, const QSize& size) const {
    if (!section_) return std::numeric_limits<double>::quiet_NaN();
    const auto [low, high] = RatioDecades();
    return kLeft + (std::log10(ratio) - low) / (high - low) * (size.width() - kRightMargin - kLeft);
}

QString ForestPlot::Footnote() const {
    const QStringList out = LeftOut();
    return out.isEmpty() ? QStringLiteral("Every row is shown.")
                         : QStringLiteral("Left out (no finite interval): %1.").arg(out.join(QStringLiteral(", ")));
}

QStringList ForestPlot::LeftOut() const {
    QStringList out;
    if (!section_) return out;
    for (int r = 0; r < 10; ++r) {
        if (!Plottable(r, section_->rows[static_cast<std::size_t>(r)])) out << Label(r);
    }
    return out;
}

void ForestPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Paint(painter, size());
}

void ForestPlot::Paint(QPainter& painter, const QSize& size) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    const QFont font = WindowFont(QStringLiteral("Calibri"), 13);
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(font);
    if (!section_) {
        painter.setPen(Qt::darkGray);
        painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter,
                         QStringLiteral("No table computed yet: press Compute in the main window."));
        painter.restore();
        return;
    }

    const int labelWidth = kLeft - 10;
    const int left = kLeft, right = size.width() - kRightMargin;
    const int rowHeight = 20;
    const QColor ink(0, 0, 0x80);
    const QColor axisInk(0x60, 0x60, 0x60);

    // One panel: a title, its rows, and an axis under them.
    const auto panel = [&](int top, const QString& title, int first, int last, bool logScale) {
        painter.setFont(bold);
        painter.setPen(Qt::black);
        painter.drawText(QRect(10, top, size.width() - 20, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, title);
        painter.setFont(font);
        std::vector<int> rows;
        for (int r = first; r <= last; ++r) {
            if (Plottable(r, section_->rows[static_cast<std::size_t>(r)])) rows.push_back(r);
        }
        const auto [lowDecade, highDecade] = RatioDecades();
        const auto xOf = [&](double v) { return logScale ? RatioX(v, size) : left + v * (right - left); };
        const int plotTop = top + rowHeight + 4;
        const int plotBottom = plotTop + static_cast<int>(last - first + 1) * rowHeight;
        // Reference line at 1 on the ratio scale.
        if (logScale) {
            painter.setPen(QPen(axisInk, 1, Qt::DashLine));
            painter.drawLine(QPointF(xOf(1), plotTop), QPointF(xOf(1), plotBottom));
        }
        int y = plotTop;
        for (int r = first; r <= last; ++r, y += rowHeight) {
            const IntervalRow& row = section_->rows[static_cast<std::size_t>(r)];
            painter.setPen(Qt::black);
            painter.drawText(QRect(10, y, labelWidth - 10, rowHeight), Qt::AlignRight | Qt::AlignVCenter, Label(r));
            const double mid = y + rowHeight / 2.0;
            if (!Plottable(r, row)) {
                // On white, so that the line at 1 does not run through it.
                const std::string estimate =
                    IntervalText(kIntervalRows[static_cast<std::size_t>(r)], row.estimate, false).String();
                const QString text = QStringLiteral("%1: not shown").arg(QString::fromStdString(estimate));
                QRectF box = painter.boundingRect(QRectF(left, y, right - left, rowHeight),
                                                  Qt::AlignLeft | Qt::AlignVCenter, text);
                painter.fillRect(box.adjusted(-3, 0, 3, 0), Qt::white);
                painter.setPen(Qt::darkGray);
                painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
                continue;
            }
            painter.setPen(QPen(ink, 2));
            painter.drawLine(QPointF(xOf(row.lower), mid), QPointF(xOf(row.upper), mid));
            painter.drawLine(QPointF(xOf(row.lower), mid - 4), QPointF(xOf(row.lower), mid + 4));
            painter.drawLine(QPointF(xOf(row.upper), mid - 4), QPointF(xOf(row.upper), mid + 4));
            painter.fillRect(QRectF(xOf(row.estimate) - 4, mid - 4, 8, 8), ink);
        }
        // The axis with its ticks.
        painter.setPen(axisInk);
        painter.drawLine(left, plotBottom, right, plotBottom);
        std::vector<AxisLabel> ticks;
        if (logScale) {
            ticks = RatioAxisLabels(lowDecade, highDecade, left, right, QFontMetricsF(font));
        } else {
            for (int i = 0; i <= 5; ++i) ticks.push_back({i, QString::number(i / 5.0, 'g', 6), {}});
        }
        for (const AxisLabel& tick : ticks) {
            const double x = logScale ? xOf(std::pow(10.0, tick.value)) : xOf(tick.value / 5.0);
            painter.drawLine(QPointF(x, plotBottom), QPointF(x, plotBottom + 4));
            painter.drawText(QRectF(x - 60, plotBottom + 4, 120, 16), Qt::AlignHCenter | Qt::AlignTop, tick.text);
        }
        return plotBottom + 24;
    };

    int y = panel(4, QStringLiteral("Proportions (95% Wilson score intervals)"), 0, 5, false);
    y = panel(y + 6, QStringLiteral("Ratios (95% intervals, logarithmic axis; dashed line at 1)"), 6, 9, true);
    painter.setPen(Qt::darkGray);
    painter.drawText(QRect(10, y, size.width() - 20, size.height() - y), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     Footnote());
    painter.restore();
}

bool ForestPlot::SavePng(const QString& path) const {
    QImage image(size().expandedTo(minimumSize()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Paint(painter, image.size());
    painter.end();
    return image.save(path, "PNG");
}

bool ForestPlot::SaveSvg(const QString& path) const {
    const QSize s = size().expandedTo(minimumSize());
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(s);
    svg.setViewBox(QRect(QPoint(0, 0), s));
    svg.setTitle(QStringLiteral("Interval Estimates and Exact Tests (95%)"));
    QPainter painter;
    if (!painter.begin(&svg)) return false;
    Paint(painter, s);
    return painter.end();
}

// ---------------------------------------------------------------------------
// The window

IntervalWindow::IntervalWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Interval Estimates and Exact Tests (95%)"));
    setModal(false);
    setFont(WindowFont(QStringLiteral("Calibri"), 13));
    // Everything in a scroll area: it scrolls on a screen too small for it.
    auto* content = new QWidget;
    ScrollingContent(this, content, true);

    tableLine = new QLabel(content);
    tableLine->setFont(WindowFont(QStringLiteral("Calibri"), 14, true));
    tableLine->setWordWrap(true);
    tableLine->setAccessibleName(QStringLiteral("Table"));

    std::vector<int> heights(kSectionGridRows, 20);
    heights[0] = 24;
    rg3 = new ResultGrid(5, kSectionGridRows, {"Estimate", "Lower 95%", "Upper 95%", "Method"}, GridLabels(),
                         {250, 80, 80, 80, 200}, heights, content);
    rg3->setMinimumSize(706, 24 + 20 * (kSectionGridRows - 1) + 4);
    rg3->setAccessibleName(QStringLiteral("Interval estimates and exact tests"));
    GridModel* m = rg3->Model();
    for (int row = 0; row < kSectionGridRows; ++row) {
        m->SetCellAlignment(0, row, Qt::AlignRight);
        for (int c = 1; c <= 3; ++c) m->SetCellAlignment(c, row, Qt::AlignHCenter);
        m->SetCellAlignment(4, row, Qt::AlignLeft);
    }

    plot = new ForestPlot(content);
    plot->setAccessibleName(QStringLiteral("Forest plot"));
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
    connect(savePng, &QPushButton::clicked, this, [this] { Save(false); });
    connect(saveSvg, &QPushButton::clicked, this, [this] { Save(true); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(savePng);
    buttons->addWidget(saveSvg);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(tableLine);
    layout->addWidget(rg3);
    layout->addWidget(plot, 1);
    layout->addLayout(buttons);
    setTabOrder(rg3, savePng);
    setTabOrder(savePng, saveSvg);

    saveDialog_ = [](QWidget* parent, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Save the forest plot"), QString(), filter);
    };
    SetTable({}, nullptr, {});
}

QSize IntervalWindow::DesignSize() const {
    return static_cast<QScrollArea*>(layout()->itemAt(0)->widget())->widget()->minimumSizeHint();
}

QPoint PlaceBeside(const QRect& mainFrame, const QSize& window, const QRect& area) {
    const int y = std::max(area.top(), std::min(mainFrame.top(), area.bottom() + 1 - window.height()));
    if (area.right() - mainFrame.right() >= window.width()) return {mainFrame.right() + 1, y};
    if (mainFrame.left() - area.left() >= window.width()) return {mainFrame.left() - window.width(), y};
    // No room beside it: against the screen's right edge, over the grids
    // rather than the counts.
    return {std::max(area.left(), area.right() + 1 - window.width()), y};
}

void IntervalWindow::SetTable(const std::array<QString, 4>& counts, const IntervalSection* section,
                              const QString& problem) {
    QString line;
    if (!counts[0].isNull()) {
        QStringList parts;
        const char* const letters[] = {"A", "B", "C", "D"};
        for (std::size_t i = 0; i < 4; ++i) parts << QStringLiteral("%1 = %2").arg(QLatin1String(letters[i]), counts[i]);
        line = parts.join(QStringLiteral(", "));
    }
    if (line.isEmpty()) {
        line = QStringLiteral("No table computed yet: press Compute in the main window.");
    } else if (!section) {
        line = QStringLiteral("%1: these counts were %2; nothing is shown for them.").arg(line, problem);
    }
    tableLine->setText(line);
    SetSection(section ? std::optional<IntervalSection>(*section) : std::nullopt);
}

int IntervalWindow::GridRow(int sectionRow) {
    return 1 + sectionRow + kIntervalRows[static_cast<std::size_t>(sectionRow)].group;
}

void IntervalWindow::SetSection(const std::optional<IntervalSection>& section) {
    GridModel* m = rg3->Model();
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
            const CellText text = IntervalText(info, value, c > 0);
            m->SetCellTextUtf8(c + 1, gridRow, text.View());
            m->SetCellFontColour(c + 1, gridRow, ToQColor(text.colour.value_or(colours::Black)));
        }
        m->SetCellText(4, gridRow, row ? QString::fromStdString(MethodText(info, row->note)) : QString());
    }
    plot->SetSection(section);
    savePng->setEnabled(section.has_value());
    saveSvg->setEnabled(section.has_value());
}

void IntervalWindow::Save(bool svg) {
    QString path = saveDialog_ ? saveDialog_(this, svg ? QStringLiteral("SVG image (*.svg)")
                                                             : QStringLiteral("PNG image (*.png)"))
                                     : QString();
    if (path.isEmpty()) return;
    // A name without an extension gets the format's.
    if (QFileInfo(path).suffix().isEmpty()) path += svg ? QStringLiteral(".svg") : QStringLiteral(".png");
    if (!(svg ? plot->SaveSvg(path) : plot->SavePng(path))) {
        // Say so rather than leave the user believing the plot was saved.
        QMessageBox::warning(this, windowTitle(), QStringLiteral("The plot could not be saved to %1.").arg(path));
    }
}

}  // namespace quorvane
