#include "TableComputation.h"

#include "TableEngine.h"

namespace quorvane {

const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Complete: return "complete";
        case Outcome::EqualCells: return "equal_cells";
        case Outcome::Refused: return "refused";
        case Outcome::Error: return "error";
    }
    return "error";
}

// ---------------------------------------------------------------------------
// Recording

namespace {

// The position of a count entry among A, B, C, D; -1 for any other entry.
int CountIndex(Edit entry) {
    switch (entry) {
        case Edit::Edit1: return 0;
        case Edit::Edit2: return 1;
        case Edit::Edit3: return 2;
        case Edit::Edit4: return 3;
        default: return -1;
    }
}

}  // namespace

WindowWrite& RecordingWindow::Add(WindowWrite::Kind kind, std::string_view text) {
    WindowWrite& w = writes.emplace_back();
    w.kind = kind;
    w.textOffset = static_cast<std::uint32_t>(texts.size());
    w.textSize = static_cast<std::uint32_t>(text.size());
    // Texts are a few characters: a byte loop beats a library copy.
    for (const char c : text) texts.push_back(c);
    return w;
}

std::string RecordingWindow::EntryText(Edit entry) { return read_(entry); }

void RecordingWindow::SetEntryText(Edit entry, std::string_view text) {
    if (keepWrites_) Add(WindowWrite::Kind::EntryText, text).entry = entry;
}

WarningAnswer RecordingWindow::Warning(std::string_view message) {
    if (!warning) warning = std::string(message);
    Add(WindowWrite::Kind::Warning, message);  // kept always: the window must ask
    return WarningAnswer::Ok;
}

void RecordingWindow::FocusEntry(Edit entry) { Add(WindowWrite::Kind::Focus).entry = entry; }

void RecordingWindow::SetLabelVisible(Label label, bool visible) {
    if (!keepWrites_) return;
    WindowWrite& w = Add(WindowWrite::Kind::LabelVisible);
    w.label = label;
    w.visible = visible;
}

void RecordingWindow::SetLabel22Caption(std::string_view caption) {
    if (keepWrites_) Add(WindowWrite::Kind::Label22Caption, caption);
}

void RecordingWindow::SetCellText(Grid grid, int column, int row, std::string_view text) {
    if (!keepWrites_) return;
    WindowWrite& w = Add(WindowWrite::Kind::CellText, text);
    w.grid = grid;
    w.column = static_cast<std::uint8_t>(column);
    w.row = static_cast<std::uint8_t>(row);
}

void RecordingWindow::ClearResults() {
    if (keepWrites_) Add(WindowWrite::Kind::ClearResults);
}

void RecordingWindow::SetRg1CellColour(int column, int row, Colour colour) {
    if (!keepWrites_) return;
    WindowWrite& w = Add(WindowWrite::Kind::CellColour);
    w.column = static_cast<std::uint8_t>(column);
    w.row = static_cast<std::uint8_t>(row);
    w.colour = colour;
}

void RecordingWindow::EnableReport() {
    if (keepWrites_) Add(WindowWrite::Kind::EnableReport);
}

// The section itself stays with the engine, which hands it to the result.
void RecordingWindow::ClearIntervals() {
    if (keepWrites_) Add(WindowWrite::Kind::ClearIntervals);
}

void RecordingWindow::ShowIntervals(std::shared_ptr<const IntervalSection>) {
    if (keepWrites_) Add(WindowWrite::Kind::ShowIntervals);
}

// ---------------------------------------------------------------------------
// One table

TableResult ComputeTable(const EntryReader& read, const TableStats& previous, const std::string& numberText,
                         const std::string& decimalSeparator, const ComputeOptions& options) {
    RecordingWindow window(read, options.keepWrites);
    TableEngine engine(window, decimalSeparator);
    engine.SetTexts(options.texts);
    engine.SetIntervals(options.intervals);
    engine.Stats() = previous;
    engine.SetNumberText(numberText);
    TableResult result;
    try {
        engine.ComputeClick();
        const TableStats& s = engine.Stats();
        if (window.warning) {
            result.outcome = Outcome::Refused;
            result.message = *window.warning;
        } else if (s.CellA == s.CellB && s.CellB == s.CellC && s.CellC == s.CellD) {
            result.outcome = Outcome::EqualCells;
        }
    } catch (const FloatingPointError& fault) {
        result.outcome = Outcome::Error;
        result.message = fault.what();
        result.fault = fault.fault();
    }
    result.record = engine.Stats();
    result.countsAccepted = engine.CountsAccepted();
    result.numberText = engine.NumberText();
    result.writes = std::move(window.writes);
    result.texts = std::move(window.texts);
    result.intervals = engine.Intervals();
    return result;
}

TableResult ComputeTable(const std::array<std::string, 4>& counts, const std::string& decimalSeparator,
                         const ComputeOptions& options) {
    const auto read = [&counts](Edit entry) {
        const int i = CountIndex(entry);
        return i < 0 ? std::string() : counts[static_cast<std::size_t>(i)];
    };
    TableResult result = ComputeTable(read, TableStats{}, std::string(), decimalSeparator, options);
    result.input = counts;
    return result;
}

// ---------------------------------------------------------------------------
// The window's end state

std::string TableResult::Entry(Edit entry) const {
    std::string text;
    for (const WindowWrite& w : writes) {
        if (w.kind == WindowWrite::Kind::EntryText && w.entry == entry) text = Text(w);
        if (w.kind == WindowWrite::Kind::ClearResults && entry >= Edit::Edit32) text.clear();
    }
    const int i = CountIndex(entry);
    if (text.empty() && i >= 0) return input[static_cast<std::size_t>(i)];
    return text;
}

std::string TableResult::Cell(Grid grid, int column, int row) const {
    std::string text;
    for (const WindowWrite& w : writes) {
        if (w.kind == WindowWrite::Kind::CellText && w.grid == grid && w.column == column && w.row == row) {
            text = Text(w);
        }
        if (w.kind == WindowWrite::Kind::ClearResults && column >= 1 && row >= 1) text.clear();
    }
    return text;
}

std::optional<Colour> TableResult::CellColour(int column, int row) const {
    std::optional<Colour> colour;
    for (const WindowWrite& w : writes) {
        if (w.kind == WindowWrite::Kind::CellColour && w.column == column && w.row == row) colour = w.colour;
    }
    return colour;
}

bool TableResult::LabelShown(Label label, bool initially) const {
    bool shown = initially;
    for (const WindowWrite& w : writes) {
        if (w.kind == WindowWrite::Kind::LabelVisible && w.label == label) shown = w.visible;
    }
    return shown;
}

std::string TableResult::Label22Caption() const {
    std::string caption;
    for (const WindowWrite& w : writes) {
        if (w.kind == WindowWrite::Kind::Label22Caption) caption = Text(w);
    }
    return caption;
}

}  // namespace quorvane
