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

WindowWrite MakeWrite(WindowWrite::Kind kind) {
    WindowWrite w;
    w.kind = kind;
    return w;
}

}  // namespace

std::string RecordingWindow::EntryText(Edit entry) { return read_(entry); }

void RecordingWindow::SetEntryText(Edit entry, const std::string& text) {
    if (!keepWrites_) return;
    WindowWrite w = MakeWrite(WindowWrite::Kind::EntryText);
    w.entry = entry;
    w.text = text;
    Keep(std::move(w));
}

WarningAnswer RecordingWindow::Warning(const std::string& message) {
    if (!warning) warning = message;
    WindowWrite w = MakeWrite(WindowWrite::Kind::Warning);
    w.text = message;
    writes.push_back(std::move(w));  // kept always: the window must ask
    return WarningAnswer::Ok;
}

void RecordingWindow::FocusEntry(Edit entry) {
    WindowWrite w = MakeWrite(WindowWrite::Kind::Focus);
    w.entry = entry;
    writes.push_back(std::move(w));
}

void RecordingWindow::SetLabelVisible(Label label, bool visible) {
    if (!keepWrites_) return;
    WindowWrite w = MakeWrite(WindowWrite::Kind::LabelVisible);
    w.label = label;
    w.visible = visible;
    Keep(std::move(w));
}

void RecordingWindow::SetLabel22Caption(const std::string& caption) {
    if (!keepWrites_) return;
    WindowWrite w = MakeWrite(WindowWrite::Kind::Label22Caption);
    w.text = caption;
    Keep(std::move(w));
}

void RecordingWindow::SetCellText(Grid grid, int column, int row, const std::string& text) {
    if (!keepWrites_) return;
    WindowWrite w = MakeWrite(WindowWrite::Kind::CellText);
    w.grid = grid;
    w.column = column;
    w.row = row;
    w.text = text;
    Keep(std::move(w));
}

void RecordingWindow::SetRg1CellColour(int column, int row, Colour colour) {
    if (!keepWrites_) return;
    WindowWrite w = MakeWrite(WindowWrite::Kind::CellColour);
    w.column = column;
    w.row = row;
    w.colour = colour;
    Keep(std::move(w));
}

void RecordingWindow::EnableReport() { Keep(MakeWrite(WindowWrite::Kind::EnableReport)); }

void RecordingWindow::ClearIntervals() {
    Keep(MakeWrite(WindowWrite::Kind::ClearIntervals));
    intervals.reset();
}

void RecordingWindow::ShowIntervals(const IntervalSection& section) {
    Keep(MakeWrite(WindowWrite::Kind::ShowIntervals));
    intervals = section;
}

// ---------------------------------------------------------------------------
// One table

TableResult ComputeTable(const EntryReader& read, const TableStats& previous, const std::string& numberText,
                         const std::string& decimalSeparator, bool keepWrites) {
    RecordingWindow window(read, keepWrites);
    TableEngine engine(window, decimalSeparator);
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
    result.intervals = std::move(window.intervals);
    return result;
}

TableResult ComputeTable(const std::array<std::string, 4>& counts, const std::string& decimalSeparator,
                         bool keepWrites) {
    const auto read = [&counts](Edit entry) {
        const int i = CountIndex(entry);
        return i < 0 ? std::string() : counts[static_cast<std::size_t>(i)];
    };
    TableResult result = ComputeTable(read, TableStats{}, std::string(), decimalSeparator, keepWrites);
    result.input = counts;
    return result;
}

// ---------------------------------------------------------------------------
// The window's end state

std::string TableResult::Entry(Edit entry) const {
    std::string text;
    for (const WindowWrite& w : writes) {
        if (w.kind == WindowWrite::Kind::EntryText && w.entry == entry) text = w.text;
    }
    const int i = CountIndex(entry);
    if (text.empty() && i >= 0) return input[static_cast<std::size_t>(i)];
    return text;
}

std::string TableResult::Cell(Grid grid, int column, int row) const {
    std::string text;
    for (const WindowWrite& w : writes) {
        if (w.kind == WindowWrite::Kind::CellText && w.grid == grid && w.column == column && w.row == row) {
            text = w.text;
        }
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
        if (w.kind == WindowWrite::Kind::Label22Caption) caption = w.text;
    }
    return caption;
}

}  // namespace quorvane
