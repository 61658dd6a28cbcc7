#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "TableStats.h"
#include "WindowOps.h"
#include "engine/TableResult.h"

namespace quorvane {

// The Compute command of the main window: computes the table whose counts
// the entries hold and applies the result to the window, in the order the
// window shows a computation (stage by stage, each colour before or after its
// text as its row's rule says), answering a refusal with the warning dialog.
// It alone keeps what the window keeps between computations: the record
// TableStats (with its shared selection ratio / Yule's Q field and the values
// a computation does not rewrite), and whatever a computation that stopped
// (at a warning, an arithmetic fault or the equal-cells gate) did not reach.
class ResultPresenter {
public:
    explicit ResultPresenter(WindowOps& window, std::string decimalSeparator = ".");

    // Computes the counts the window holds and shows the result as far as it
    // got. Returns the message of the arithmetic fault that ended it
    // ("Floating point overflow"), shown by the caller; "" when none did.
    std::string ComputeClick();
    // The line the interval section shows when the last computation's grids
    // stopped early (StoppedEarlyNote).
    const std::string& StoppedNote() const { return stoppedNote_; }

    // Whether the last ComputeClick accepted its counts (got past the
    // negative-count check), whatever happened after: its results are then
    // the ones the window shows.
    bool CountsAccepted() const { return countsAccepted_; }

    const TableStats& Stats() const { return stats_; }
    TableStats& Stats() { return stats_; }

    // The interval section of the last accepted computation (shared with the
    // windows that show it); null when the last computation was not accepted.
    const std::shared_ptr<const IntervalSection>& Intervals() const { return intervals_; }

    // The separator the margin entries use: the user's locale's.
    void SetDecimalSeparator(std::string separator) { decimalSeparator_ = std::move(separator); }

    // Whether the interval section is computed (on by default; benchmarks
    // measure the rest without it).
    void SetIntervals(bool on) { options_.intervals = on; }

    // The user's choices for the interval section: the level, the
    // proportions' method and the prevalence (the rows stay all).
    const IntervalOptions& IntervalChoices() const { return options_.interval; }
    void SetIntervalChoices(const IntervalOptions& choices) {
        options_.interval.levelTenths = choices.levelTenths;
        options_.interval.proportions = choices.proportions;
        options_.interval.prevalence = choices.prevalence;
    }
    // The section of the last table whose counts were accepted, computed
    // again at the current level and method; null when none was. When that
    // table is the last computation's, the window is shown the new section.
    std::shared_ptr<const IntervalSection> RecomputeIntervals();

private:
    void Warn(const TableResult& r);
    void ShowMargins(const TableResult& r);
    void Keep(const TableResult& r);
    void ShowStatistics(const TableResult& r);
    // Shows a row's value; false when the computation did not reach it.
    bool Show(const TableResult& r, std::size_t row);
    bool ShowProbability(const TableResult& r, std::size_t row);
    template <Stage S>
    bool ShowStage(const TableResult& r);

    WindowOps& window_;
    std::string decimalSeparator_;
    ComputeOptions options_{.intervals = true, .dataValues = false, .windowValues = true, .interval = {}};
    TableStats stats_;
    bool countsAccepted_ = false;
    std::string stoppedNote_;
    std::shared_ptr<const IntervalSection> intervals_;
    std::optional<std::array<double, 4>> lastAccepted_;  // the counts of the last accepted table
};

}  // namespace quorvane
