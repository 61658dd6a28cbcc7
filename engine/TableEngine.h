#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "EntryParser.h"
#include "FloatChecks.h"
#include "GridRows.h"
#include "Intervals.h"
#include "NumberFormat.h"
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
    std::string NumberText() const {
        return numberSize_ < 0 ? numberText_ : std::string(text_.chars.data(), static_cast<std::size_t>(numberSize_));
    }
    void SetNumberText(std::string text) {
        numberText_ = std::move(text);
        numberSize_ = -1;
    }

    // The separator the margin entries use: the user's locale's.
    void SetDecimalSeparator(std::string separator) { decimalSeparator_ = std::move(separator); }

    // Front ends that read only the record and the values may switch the
    // texts off: every write then carries an empty text (the numbers are the
    // same), and NumberText keeps its value. On by default.
    void SetTexts(bool on) { texts_ = on; }
    // Whether the interval section is computed (on by default).
    void SetIntervals(bool on) { intervalsWanted_ = on; }

    // The interval section of the last computation, when its counts were
    // accepted (what ShowIntervals was given).
    const std::shared_ptr<const IntervalSection>& Intervals() const { return intervals_; }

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

    void GammaSeries(double a, double x);
    void GammaFraction(double a, double x);
    void GammaTail(double a, double x);
    double ChiSquareTail(double statistic);

    // The text of a number in `layout` with `suffix`, valid until the next
    // call; it becomes the last number text.
    std::string_view Format(double value, NumberLayout layout, const char* suffix = "");
    void Show(const GridRowInfo& row, double value);
    void ShowWord(const GridRowInfo& row, int column, std::string_view word);
    void ShowProbability(const GridRowInfo& row, double probability, bool colourFirst = true);

    WindowOps& window_;
    std::string decimalSeparator_;
    TableStats stats_;
    std::string numberText_;
    std::array<ParsedEntry, 4> parsed_{};  // the four count entries as last read
    bool countsAccepted_ = false;
    bool texts_ = true;
    bool intervalsWanted_ = true;
    std::shared_ptr<const IntervalSection> intervals_;
    FixedChars text_;    // the last number formatted (and its suffix)
    int numberSize_ = -1;  // its length without the suffix; -1: numberText_ holds it
};

}  // namespace quorvane
