#pragma once

#include <array>
#include <string>

#include "EntryParser.h"
#include "FloatChecks.h"
#include "TableStats.h"
#include "WindowOps.h"

namespace quorvane {

// The computation of one 2x2 table. `ComputeClick` reads the four counts,
// checks them and computes every statistic in one fixed sequence, writing
// each result to its window operations the moment it is known. Front ends do
// not use it directly: `ComputeTable` runs it against a recording window, and
// `StatisticsEngine` replays that record onto the real window.
//
// An arithmetic fault (all counts zero, a zero row or column total, a count
// beyond the double range) ends the command where it happens by throwing
// FloatingPointError; everything written before stays. The caller shows the
// error's message.
class TableEngine {
public:
    explicit TableEngine(WindowOps& window, std::string decimalSeparator = ".");

    void ComputeClick();

    // Whether the last ComputeClick accepted its counts (got past the
    // negative-count check), whatever happened after: its results are then
    // the ones the window shows.
    bool CountsAccepted() const { return countsAccepted_; }

    const TableStats& Stats() const { return stats_; }
    TableStats& Stats() { return stats_; }

    // The text of the last number formatted for the window; it carries over
    // from one computation to the next.
    const std::string& NumberText() const { return numberText_; }
    void SetNumberText(std::string text) { numberText_ = std::move(text); }

    // The separator the margin entries use: the user's locale's.
    void SetDecimalSeparator(std::string separator) { decimalSeparator_ = std::move(separator); }

private:
    bool CheckEntries();
    void ParseCounts();
    void ShowMargins();
    bool CheckNegativeCounts();
    void ClearResults();
    void ExpectedAndChiSquare();
    void ClassificationRates();
    void Coefficients();
    void ExpectedLowCheck();
    void TailProbabilities();
    void OddsAndYuleQ();
    void DetectionIndex();

    // Shows a warning; Abort closes the window, anything else focuses `entry`.
    void Warn(const std::string& message, Edit entry);

    double LnGamma(double x);
    void GammaSeries(double a, double x);
    void GammaFraction(double a, double x);
    void GammaTail(double a, double x);
    double ChiSquareTail(double statistic);

    void WriteNumber(Grid grid, int column, int row, double value, int width, int decimals,
                     const char* suffix = "");
    void SignColour(int column, int row, double value);

    WindowOps& window_;
    std::string decimalSeparator_;
    TableStats stats_;
    std::string numberText_;
    std::array<ParsedEntry, 4> parsed_{};  // the four count entries as last read
    bool countsAccepted_ = false;
};

}  // namespace quorvane
