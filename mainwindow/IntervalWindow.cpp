#include "IntervalWindow.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "engine/ResultText.h"
#include "widgets/Fonts.h"
#include "widgets/GlowButton.h"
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

}  // namespace

// ---------------------------------------------------------------------------
// Forest plot

ForestPlot::ForestPlot(QWidget* parent) : QWidget(parent) {
    setMinimumSize(640, 330);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void ForestPlot::SetSection(const std::optional<IntervalSection>& section) {
    section_ = section;
    update();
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

    const int labelWidth = 200;
    const int left = labelWidth + 10, right = size.width() - 20;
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
        double lo = 0, hi = 1;
        if (logScale) {
            lo = 1, hi = 1;
            for (int r : rows) {
                lo = std::min(lo, section_->rows[static_cast<std::size_t>(r)].lower);
                hi = std::max(hi, section_->rows[static_cast<std::size_t>(r)].upper);
            }
            lo = std::pow(10.0, std::floor(std::log10(std::max(lo, 1e-300))));
            hi = std::pow(10.0, std::ceil(std::log10(hi)));
            if (lo == hi) hi = lo * 10;
        }
        const auto xOf = [&](double v) {
            const double f = logScale ? (std::log10(v) - std::log10(lo)) / (std::log10(hi) - std::log10(lo))
                                      : (v - lo) / (hi - lo);
            return left + f * (right - left);
        };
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
                painter.setPen(Qt::darkGray);
                const std::string estimate = IntervalText(kIntervalRows[static_cast<std::size_t>(r)], row.estimate, false).String();
                painter.drawText(QRect(left, y, right - left, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                                 QStringLiteral("%1: not shown").arg(QString::fromStdString(estimate)));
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
        std::vector<double> ticks;
        if (logScale) {
            for (double v = lo; v <= hi * 1.0001; v *= 10) ticks.push_back(v);
        } else {
            for (int i = 0; i <= 5; ++i) ticks.push_back(i / 5.0);
        }
        for (double v : ticks) {
            const double x = xOf(v);
            painter.drawLine(QPointF(x, plotBottom), QPointF(x, plotBottom + 4));
            painter.drawText(QRectF(x - 40, plotBottom + 4, 80, 16), Qt::AlignHCenter | Qt::AlignTop,
                             QString::number(v, 'g', 6));
        }
        return plotBottom + 24;
    };

    int y = panel(4, QStringLiteral("Proportions (95% Wilson score intervals)"), 0, 5, false);
    y = panel(y + 6, QStringLiteral("Ratios (95% intervals, logarithmic axis; dashed line at 1)"), 6, 9, true);
    const QStringList out = LeftOut();
    painter.setPen(Qt::darkGray);
    painter.drawText(QRect(10, y, size.width() - 20, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     out.isEmpty() ? QStringLiteral("Every row is shown.")
                                   : QStringLiteral("Left out (no finite interval): %1.").arg(out.join(QStringLiteral(", "))));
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

    std::vector<int> heights(kSectionGridRows, 20);
    heights[0] = 24;
    rg3 = new ResultGrid(5, kSectionGridRows, {"Estimate", "Lower 95%", "Upper 95%", "Method"}, GridLabels(),
                         {250, 80, 80, 80, 200}, heights, this);
    rg3->setMinimumSize(706, 24 + 20 * (kSectionGridRows - 1) + 4);
    GridModel* m = rg3->Model();
    for (int row = 0; row < kSectionGridRows; ++row) {
        m->SetCellAlignment(0, row, Qt::AlignRight);
        for (int c = 1; c <= 3; ++c) m->SetCellAlignment(c, row, Qt::AlignHCenter);
        m->SetCellAlignment(4, row, Qt::AlignLeft);
    }

    plot = new ForestPlot(this);
    savePng = new GlowButton(QStringLiteral("Save plot as PNG..."), GlowFace::Silver, this);
    saveSvg = new GlowButton(QStringLiteral("Save plot as SVG..."), GlowFace::Silver, this);
    for (QPushButton* b : {savePng, saveSvg}) b->setFixedSize(150, 24);
    connect(savePng, &QPushButton::clicked, this, [this] { Save(false); });
    connect(saveSvg, &QPushButton::clicked, this, [this] { Save(true); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(savePng);
    buttons->addWidget(saveSvg);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(rg3);
    layout->addWidget(plot, 1);
    layout->addLayout(buttons);

    saveDialog_ = [](QWidget* parent, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Save the forest plot"), QString(), filter);
    };
    SetSection(std::nullopt);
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
    const QString path = saveDialog_ ? saveDialog_(this, svg ? QStringLiteral("SVG image (*.svg)")
                                                             : QStringLiteral("PNG image (*.png)"))
                                     : QString();
    if (path.isEmpty()) return;
    if (!(svg ? plot->SaveSvg(path) : plot->SavePng(path))) {
        // Say so rather than leave the user believing the plot was saved.
        QMessageBox::warning(this, windowTitle(), QStringLiteral("The plot could not be saved to %1.").arg(path));
    }
}

}  // namespace quorvane
