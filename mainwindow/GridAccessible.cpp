/*
 * Gives screen readers a table view of a ResultGrid with its spacing rows removed. Qt asks
 * GridFactory, installed once by InstallGridAccessibility, for the grid's interface.
 * GridAccessible lists the model rows that hold a statistic and makes one GridCellAccessible per
 * child index on first request, registering it with QAccessible and caching its id. Each cell
 * keeps a guarded pointer to the grid and reads text, geometry, selection and focus from the grid
 * and its model on every call, so nothing copied can go stale. Child indexes count the headers as
 * row 0 and column 0; ChildIndexOf and cellAt convert from model and table coordinates.
 */
#include "GridAccessible.h"

#include <QAbstractButton>
#include <algorithm>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QWindow>

#include "ResultGrid.h"

namespace quorvane {

namespace {

// One place of the table: a value cell, a row header (column -1), a column
// header (row -1) or the corner (both -1). Rows and columns are the table's
// (spacing rows left out), `modelRow` the grid model's row.
class GridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    // modelRow is -1 for the column-header row; otherwise it is the model row used for text,
    // geometry and selection.
    GridCellAccessible(ResultGrid* grid, int row, int column, int modelRow)
        : grid_(grid), row_(row), column_(column), modelRow_(modelRow) {}

    // QPointer turns null when the grid is destroyed, which makes the cell invalid; the methods
    // that reach the grid check it first.
    bool isValid() const override { return !grid_.isNull(); }
    // A cell has no QObject of its own; it is reached only through the table.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return grid_ ? grid_->window()->windowHandle() : nullptr; }
    // The parent is the grid's own interface, which Qt obtains through GridFactory.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(grid_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

    QAccessible::Role role() const override {
        // The corner also has row -1, so it reports as a column header.
        if (row_ < 0) return QAccessible::ColumnHeader;
        return column_ < 0 ? QAccessible::RowHeader : QAccessible::Cell;
    }

    // Only the name is answered. The corner gives the trimmed text of cell (0, 0); headers and
    // cells take the model's accessible text, which is trimmed and empty for a blank cell.
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !grid_) return {};
        const GridModel* model = grid_->Model();
        if (row_ < 0 && column_ < 0) return model->CellText(0, 0).trimmed();
        if (row_ < 0) return model->headerData(column_, Qt::Horizontal, Qt::AccessibleTextRole).toString();
        if (column_ < 0) return model->headerData(modelRow_, Qt::Vertical, Qt::AccessibleTextRole).toString();
        return model->data(Index(), Qt::AccessibleTextRole).toString();
    }

    // Screen rectangles. The corner runs from the grid's frame across the row-header width and the
    // column-header height. Headers come from their section's position in the header viewport, so
    // they follow scrolling. A cell is the view's visual rect mapped out of the viewport.
    QRect rect() const override {
        if (!grid_) return {};
        const QHeaderView* side = grid_->verticalHeader();
        const QHeaderView* top = grid_->horizontalHeader();
        if (row_ < 0 && column_ < 0) {
            const int frame = grid_->frameWidth();
            return {grid_->mapToGlobal(QPoint(frame, frame)), QSize(side->width(), top->height())};
        }
        if (row_ < 0) {
            return {top->viewport()->mapToGlobal(QPoint(top->sectionViewportPosition(column_), 0)),
                    QSize(top->sectionSize(column_), top->height())};
        }
        if (column_ < 0) {
            return {side->viewport()->mapToGlobal(QPoint(0, side->sectionViewportPosition(modelRow_))),
                    QSize(side->width(), side->sectionSize(modelRow_))};
        }
        const QRect r = grid_->visualRect(Index());
        return {grid_->viewport()->mapToGlobal(r.topLeft()), r.size()};
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        // Headers report an empty state; cells are selectable, focusable and read-only, and
        // focused only while the grid has focus and its current index is this cell.
        if (!grid_ || role() != QAccessible::Cell) return s;
        s.selectable = true;
        s.focusable = true;
        s.selected = isSelected();
        s.focused = grid_->hasFocus() && grid_->currentIndex() == Index();
        s.readOnly = true;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Only value cells expose the table-cell interface; headers are plain children.
        return type == QAccessible::TableCellInterface && role() == QAccessible::Cell
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    bool isSelected() const override {
        return grid_ && grid_->selectionModel() && grid_->selectionModel()->isSelected(Index());
    }
    // The header above a cell is child (0, column + 1) and the one to its left is (row + 1, 0);
    // the list is empty when the table cannot be reached.
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        const GridAccessible* table = Table();
        return table ? QList<QAccessibleInterface*>{table->child(table->Index(0, column_ + 1))} : QList<QAccessibleInterface*>{};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override {
        const GridAccessible* table = Table();
        return table ? QList<QAccessibleInterface*>{table->child(table->Index(row_ + 1, 0))} : QList<QAccessibleInterface*>{};
    }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    // Extents are one: grid cells never span.
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    int row() const { return row_; }
    int column() const { return column_; }

private:
    // Model index of this place; only value cells reach it.
    QModelIndex Index() const { return grid_->Model()->index(modelRow_, column_); }
    // Null when the grid is gone or its interface is not a GridAccessible.
    const GridAccessible* Table() const { return dynamic_cast<const GridAccessible*>(parent()); }

    QPointer<ResultGrid> grid_;
    int row_;
    int column_;
    int modelRow_;
};

QAccessibleInterface* GridFactory(const QString& key, QObject* object) {
    auto* grid = qobject_cast<ResultGrid*>(object);
    // Other objects and keys get null, so Qt falls back to its other factories and built-in
    // interfaces.
    if (!grid || key != QLatin1String(ResultGrid::staticMetaObject.className())) return nullptr;
    return new GridAccessible(grid);
}

}  // namespace

// Lists, in order, the model rows whose grid row (model row + 1) has a non-blank label. For
// example, labels heading, a, b, blank, c give model rows 0 to 3 and rows_ {0, 1, 3}. The list is
// built once, because a grid's rows are fixed.
GridAccessible::GridAccessible(ResultGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {
    const GridModel* model = grid->Model();
    for (int r = 0; r < model->rowCount(); ++r) {
        if (!model->IsSpacingRow(r + 1)) rows_.push_back(r);
    }
}

GridAccessible::~GridAccessible() {
    // Cells belong to QAccessible's registry once registered; deleting them by id also removes
    // them from it.
    for (const QAccessible::Id id : std::as_const(children_)) QAccessible::deleteAccessibleInterface(id);
}

// The widget is the grid given to the constructor, hence the static_cast.
ResultGrid* GridAccessible::Grid() const { return static_cast<ResultGrid*>(widget()); }

void* GridAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

int GridAccessible::rowCount() const { return static_cast<int>(rows_.size()); }

// The model's columnCount already leaves out the label column.
int GridAccessible::columnCount() const { return Grid()->Model()->columnCount(); }

// Headers are included: 10 rows and 4 columns give 11 x 5 = 55 children.
int GridAccessible::childCount() const { return (rowCount() + 1) * (columnCount() + 1); }

// Children are made on first request and cached by index. Index i becomes row i / (columns + 1) -
// 1 and column i % (columns + 1) - 1. With 4 columns, index 7 is table row 0, column 1, and index
// 0 is the corner (-1, -1). Row headers and cells take their model row from rows_.
QAccessibleInterface* GridAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    if (const auto known = children_.constFind(index); known != children_.constEnd()) {
        return QAccessible::accessibleInterface(*known);
    }
    const int row = index / (columnCount() + 1) - 1;
    const int column = index % (columnCount() + 1) - 1;
    auto* cell = new GridCellAccessible(Grid(), row, column, row < 0 ? -1 : rows_[static_cast<std::size_t>(row)]);
    children_.insert(index, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

int GridAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* cell = dynamic_cast<const GridCellAccessible*>(child);
    // Only this table's own cells and headers map back; anything else gives -1.
    if (!cell || cell->parent() != this) return -1;
    return Index(cell->row() + 1, cell->column() + 1);
}

// Linear search over screen rectangles that builds every child's interface on first use; the first
// match wins, the corner coming first.
QAccessibleInterface* GridAccessible::childAt(int x, int y) const {
    for (int i = 0; i < childCount(); ++i) {
        QAccessibleInterface* c = child(i);
        if (c && c->rect().contains(x, y)) return c;
    }
    return nullptr;
}

QAccessibleInterface* GridAccessible::focusChild() const {
    // There is no focus child while the grid lacks focus, or while its current index is invalid or
    // on a spacing row.
    if (!Grid()->hasFocus()) return nullptr;
    const int index = ChildIndexOf(Grid()->currentIndex());
    return index < 0 ? nullptr : child(index);
}

QAccessibleInterface* GridAccessible::cellAt(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
    // Table coordinates exclude the headers, so both are shifted by one into child coordinates.
    return child(Index(row + 1, column + 1));
}

int GridAccessible::selectedCellCount() const { return static_cast<int>(selectedCells().size()); }

QList<QAccessibleInterface*> GridAccessible::selectedCells() const {
    QList<QAccessibleInterface*> cells;
    if (!Grid()->selectionModel()) return cells;
    for (const QModelIndex& index : Grid()->selectionModel()->selectedIndexes()) {
        // Indexes on spacing rows map to -1 and are skipped.
        if (const int i = ChildIndexOf(index); i >= 0) cells << child(i);
    }
    return cells;
}

QString GridAccessible::columnDescription(int column) const {
    // GridModel answers an invalid header outside its range, which reads as an empty text.
    return Grid()->Model()->headerData(column, Qt::Horizontal, Qt::AccessibleTextRole).toString();
}

QString GridAccessible::rowDescription(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    // The table row goes through rows_ to the model row before the label is asked for.
    return Grid()->Model()->headerData(rows_[static_cast<std::size_t>(row)], Qt::Vertical, Qt::AccessibleTextRole)
        .toString();
}

int GridAccessible::ChildIndexOf(const QModelIndex& index) const {
    if (!index.isValid()) return -1;
    // The model row is searched in rows_; its position plus one is the child row.
    const auto at = std::find(rows_.begin(), rows_.end(), index.row());
    if (at == rows_.end()) return -1;
    return Index(static_cast<int>(at - rows_.begin()) + 1, index.column() + 1);
}

void InstallGridAccessibility() {
    // A function-local static is initialised once, so the factory is installed at most once
    // however many grids call this; the comma expression installs the factory, then yields true.
    static const bool installed = (QAccessible::installFactory(GridFactory), true);
    (void)installed;
}

}  // namespace quorvane
