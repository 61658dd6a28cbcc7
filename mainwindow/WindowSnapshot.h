#pragma once

#include <QString>
#include <QVector>
#include <array>
#include <memory>

#include "GridModel.h"
#include "ReportSource.h"

namespace quorvane {

// The report's source as the main window keeps it: the texts the window
// showed at the end of the last computation that accepted its counts, held as
// the window's own strings. Taking one costs a reference per text (Compute
// runs it every time); a text becomes a std::string only when the report
// reads it.
class WindowSnapshot : public ReportSource {
public:
    std::string EntryText(Entry entry) const override;
    std::string CellText(Grid grid, int column, int row) const override;
    const TableStats& Stats() const override { return stats_; }
    const IntervalSection* Intervals() const override { return intervals_.get(); }
    std::string StoppedNote() const override { return stoppedNote_; }

    void SetEntryText(Entry entry, const QString& text);
    // Every cell of a grid as it stands now.
    void SetGrid(Grid grid, const GridModel& model);
    void SetStats(const TableStats& stats) { stats_ = stats; }
    void SetIntervals(std::shared_ptr<const IntervalSection> intervals) { intervals_ = std::move(intervals); }
    void SetStoppedNote(std::string note) { stoppedNote_ = std::move(note); }

private:
    static int EntryIndex(Entry entry);

    std::array<QString, 13> entries_;
    struct GridTexts {
        int columns = 0;
        QVector<QString> cells;
    };
    std::array<GridTexts, 2> grids_;
    TableStats stats_;
    std::shared_ptr<const IntervalSection> intervals_;
    std::string stoppedNote_;
};

}  // namespace quorvane
