#pragma once

#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "TableStats.h"
#include "WindowOps.h"
#include "engine/Intervals.h"

namespace quorvane {

// What the summary report is built from: the texts the main window showed at
// the end of the last computation that accepted its counts (the one whose
// results the grids show), and the statistics record as that computation left
// it. The report reads nothing else, so it can never pair one table's counts
// with another table's statistics.
class ReportSource {
public:
    virtual ~ReportSource() = default;

    // The counts, margins, N and expected frequencies (countA..countD,
    // marginAC..totalN, expectedA..expectedD).
    virtual std::string EntryText(Entry entry) const = 0;
    // A result grid's cell, labels and headers included, addressed (column, row).
    virtual std::string CellText(Grid grid, int column, int row) const = 0;
    // The record whose signs choose the report's red values.
    virtual const TableStats& Stats() const = 0;
    // The interval section of the same computation; nullptr when none.
    virtual const IntervalSection* Intervals() const = 0;
    // The line saying that the computation's grids stopped early; "" when not.
    virtual std::string StoppedNote() const { return {}; }
};

// A report source held by value: the main window fills one at the end of each
// accepted computation; tests fill their own.
class ReportSnapshot : public ReportSource {
public:
    std::string EntryText(Entry entry) const override {
        const auto it = entries_.find(entry);
        return it == entries_.end() ? std::string() : it->second;
    }
    std::string CellText(Grid grid, int column, int row) const override {
        const auto it = cells_.find({grid, column, row});
        return it == cells_.end() ? std::string() : it->second;
    }
    const TableStats& Stats() const override { return stats_; }
    const IntervalSection* Intervals() const override { return intervals_ ? &*intervals_ : nullptr; }

    void SetEntryText(Entry entry, std::string text) { entries_[entry] = std::move(text); }
    void SetCellText(Grid grid, int column, int row, std::string text) {
        cells_[{grid, column, row}] = std::move(text);
    }
    void SetStats(const TableStats& stats) { stats_ = stats; }
    void SetIntervals(const std::optional<IntervalSection>& intervals) { intervals_ = intervals; }

private:
    std::map<Entry, std::string> entries_;
    std::map<std::tuple<Grid, int, int>, std::string> cells_;
    TableStats stats_;
    std::optional<IntervalSection> intervals_;
};

}  // namespace quorvane
