#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Colours.h"
#include "engine/GridRows.h"
#include "engine/Intervals.h"

namespace quorvane {

// The controls of the main window that a computation reads or writes, by
// their designer names. Entry values are the designer numbers.
enum class Edit : std::uint8_t {
    Edit1 = 1, Edit2 = 2, Edit3 = 3, Edit4 = 4,          // the four counts
    Edit26 = 26, Edit27 = 27, Edit28 = 28, Edit29 = 29,  // margins A+C, B+D, A+B, C+D
    Edit30 = 30,                                         // N
    Edit32 = 32, Edit33 = 33, Edit34 = 34, Edit35 = 35,  // expected frequencies
};

enum class Label : std::uint8_t {
    Label22,  // zero-cell warning
    Label53,  // instruction
    Label62,  // expected frequencies below 3
};

// The grids are rg1 (Grid::Coefficients) and rg2 (Grid::Decisions).

enum class WarningAnswer : std::uint8_t { Ok, Abort };

// Exactly the window operations the Compute command needs; the main window
// provides them and tests provide a recording fake. Grid cells are addressed
// (column, row), column 0 and row 0 being the fixed label column and header.
class WindowOps {
public:
    virtual ~WindowOps() = default;

    virtual std::string EntryText(Edit entry) = 0;  // Edit1..Edit4, exactly as typed
    virtual void SetEntryText(Edit entry, std::string_view text) = 0;
    // A modal warning with the buttons OK and Abort; anything but Abort is Ok.
    virtual WarningAnswer Warning(std::string_view message) = 0;
    virtual void FocusEntry(Edit entry) = 0;  // also selects the whole text
    virtual void CloseMainWindow() = 0;
    virtual void SetLabelVisible(Label label, bool visible) = 0;
    virtual void SetLabel22Caption(std::string_view caption) = 0;
    virtual void SetCellText(Grid grid, int column, int row, std::string_view text) = 0;
    // Empties the expected frequencies (Edit32 to Edit35) and every value and
    // probability cell of both grids. The default makes exactly those writes,
    // in that order; a window may do it at once.
    virtual void ClearResults();
    virtual void SetRg1CellColour(int column, int row, Colour colour) = 0;
    virtual void EnableReport() = 0;
    // The interval section: emptied when a command starts, shown once the
    // counts are accepted (it never shows another table's numbers). The
    // section is shared: the window may keep it.
    virtual void ClearIntervals() = 0;
    virtual void ShowIntervals(std::shared_ptr<const IntervalSection> section) = 0;
};

}  // namespace quorvane
