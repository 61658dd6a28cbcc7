#include "ResultGrid.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>

#include "QtColour.h"

namespace quorvane {

namespace {

// Header cells in a light blue-grey whose lower half is shaded; fixed-cell
// lines a little darker than those between ordinary cells.
constexpr Colour kHeaderLowerTop = 16049884;
constexpr Colour kHeaderLowerBottom = 16247261;
constexpr Colour kFixedLines = 13947601;
constexpr Colour kCellLines = 15527152;
constexpr Colour kSelection = 15387318;

QString GridStyleSheet() {
    return QStringLiteral(
               "QTableView { gridline-color: %1; selection-background-color: %2;"
               " selection-color: black; background: white; border: 1px solid %3;"
               " font-family: Calibri; font-size: 15px; }"
               "QHeaderView::section, QTableCornerButton::section {"
               " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f6f8fb,"
               " stop:0.5 #eef2f8, stop:0.5001 %4, stop:1 %5);"
               " border: none; border-right: 1px solid %3; border-bottom: 1px solid %3;"
               " padding: 0px 2px; font-family: Calibri; font-size: 15px; font-weight: bold;"
               " color: palette(window-text); }")
        .arg(CssColour(kCellLines), CssColour(kSelection), CssColour(kFixedLines),
             CssColour(kHeaderLowerTop), CssColour(kHeaderLowerBottom));
}

}  // namespace

ResultGrid::ResultGrid(int columns, int rows, const QStringList& columnHeaders,
                       const QStringList& rowLabels, const std::vector<int>& columnWidths,
                       const std::vector<int>& rowHeights, QWidget* parent)
    : QTableView(parent), model_(new GridModel(columns, rows, columnHeaders, rowLabels, this)) {
    setModel(model_);
    setStyleSheet(GridStyleSheet());
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSortingEnabled(false);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    QHeaderView* top = horizontalHeader();
    top->setSectionsClickable(false);
    top->setHighlightSections(false);
    top->setSectionResizeMode(QHeaderView::Interactive);
    top->setMinimumSectionSize(1);
    top->setFixedHeight(rowHeights.at(0));
    for (int c = 1; c < columns; ++c) top->resizeSection(c - 1, columnWidths.at(static_cast<std::size_t>(c)));

    QHeaderView* side = verticalHeader();
    side->setSectionsClickable(false);
    side->setHighlightSections(false);
    side->setSectionResizeMode(QHeaderView::Fixed);
    side->setMinimumSectionSize(1);
    side->setFixedWidth(columnWidths.at(0));
    for (int r = 1; r < rows; ++r) side->resizeSection(r - 1, rowHeights.at(static_cast<std::size_t>(r)));

    // The corner shows cell (0, 0), the first row label.
    if (auto* corner = findChild<QAbstractButton*>()) corner->installEventFilter(this);

    // The current cell starts at (1, 1).
    setCurrentIndex(model_->index(0, 0));
}

int ResultGrid::GridColumnWidth(int column) const {
    return column == 0 ? verticalHeader()->width() : columnWidth(column - 1);
}

int ResultGrid::GridRowHeight(int row) const {
    return row == 0 ? horizontalHeader()->height() : rowHeight(row - 1);
}

bool ResultGrid::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        auto* corner = static_cast<QWidget*>(watched);
        // Let the button draw its header face, then put the label on it.
        corner->removeEventFilter(this);
        QCoreApplication::sendEvent(corner, event);
        corner->installEventFilter(this);
        QPainter painter(corner);
        QFont font = horizontalHeader()->font();
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(palette().color(QPalette::WindowText));
        const Qt::Alignment align = model_->CellAlignment(0, 0) | Qt::AlignVCenter;
        painter.drawText(corner->rect().adjusted(2, 0, -3, 0), static_cast<int>(align),
                         model_->CellText(0, 0));
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

}  // namespace quorvane
