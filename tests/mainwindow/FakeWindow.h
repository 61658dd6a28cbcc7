/*
 * A recording window that the Compute tests drive in place of the main window. Each WindowOps
 * override appends one text line to `log` and updates a state map (entries, label visibility, cell
 * texts, colours, the interval section), so a test can check both the end state and the order of
 * calls. Harness pairs it with a ResultPresenter: `Type` fills the four count entries, `log` is
 * cleared, and `ComputeClick` runs. The state maps are never reset between commands, which lets
 * tests see what one computation leaves for the next. Warnings are answered from the `answers`
 * queue, and `Ok` is the answer once the queue is empty.
 */
#pragma once

// A recording stand-in for the main window: it keeps the state the engine
// leaves behind (entries, labels, cells, colours) and a log of every call in
// order, and answers warnings from a script.

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "mainwindow/ResultPresenter.h"

namespace quorvane::testing {

// These names form the log lines that tests compare verbatim, such as "entry totalN=30" or "focus
// countB", so renaming one breaks those expectations.
inline std::string EditName(Entry e) {
    switch (e) {
        case Entry::CountA: return "countA";
        case Entry::CountB: return "countB";
        case Entry::CountC: return "countC";
        case Entry::CountD: return "countD";
        case Entry::MarginAC: return "marginAC";
        case Entry::MarginBD: return "marginBD";
        case Entry::MarginAB: return "marginAB";
        case Entry::MarginCD: return "marginCD";
        case Entry::TotalN: return "totalN";
        case Entry::ExpectedA: return "expectedA";
        case Entry::ExpectedB: return "expectedB";
        case Entry::ExpectedC: return "expectedC";
        case Entry::ExpectedD: return "expectedD";
    }
    return "?";
}

inline const char* LabelName(Label l) {
    switch (l) {
        case Label::ZeroCellWarning: return "zeroCellWarning";
        case Label::Instruction: return "instruction";
        case Label::ExpectedLowWarning: return "expectedLowWarning";
    }
    return "?";
}

// Gives the log form of a cell, column before row: Grid::Coefficients, column 1, row 2 becomes
// "coefficientGrid(1,2)".
inline std::string CellName(Grid g, int column, int row) {
    return std::string(g == Grid::Coefficients ? "coefficientGrid" : "decisionGrid") + "(" + std::to_string(column) + "," +
           std::to_string(row) + ")";
}

class FakeWindow : public WindowOps {
public:
    // The starting label state: only the instruction is shown. `Visible` reads with `at()`, so
    // every label needs an entry here or the lookup throws.
    FakeWindow() {
        visible[Label::Instruction] = true;
        visible[Label::ZeroCellWarning] = false;
        visible[Label::ExpectedLowWarning] = false;
    }

    // Writes the count texts directly and logs nothing, so the only "read" lines are the ones the
    // engine asks for.
    void Type(const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
        entries[Entry::CountA] = a;
        entries[Entry::CountB] = b;
        entries[Entry::CountC] = c;
        entries[Entry::CountD] = d;
    }

    // `operator[]` inserts an empty text for an entry that was never typed or written, so reading
    // an unknown entry returns "".
    std::string EntryText(Entry e) override {
        log.push_back("read " + EditName(e));
        return entries[e];
    }
    void SetEntryText(Entry e, std::string_view text) override {
        log.push_back("entry " + EditName(e) + "=" + std::string(text));
        entries[e] = std::string(text);
    }
    // Every warning is logged and kept. Scripted answers are used front first, and `Ok` is
    // returned once none are left.
    WarningAnswer Warning(std::string_view message) override {
        log.push_back("warning " + std::string(message));
        warnings.emplace_back(message);
        if (answers.empty()) return WarningAnswer::Ok;
        const WarningAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    void FocusEntry(Entry e) override {
        log.push_back("focus " + EditName(e));
        focus = e;
    }
    void CloseMainWindow() override {
        log.push_back("close");
        closed = true;
    }
    void SetLabelVisible(Label l, bool v) override {
        log.push_back(std::string(v ? "show " : "hide ") + LabelName(l));
        visible[l] = v;
    }
    void SetZeroCellWarningText(std::string_view caption) override {
        log.push_back("caption " + std::string(caption));
        zeroCellWarningText = std::string(caption);
    }
    // An empty text is stored as "", so `Cell` cannot tell a cleared cell from one that was never
    // written. Only the log shows the clearing write, as a line ending in '='.
    void SetCellText(Grid g, int column, int row, std::string_view text) override {
        log.push_back("text " + CellName(g, column, row) + "=" + std::string(text));
        cells[{g, column, row}] = std::string(text);
    }
    void SetCoefficientCellColour(int column, int row, Colour c) override {
        // The colour goes into the log as the decimal of its Colour value, and tests search for
        // exactly those digits.
        log.push_back("colour " + CellName(Grid::Coefficients, column, row) + "=" + std::to_string(c));
        colours[{column, row}] = c;
    }
    void EnableReport() override {
        log.push_back("report");
        reportEnabled = true;
    }
    void ClearIntervals() override {
        log.push_back("clear intervals");
        intervals.reset();
    }
    // Keeps its own copy of the section, so `intervals` no longer depends on the pointer the
    // engine passed in.
    void ShowIntervals(std::shared_ptr<const IntervalSection> section) override {
        log.push_back("show intervals");
        intervals = *section;
    }

    std::string Cell(Grid g, int column, int row) const {
        const auto it = cells.find({g, column, row});
        return it == cells.end() ? std::string() : it->second;
    }
    std::string EntryValue(Entry e) const {
        const auto it = entries.find(e);
        return it == entries.end() ? std::string() : it->second;
    }
    // The colour the cell is drawn in; never set means the grid's black.
    Colour ColourAt(int column, int row) const {
        const auto it = colours.find({column, row});
        // Falls back to black when no colour was set. Use `ColourEverSet` to tell "never set" from
        // "set to black".
        return it == colours.end() ? colours::Black : it->second;
    }
    bool ColourEverSet(int column, int row) const { return colours.count({column, row}) != 0; }
    bool Visible(Label l) const { return visible.at(l); }

    // Whether some log line starts with `prefix`.
    bool Logged(const std::string& prefix) const {
        for (const std::string& l : log) {
            if (l.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }

    // Position of the first log line equal to `line`, or -1.
    int IndexOf(const std::string& line) const {
        for (std::size_t i = 0; i < log.size(); ++i) {
            if (log[i] == line) return static_cast<int>(i);
        }
        return -1;
    }

    std::map<Entry, std::string> entries;
    std::map<Label, bool> visible;
    // The caption held until the engine writes one. Tests that never see a "caption" line still
    // find this text.
    std::string zeroCellWarningText = " Cell = 0 ";
    std::map<std::tuple<Grid, int, int>, std::string> cells;
    std::map<std::pair<int, int>, Colour> colours;
    bool reportEnabled = false;
    std::optional<IntervalSection> intervals;
    bool closed = false;
    std::optional<Entry> focus;
    std::deque<WarningAnswer> answers;
    std::vector<std::string> warnings;
    std::vector<std::string> log;
};

// The Compute command with its fake window, as the main window holds it.
struct Harness {
    FakeWindow window;
    // Declared after `window`, so the window is constructed first and already exists when the
    // presenter is given it.
    ResultPresenter engine{window};

    // Types the four counts and presses Compute; returns the message of an
    // arithmetic error, or "" when the command ended without one.
    std::string Compute(const std::string& a, const std::string& b, const std::string& c,
                        const std::string& d) {
        window.Type(a, b, c, d);
        // Drops the previous command's lines, so `IndexOf` and `Logged` see only this command.
        // Entries, cells, colours and labels are left as they were.
        window.log.clear();
        return engine.ComputeClick();
    }
};

}  // namespace quorvane::testing
