#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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

// A write to the window, in the order the engine made it. Its text lives in
// the result's `texts` (TableResult::Text): a computation makes about a
// hundred writes, and one buffer for all their texts costs one allocation.
struct WindowWrite {
    enum class Kind : std::uint8_t {
        EntryText, LabelVisible, Label22Caption, CellText, CellColour, EnableReport, ClearIntervals,
        ShowIntervals,
        ClearResults,  // the expected frequencies and every result cell emptied
        Warning,  // `text`; the computation went on as after OK
        Focus,    // `entry`: where OK puts the focus (Abort closes the window instead)
    };
    Kind kind = Kind::EntryText;
    Edit entry = Edit::Edit1;
    Label label = Label::Label22;
    bool visible = false;
    Grid grid = Grid::rg1;
    std::uint8_t column = 0;
    std::uint8_t row = 0;
    Colour colour = 0;
    std::uint32_t textOffset = 0;  // in the texts buffer
    std::uint32_t textSize = 0;
};

// What a computation works out besides the record. The window needs
// everything; a front end that writes only numbers needs neither the writes
// nor the texts, and formatting is most of the engine's work.
struct ComputeOptions {
    bool keepWrites = true;  // false: `writes` stays empty
    bool texts = true;       // false: no number is formatted (the interval texts stay empty too)
    bool intervals = true;   // false: no interval section
};

struct TableResult {
    std::array<std::string, 4> input;  // the four count texts as given
    Outcome outcome = Outcome::Complete;
    std::string message;               // the warning or error text, without a full stop
    TableStats record;
    std::vector<WindowWrite> writes;
    std::string texts;  // the writes' texts, one after another
    std::shared_ptr<const IntervalSection> intervals;  // none when the counts were not accepted
    bool countsAccepted = false;                          // past the negative-count check
    FloatFault fault = FloatFault::InvalidOperation;      // when the outcome is Error
    std::string numberText;                               // the last number formatted

    std::string_view Text(const WindowWrite& w) const { return {texts.data() + w.textOffset, w.textSize}; }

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
                         const std::string& decimalSeparator, const ComputeOptions& options = {});

// Computes one table from its four count texts (A, B, C, D) with the entry
// rules of the window, from a zeroed record. `decimalSeparator` is the one
// the margin texts use.
TableResult ComputeTable(const std::array<std::string, 4>& counts, const std::string& decimalSeparator = ".",
                         const ComputeOptions& options = {});

// A window that records what the engine does and answers every warning with
// OK. Front ends without a window drive the engine through it.
class RecordingWindow : public WindowOps {
public:
    RecordingWindow(const EntryReader& read, bool keepWrites) : read_(read), keepWrites_(keepWrites) {
        if (keepWrites_) {
            writes.reserve(192);  // a complete table makes about 140
            texts.reserve(1024);
        }
    }

    std::string EntryText(Edit entry) override;
    void SetEntryText(Edit entry, std::string_view text) override;
    WarningAnswer Warning(std::string_view message) override;
    void FocusEntry(Edit entry) override;
    void CloseMainWindow() override {}
    void SetLabelVisible(Label label, bool visible) override;
    void SetLabel22Caption(std::string_view caption) override;
    void SetCellText(Grid grid, int column, int row, std::string_view text) override;
    void ClearResults() override;
    void SetRg1CellColour(int column, int row, Colour colour) override;
    void EnableReport() override;
    void ClearIntervals() override;
    void ShowIntervals(std::shared_ptr<const IntervalSection> section) override;

    std::vector<WindowWrite> writes;
    std::string texts;
    std::optional<std::string> warning;

private:
    // Records a write; `text` goes to the texts buffer.
    WindowWrite& Add(WindowWrite::Kind kind, std::string_view text = {});

    const EntryReader& read_;
    bool keepWrites_;
};

}  // namespace quorvane
