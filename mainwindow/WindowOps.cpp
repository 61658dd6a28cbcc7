#include "WindowOps.h"


namespace quorvane {

void WindowOps::ClearResults() {
    const std::string_view empty;
    for (Edit e : {Edit::Edit32, Edit::Edit33, Edit::Edit34, Edit::Edit35}) SetEntryText(e, empty);
    for (int row = 1; row < kCoefficientRows; ++row) {
        SetCellText(Grid::Coefficients, kValueColumn, row, empty);
        SetCellText(Grid::Coefficients, kProbabilityColumn, row, empty);
    }
    for (int row = 1; row < kDecisionRows; ++row) SetCellText(Grid::Decisions, kValueColumn, row, empty);
}

}  // namespace quorvane
