#pragma once

#include <array>
#include <functional>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "FloatChecks.h"
#include "Intervals.h"
#include "TableStats.h"
#include "WindowOps.h"

namespace quorvane {

// One computation of a table without a window: the same engine, the same
// texts and colours in the same order, collected instead of shown.

enum class Outcome : std::uint8_t {
    Complete,    // every statistic computed
    EqualCells,  // stopped at the equal-cells gate (all four counts equal)
    Refused,     // an entry was empty, not a number, or negative: `message`
    Error,       // an arithmetic fault ended it: `message`; what came before stands
};

const char* OutcomeName(Outcome outcome);  // "complete", "equal_cells", "refused", "error"

// A write to the window, in the order the engine made it.
struct WindowWrite {
    enum class Kind : std::uint8_t {
        EntryText, LabelVisible, Label22Caption, CellText, CellColour, EnableReport, ClearIntervals,
        ShowIntervals,
        Warning,  // `text`; the computation went on as after OK
        Focus,    // `entry`: where OK puts the focus (Abort closes the window instead)
    };
    Kind kind = Kind::EntryText;
    Edit entry = Edit::Edit1;
    Label label = Label::Label22;
    bool visible = false;
    Grid grid = Grid::rg1;
    int column = 0;
    int row = 0;
    std::string text{};
    Colour colour = 0;
};

struct TableResult {
    std::array<std::string, 4> input;  // the four count texts as given
    Outcome outcome = Outcome::Complete;
    std::string message;               // the warning or error text, without a full stop
    TableStats record;
    std::vector<WindowWrite> writes;
    std::optional<IntervalSection> intervals;
    bool countsAccepted = false;                          // past the negative-count check
    FloatFault fault = FloatFault::InvalidOperation;      // when the outcome is Error
    std::string numberText;                               // the last number formatted

    // What the window shows at the end (the last write of each place wins;
    // places never written are empty, colours never set are nullopt).
    std::string Entry(Edit entry) const;
    std::string Cell(Grid grid, int column, int row) const;
    std::optional<Colour> CellColour(int column, int row) const;  // rg1 only
    bool LabelShown(Label label, bool initially) const;
    std::string Label22Caption() const;
};

// Reads a count entry (Edit1 to Edit4) when the computation needs it.
using EntryReader = std::function<std::string(Edit)>;

// Computes one table whose counts `read` gives, from the record `previous`
// (the fields a computation does not write keep their values) and the last
// number text. Nothing is shown: the writes are collected.
TableResult ComputeTable(const EntryReader& read, const TableStats& previous, const std::string& numberText,
                         const std::string& decimalSeparator, bool keepWrites = true);

// Computes one table from its four count texts (A, B, C, D) with the entry
// rules of the window, from a zeroed record. `decimalSeparator` is the one
// the margin texts use.
// `keepWrites` false leaves `writes` empty (for front ends that need only
// the record and the interval section).
TableResult ComputeTable(const std::array<std::string, 4>& counts, const std::string& decimalSeparator = ".",
                         bool keepWrites = true);

// A window that records what the engine does and answers every warning with
// OK. Front ends without a window drive the engine through it.
class RecordingWindow : public WindowOps {
public:
    RecordingWindow(EntryReader read, bool keepWrites) : read_(std::move(read)), keepWrites_(keepWrites) {
        if (keepWrites_) writes.reserve(128);  // a complete table makes about a hundred
    }

    std::string EntryText(Edit entry) override;
    void SetEntryText(Edit entry, const std::string& text) override;
    WarningAnswer Warning(const std::string& message) override;
    void FocusEntry(Edit entry) override;
    void CloseMainWindow() override {}
    void SetLabelVisible(Label label, bool visible) override;
    void SetLabel22Caption(const std::string& caption) override;
    void SetCellText(Grid grid, int column, int row, const std::string& text) override;
    void SetRg1CellColour(int column, int row, Colour colour) override;
    void EnableReport() override;
    void ClearIntervals() override;
    void ShowIntervals(const IntervalSection& section) override;

    std::vector<WindowWrite> writes;
    std::optional<IntervalSection> intervals;
    std::optional<std::string> warning;

private:
    void Keep(WindowWrite w) {
        if (keepWrites_) writes.push_back(std::move(w));
    }

    EntryReader read_;
    bool keepWrites_;
};

}  // namespace quorvane
