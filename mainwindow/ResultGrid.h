#pragma once

#include <QTableView>
#include <vector>

#include "GridModel.h"

namespace quorvane {

// A read-only result grid: a table view over a GridModel whose label column
// and header row are the view's fixed headers. Cells cannot be edited, rows
// cannot be resized, columns can be widened by dragging the header, nothing
// sorts and Tab leaves the grid.
class ResultGrid : public QTableView {
    Q_OBJECT

public:
    ResultGrid(int columns, int rows, const QStringList& columnHeaders,
               const QStringList& rowLabels, const std::vector<int>& columnWidths,
               const std::vector<int>& rowHeights, QWidget* parent = nullptr);

    GridModel* Model() const { return model_; }

    // Header sizes by grid address: column 0 is the label column, row 0 the header row.
    int GridColumnWidth(int column) const;
    int GridRowHeight(int row) const;

    // The selected cells as text: rows on lines, columns separated by tabs.
    QString SelectedText() const;

    // A cell's text is drawn whole: in the grid's font where it fits, else in
    // a smaller one down to kSmallestCellPixels; a text too wide even then
    // widens its column (never below the width it had, by design or by the
    // user's dragging). The font a cell is drawn in:
    QFont CellFont(int column, int row) const;
    // A grid of fixed size (the main window's): a widened column takes its
    // room from the label column rather than scroll, so that no scroll bar
    // covers a row; a label then cut reads whole in its tooltip.
    void SetLabelsYield(bool yield);
    static constexpr int kSmallestCellPixels = 10;
    static constexpr int kTextMargin = 4;  // each side: the style's item text margin and a pixel

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;  // Ctrl+C copies the selection
    // Focus and selection as a screen reader's table has them: without the
    // blank rows that space the grid (GridAccessible).
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    void CellsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void FitColumn(int section);
    int TextRoom(int section) const { return columnWidth(section) - 2 * kTextMargin; }

    GridModel* model_;
    // Per data column: the width chosen by design or by the user, and the
    // width fitted to its texts (0 while none needs more than the chosen).
    std::vector<int> chosenWidths_;
    std::vector<int> fittedWidths_;
    bool fitting_ = false;
    bool labelsYield_ = false;
    int chosenLabelWidth_ = 0;
    void YieldLabels();
    // Texts of digits and signs up to this many characters fit any column at
    // the smallest size: they need no measuring (-1 until first asked).
    int SafeCharacters();
    int safeCharacters_ = -1;
    QFont smallest_;
    QWidget* corner_ = nullptr;  // the button over the label column's header
};

}  // namespace quorvane
