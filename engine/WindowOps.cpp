/*
 * Empties every result the window shows: four entry fields, the value and probability cells of
 * rg1, and the value cells of rg2.
 */
#include "WindowOps.h"

#include "GridRows.h"

namespace quorvane {

void WindowOps::ClearResults() {
    const std::string_view empty;
    for (Edit e : {Edit::Edit32, Edit::Edit33, Edit::Edit34, Edit::Edit35}) SetEntryText(e, empty);
    // Rows start at 1, so the header row keeps its headings.
    for (int row = 1; row < kRg1RowCount; ++row) {
        SetCellText(Grid::rg1, kValueColumn, row, empty);
        SetCellText(Grid::rg1, kProbabilityColumn, row, empty);
    }
    for (int row = 1; row < kRg2RowCount; ++row) SetCellText(Grid::rg2, kValueColumn, row, empty);
}

}  // namespace quorvane
