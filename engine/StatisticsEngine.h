#pragma once

#include <string>

#include "FloatChecks.h"
#include "TableStats.h"
#include "WindowOps.h"

namespace quorvane {

// The Compute command of the main window. `ComputeClick` computes the table
// whose counts the window's entries hold (`ComputeTable`, from the record the
// previous computation left) and then replays what that computation wrote
// onto the window, in the same order: the same texts, colours, labels,
// warnings and answers, and the same stop at an arithmetic fault, which it
// raises as a FloatingPointError once everything written before it is shown.
class StatisticsEngine {
public:
    explicit StatisticsEngine(WindowOps& window, std::string decimalSeparator = ".");

    void ComputeClick();

    // Whether the last ComputeClick accepted its counts (got past the
    // negative-count check), whatever happened after: its results are then
    // the ones the window shows.
    bool CountsAccepted() const { return countsAccepted_; }

    const TableStats& Stats() const { return stats_; }
    TableStats& Stats() { return stats_; }

    // The text of the last number formatted for the window.
    const std::string& NumberText() const { return numberText_; }

    // The separator the margin entries use: the user's locale's.
    void SetDecimalSeparator(std::string separator) { decimalSeparator_ = std::move(separator); }

    // Whether the interval section is computed (on by default; benchmarks
    // measure the rest without it).
    void SetIntervals(bool on) { intervals_ = on; }

private:
    WindowOps& window_;
    std::string decimalSeparator_;
    TableStats stats_;
    std::string numberText_;
    bool countsAccepted_ = false;
    bool intervals_ = true;
};

// The approximate standard normal deviate whose lower-tail probability is p,
// 0 < p < 1 (the rational approximation 26.2.22 of Abramowitz and Stegun,
// absolute error below 3e-3). InverseNormal(0.5) is about 3.4e-6, not 0.
double InverseNormal(double p);

}  // namespace quorvane
