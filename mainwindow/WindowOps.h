#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Colours.h"
#include "engine/GridRows.h"
#include "engine/Intervals.h"

namespace quorvane {

// The entries of the main window that a computation reads or writes. The
// values are the original layout's control numbers (Edit1 to Edit4 for the
// counts, Edit26 to Edit30 for the margins and N, Edit32 to Edit35 for the
// expected frequencies), for whoever compares with it.
enum class Entry : std::uint8_t {
    CountA = 1, CountB = 2, CountC = 3, CountD = 4,
    MarginAC = 26, MarginBD = 27, MarginAB = 28, MarginCD = 29,
    TotalN = 30,
    ExpectedA = 32, ExpectedB = 33, ExpectedC = 34, ExpectedD = 35,
};

// The labels a computation shows or hides (Label22, Label53 and Label62 of
// the original layout).
enum class Label : std::uint8_t {
    ZeroCellWarning,
    Instruction,         // "enter the counts and press Compute"
    ExpectedLowWarning,  // an expected frequency below 3
};

// The grids are the coefficient grid (Grid::Coefficients, rg1 of the
// original layout) and the decision grid (Grid::Decisions, rg2).

enum class WarningAnswer : std::uint8_t { Ok, Abort };

// Exactly the window operations the Compute command needs; the main window
// provides them and tests provide a recording fake. Grid cells are addressed
// (column, row), column 0 and row 0 being the fixed label column and header.
class WindowOps {
public:
    virtual ~WindowOps() = default;

    virtual std::string EntryText(Entry entry) = 0;  // the counts, exactly as typed
    virtual void SetEntryText(Entry entry, std::string_view text) = 0;
    // A modal warning with the buttons OK and Abort; anything but Abort is Ok.
    virtual WarningAnswer Warning(std::string_view message) = 0;
    virtual void FocusEntry(Entry entry) = 0;  // also selects the whole text
    virtual void CloseMainWindow() = 0;
    virtual void SetLabelVisible(Label label, bool visible) = 0;
    virtual void SetZeroCellWarningText(std::string_view caption) = 0;
    virtual void SetCellText(Grid grid, int column, int row, std::string_view text) = 0;
    // Empties the expected frequencies (expectedA to expectedD) and every value and
    // probability cell of both grids. The default makes exactly those writes,
    // in that order; a window may do it at once.
    virtual void ClearResults();
    virtual void SetCoefficientCellColour(int column, int row, Colour colour) = 0;
    virtual void EnableReport() = 0;
    // The interval section: emptied when a command starts, shown once the
    // counts are accepted (it never shows another table's numbers). The
    // section is shared: the window may keep it.
    virtual void ClearIntervals() = 0;
    virtual void ShowIntervals(std::shared_ptr<const IntervalSection> section) = 0;
};

}  // namespace quorvane
