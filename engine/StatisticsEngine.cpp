/*
 * Runs the Compute command. It reads the four entries through the window, computes the table, and
 * keeps the result's record, number text and acceptance. It then replays the computation's writes
 * on the window in their order. The stored stats_ and numberText_ go into the next ComputeTable
 * call, so each click starts from what the previous one left. An error outcome is raised again as
 * a fault only after every write is shown.
 */
#include "StatisticsEngine.h"

#include "TableComputation.h"

namespace quorvane {

StatisticsEngine::StatisticsEngine(WindowOps& window, std::string decimalSeparator)
    : window_(window), decimalSeparator_(std::move(decimalSeparator)) {}

void StatisticsEngine::ComputeClick() {
    // Entries are read through window_ during ComputeTable, before any write is replayed.
    const TableResult r = ComputeTable([this](Edit entry) { return window_.EntryText(entry); }, stats_,
                                       numberText_, decimalSeparator_, ComputeOptions{true, true, intervals_});
    stats_ = r.record;
    numberText_ = r.numberText;
    countsAccepted_ = r.countsAccepted;

    bool aborted = false;
    for (const WindowWrite& w : r.writes) {
        switch (w.kind) {
            case WindowWrite::Kind::EntryText: window_.SetEntryText(w.entry, r.Text(w)); break;
            case WindowWrite::Kind::LabelVisible: window_.SetLabelVisible(w.label, w.visible); break;
            case WindowWrite::Kind::Label22Caption: window_.SetLabel22Caption(r.Text(w)); break;
            case WindowWrite::Kind::CellText: window_.SetCellText(w.grid, w.column, w.row, r.Text(w)); break;
            case WindowWrite::Kind::CellColour: window_.SetRg1CellColour(w.column, w.row, w.colour); break;
            case WindowWrite::Kind::EnableReport: window_.EnableReport(); break;
            case WindowWrite::Kind::ClearIntervals: window_.ClearIntervals(); break;
            case WindowWrite::Kind::ClearResults: window_.ClearResults(); break;
            case WindowWrite::Kind::ShowIntervals:
                // ShowIntervals is skipped when the result carries no interval section.
                if (r.intervals) window_.ShowIntervals(r.intervals);
                break;
            case WindowWrite::Kind::Warning:
                // The user answers here: Abort closes the window, anything
                // else puts the focus in the entry concerned.
                if (window_.Warning(r.Text(w)) == WarningAnswer::Abort) {
                    window_.CloseMainWindow();
                    aborted = true;
                }
                break;
            case WindowWrite::Kind::Focus:
                // After an Abort the window is closed and later focus writes are dropped, while
                // every other write still runs.
                if (!aborted) window_.FocusEntry(w.entry);
                break;
        }
    }
    // Raised only after the loop, so everything written before the fault is already on the window.
    if (r.outcome == Outcome::Error) RaiseFault(r.fault);
}

}  // namespace quorvane
