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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;  // Ctrl+C copies the selection

private:
    GridModel* model_;
    QWidget* corner_ = nullptr;  // the button over the label column's header
};

}  // namespace quorvane
