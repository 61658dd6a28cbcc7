/*
 * Supplies the default ClearResults, which empties the four expected entries and then every result
 * cell through the window's own setters.
 */
#include "WindowOps.h"


namespace quorvane {

void WindowOps::ClearResults() {
    const std::string_view empty;
    for (Entry e : {Entry::ExpectedA, Entry::ExpectedB, Entry::ExpectedC, Entry::ExpectedD}) SetEntryText(e, empty);
    // Row 0 is the header, so clearing starts at row 1.
    for (int row = 1; row < kCoefficientRows; ++row) {
        SetCellText(Grid::Coefficients, kValueColumn, row, empty);
        SetCellText(Grid::Coefficients, kProbabilityColumn, row, empty);
    }
    for (int row = 1; row < kDecisionRows; ++row) SetCellText(Grid::Decisions, kValueColumn, row, empty);
}

}  // namespace quorvane
