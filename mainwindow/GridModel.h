#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QStringList>
#include <string_view>
#include <vector>

namespace quorvane {

// The cells of one result grid, addressed (column, row) with column 0 the
// fixed label column and row 0 the fixed header row. Each cell has a text, a
// font colour, a background and an alignment, all independent of each other.
//
// To a view, the label column and the header row are the vertical and
// horizontal headers (they do not scroll); the value cells are the model's
// items, item (r, c) being cell (c + 1, r + 1).
class GridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    GridModel(int columns, int rows, const QStringList& columnHeaders,
              const QStringList& rowLabels, QObject* parent = nullptr);

    int GridColumns() const { return columns_; }
    int GridRows() const { return rows_; }

    QString CellText(int column, int row) const;
    const QString& CellTextRef(int column, int row) const;  // valid until the cell changes
    void SetCellText(int column, int row, const QString& text);
    // The same from UTF-8 text; a text equal to what the cell shows changes
    // nothing and is not converted. A view hears only of real changes.
    void SetCellTextUtf8(int column, int row, std::string_view text);
    // Invalid when never set: the cell is drawn in the grid's font colour.
    QColor CellFontColour(int column, int row) const;
    void SetCellFontColour(int column, int row, const QColor& colour);
    QColor CellBackground(int column, int row) const;
    void SetCellBackground(int column, int row, const QColor& colour);
    Qt::Alignment CellAlignment(int column, int row) const;
    void SetCellAlignment(int column, int row, Qt::Alignment horizontal);
    // A row whose label is blank holds no statistic: it only spaces the
    // groups (not selectable, no row to a screen reader, not copied).
    bool IsSpacingRow(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Cell {
        QString text;
        QColor font;
        QColor background;
        Qt::Alignment alignment = Qt::AlignLeft;
    };
    Cell& At(int column, int row);
    const Cell& At(int column, int row) const;
    void CellChanged(int column, int row, int role);
    QVariant CellData(const Cell& cell, int role) const;

    int columns_;
    int rows_;
    std::vector<Cell> cells_;
};

}  // namespace quorvane
