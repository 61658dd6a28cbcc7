#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QModelIndex>
#include <QPointer>
#include <vector>

namespace quorvane {

class ResultGrid;

// A result grid as a screen reader meets it: a table of the rows that hold a
// statistic. The blank rows that space the grid's groups are not rows of the
// table (a reader would announce each as an empty row); row headers are the
// statistics' labels, column headers the grid's headings, all without the
// blanks that place them.
//
// Children are laid out as a table of (rows + 1) x (columns + 1): row 0 the
// column headers (its first the corner's caption), column 0 the row headers.
class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessible(ResultGrid* grid);
    ~GridAccessible() override;

    QAccessible::Role role() const override { return QAccessible::Table; }
    void* interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // QAccessibleTableInterface: rows and columns of values (headers apart).
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}  // a grid's rows are fixed

    // The child index of a value cell (the view's model index), -1 for a
    // spacing row: what focus and selection events name.
    int ChildIndexOf(const QModelIndex& index) const;
    // Child index of a place counted with the headers: row 0 the column
    // headers, column 0 the row headers.
    int Index(int row, int column) const { return row * (columnCount() + 1) + column; }

private:
    ResultGrid* Grid() const;

    std::vector<int> rows_;  // the model row of each table row
    mutable QHash<int, QAccessible::Id> children_;
};

// Makes every ResultGrid read as above; called by the grid, installs once.
void InstallGridAccessibility();

}  // namespace quorvane
