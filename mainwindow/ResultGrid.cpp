#include "ResultGrid.h"

#include <QScrollBar>
#include <QAccessible>
#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <algorithm>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLinearGradient>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>

#include "GridAccessible.h"
#include "widgets/Fonts.h"
#include "widgets/QtColour.h"

namespace quorvane {

namespace {

// Header cells in a light blue-grey whose lower half is shaded; fixed-cell
// lines a little darker than those between ordinary cells.
constexpr Colour kHeaderLowerTop = 16049884;
constexpr Colour kHeaderLowerBottom = 16247261;
constexpr Colour kFixedLines = 13947601;
constexpr Colour kCellLines = 15527152;
constexpr Colour kSelection = 15387318;

// The grid look as a style: grid-line colour and header faces. One instance
// serves both grids (a style sheet would cost more to set up and polish).
class GridStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        if (hint == SH_Table_GridLineColor) return static_cast<int>(ToQColor(kCellLines).rgba());
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_HeaderSection) {
            const QRect r = option->rect;
            const int middle = r.top() + r.height() / 2;
            painter->fillRect(QRect(r.left(), r.top(), r.width(), middle - r.top()), QColor(0xf4, 0xf7, 0xfb));
            QLinearGradient lower(0, middle, 0, r.bottom());
            lower.setColorAt(0, ToQColor(kHeaderLowerTop));
            lower.setColorAt(1, ToQColor(kHeaderLowerBottom));
            painter->fillRect(QRect(r.left(), middle, r.width(), r.bottom() - middle + 1), lower);
            painter->setPen(ToQColor(kFixedLines));
            painter->drawLine(r.topRight(), r.bottomRight());
            painter->drawLine(r.bottomLeft(), r.bottomRight());
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// Draws a cell's text whole, in the font the grid chose for it.
class FittingDelegate : public QStyledItemDelegate {
public:
    explicit FittingDelegate(ResultGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->text.isEmpty()) return;
        option->font = grid_->CellFont(index.column() + 1, index.row() + 1);
        option->fontMetrics = QFontMetrics(option->font);
    }

private:
    ResultGrid* grid_;
};

// A header of set size: the view asks for its size hint on every layout,
// and the stock hint measures every label in its font, the most costly part
// of building a grid. A header whose thickness is fixed (both of a grid's
// are) reports that thickness instead.
class SetSizeHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;
    QSize sizeHint() const override {
        const bool across = orientation() == Qt::Horizontal;
        const bool fixed = across ? minimumHeight() == maximumHeight() : minimumWidth() == maximumWidth();
        if (!fixed) return QHeaderView::sizeHint();
        return across ? QSize(length(), minimumHeight()) : QSize(minimumWidth(), length());
    }
};

QStyle* SharedGridStyle() {
    static QStyle* const style = [] {
        auto* s = new GridStyle;
        s->setParent(qApp);  // lives as long as the application
        return s;
    }();
    return style;
}

}  // namespace

ResultGrid::ResultGrid(int columns, int rows, const QStringList& columnHeaders,
                       const QStringList& rowLabels, const std::vector<int>& columnWidths,
                       const std::vector<int>& rowHeights, QWidget* parent)
    : QTableView(parent), model_(new GridModel(columns, rows, columnHeaders, rowLabels, this)) {
    InstallGridAccessibility();
    // Headers, style and fonts first, the model last: each change after the
    // model would lay out its sections again.
    setHorizontalHeader(new SetSizeHeader(Qt::Horizontal, this));
    setVerticalHeader(new SetSizeHeader(Qt::Vertical, this));
    setStyle(SharedGridStyle());
    // The many short texts of a grid need no shaping (it would only add
    // ligatures), and skipping it saves much of the time to draw a grid.
    const auto unshaped = [](QFont font) {
        font.setStyleStrategy(
            static_cast<QFont::StyleStrategy>(font.styleStrategy() | QFont::PreferNoShaping));
        return font;
    };
    setFont(unshaped(WindowFont(QStringLiteral("Calibri"), 15)));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    QPalette pal = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Base, Qt::white);
        pal.setColor(group, QPalette::Highlight, ToQColor(kSelection));
        pal.setColor(group, QPalette::HighlightedText, Qt::black);
        pal.setColor(group, QPalette::WindowText, ToQColor(kFixedLines));  // the frame
    }
    setPalette(pal);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSortingEnabled(false);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // By pixel across: a single column wider than the grid (a long number)
    // scrolls too, where scrolling by whole columns would not.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    // Both headers: the grid look, bold labels, no clicking or highlighting.
    const QFont headerFont = unshaped(WindowFont(QStringLiteral("Calibri"), 15, true));
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->setStyle(SharedGridStyle());
        header->setFont(headerFont);
        header->setSectionsClickable(false);
        header->setHighlightSections(false);
        header->setMinimumSectionSize(1);
    }

    QHeaderView* top = horizontalHeader();
    top->setSectionResizeMode(QHeaderView::Interactive);
    top->setFixedHeight(rowHeights.at(0));
    QHeaderView* side = verticalHeader();
    side->setSectionResizeMode(QHeaderView::Fixed);
    side->setFixedWidth(columnWidths.at(0));

    setModel(model_);
    for (int c = 1; c < columns; ++c) top->resizeSection(c - 1, columnWidths.at(static_cast<std::size_t>(c)));
    for (int r = 1; r < rows; ++r) side->resizeSection(r - 1, rowHeights.at(static_cast<std::size_t>(r)));

    // The corner shows cell (0, 0), the first row label.
    corner_ = findChild<QAbstractButton*>();
    if (corner_) corner_->installEventFilter(this);

    // The current cell starts at (1, 1), not selected: nothing is shown as
    // selected until the user selects it.
    selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::NoUpdate);
    setItemDelegate(new FittingDelegate(this));

    // Columns wide enough for their texts.
    for (int c = 0; c < columns - 1; ++c) chosenWidths_.push_back(columnWidth(c));
    fittedWidths_.assign(chosenWidths_.size(), 0);
    smallest_ = font();
    smallest_.setPixelSize(kSmallestCellPixels);
    connect(model_, &QAbstractItemModel::dataChanged, this, &ResultGrid::CellsChanged);
    connect(top, &QHeaderView::sectionResized, this, [this](int section, int, int width) {
        // The user's dragging sets the column's chosen width.
        if (fitting_ || section < 0 || static_cast<std::size_t>(section) >= chosenWidths_.size()) return;
        chosenWidths_[static_cast<std::size_t>(section)] = width;
        fittedWidths_[static_cast<std::size_t>(section)] = 0;
    });
}

QFont ResultGrid::CellFont(int column, int row) const {
    const QString& text = model_->CellTextRef(column, row);
    if (text.isEmpty()) return font();
    return FittedFont(font(), text, TextRoom(column - 1), kSmallestCellPixels);
}

int ResultGrid::SafeCharacters() {
    // Measured when the first text arrives, not while the window is built:
    // the smallest size is a font of its own to load.
    if (safeCharacters_ < 0) {
        const QFontMetrics small(smallest_);
        int widest = 1;
        for (const QChar ch : QStringView(u"0123456789.-+%e ")) widest = std::max(widest, small.horizontalAdvance(ch));
        const int narrowest = *std::min_element(chosenWidths_.begin(), chosenWidths_.end());
        safeCharacters_ = std::max(0, (narrowest - 2 * kTextMargin) / widest);
    }
    return safeCharacters_;
}

void ResultGrid::CellsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
    for (int section = topLeft.column(); section <= bottomRight.column(); ++section) {
        const auto s = static_cast<std::size_t>(section);
        if (s >= chosenWidths_.size()) continue;
        bool measure = fittedWidths_[s] != 0;  // a widened column may narrow again
        for (int row = topLeft.row(); !measure && row <= bottomRight.row(); ++row) {
            const QString& text = model_->CellTextRef(section + 1, row + 1);
            const bool safe = (text.isEmpty() || text.size() <= SafeCharacters()) && std::all_of(text.begin(), text.end(), [](QChar ch) {
                                  return ch.isDigit() || QStringView(u".-+%e ").contains(ch);
                              });
            // Words, methods and long numbers: measured.
            if (!safe) measure = QFontMetrics(smallest_).horizontalAdvance(text) > TextRoom(section);
        }
        if (measure) FitColumn(section);
    }
}

void ResultGrid::FitColumn(int section) {
    const auto s = static_cast<std::size_t>(section);
    const QFontMetrics small(smallest_);
    int needed = 0;
    for (int row = 1; row < model_->GridRows(); ++row) {
        const QString& text = model_->CellTextRef(section + 1, row);
        if (!text.isEmpty()) needed = std::max(needed, small.horizontalAdvance(text) + 2 * kTextMargin);
    }
    fittedWidths_[s] = needed > chosenWidths_[s] ? needed : 0;
    const int width = std::max(chosenWidths_[s], needed);
    if (width == columnWidth(section)) return;
    fitting_ = true;
    setColumnWidth(section, width);
    fitting_ = false;
    YieldLabels();
}

void ResultGrid::SetLabelsYield(bool yield) {
    labelsYield_ = yield;
    chosenLabelWidth_ = verticalHeader()->width();
    setHorizontalScrollBarPolicy(yield ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    YieldLabels();
}

void ResultGrid::YieldLabels() {
    if (!labelsYield_) return;
    int columns = 0;
    for (int c = 0; c < model_->GridColumns() - 1; ++c) columns += columnWidth(c);
    const int room = width() - 2 * frameWidth() -
                     (verticalScrollBar()->isVisible() ? verticalScrollBar()->width() : 0) - columns;
    verticalHeader()->setFixedWidth(std::clamp(room, 40, chosenLabelWidth_));
}

int ResultGrid::GridColumnWidth(int column) const {
    return column == 0 ? verticalHeader()->width() : columnWidth(column - 1);
}

int ResultGrid::GridRowHeight(int row) const {
    return row == 0 ? horizontalHeader()->height() : rowHeight(row - 1);
}

QString ResultGrid::SelectedText() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return {};
    int top = selected.front().row(), bottom = top, left = selected.front().column(), right = left;
    for (const QModelIndex& i : selected) {
        top = std::min(top, i.row());
        bottom = std::max(bottom, i.row());
        left = std::min(left, i.column());
        right = std::max(right, i.column());
    }
    // The selection with its row labels and column headers, so that what is
    // pasted says what the numbers are.
    QStringList lines;
    QStringList header{QString()};
    for (int c = left; c <= right; ++c) header << model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
    lines << header.join(u'\t');
    for (int r = top; r <= bottom; ++r) {
        if (model_->IsSpacingRow(r + 1)) continue;
        QStringList cells{model_->headerData(r, Qt::Vertical, Qt::DisplayRole).toString().trimmed()};
        for (int c = left; c <= right; ++c) {
            const QModelIndex i = model_->index(r, c);
            cells << (selectionModel()->isSelected(i) ? model_->data(i, Qt::DisplayRole).toString().trimmed()
                                                      : QString());
        }
        lines << cells.join(u'\t');
    }
    return lines.join(u'\n');
}

namespace {

// The event naming a cell as the screen reader's table counts it; a blank
// spacing row has no place there (and cannot be current or selected).
void NotifyCell(ResultGrid* grid, const QModelIndex& index, QAccessible::Event type) {
    if (!QAccessible::isActive() || !index.isValid()) return;
    const auto* table = dynamic_cast<GridAccessible*>(QAccessible::queryAccessibleInterface(grid));
    const int child = table ? table->ChildIndexOf(index) : -1;
    if (child < 0) return;
    QAccessibleEvent event(grid, type);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

}  // namespace

// The table view's own versions add nothing but the events that count every
// row, the blank ones too: the item view's are called past them.
void ResultGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    NotifyCell(this, current, QAccessible::Focus);
    QAbstractItemView::currentChanged(current, previous);  // NOLINT(bugprone-parent-virtual-call)
}

void ResultGrid::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    NotifyCell(this, selected.indexes().value(0), QAccessible::SelectionAdd);
    NotifyCell(this, deselected.indexes().value(0), QAccessible::SelectionRemove);
    QAbstractItemView::selectionChanged(selected, deselected);  // NOLINT(bugprone-parent-virtual-call)
}

void ResultGrid::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(SelectedText());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool ResultGrid::eventFilter(QObject* watched, QEvent* event) {
    // (The view also filters the events of its viewport and of the scroll
    // bars' containers: only the corner gets the label.)
    if (watched == corner_ && event->type() == QEvent::Paint) {
        auto* corner = static_cast<QWidget*>(watched);
        // Let the button draw its header face, then put the label on it.
        corner->removeEventFilter(this);
        QCoreApplication::sendEvent(corner, event);
        corner->installEventFilter(this);
        QPainter painter(corner);
        QFont font = horizontalHeader()->font();
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const Qt::Alignment align = model_->CellAlignment(0, 0) | Qt::AlignVCenter;
        painter.drawText(corner->rect().adjusted(2, 0, -3, 0), static_cast<int>(align),
                         model_->CellText(0, 0));
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

}  // namespace quorvane
