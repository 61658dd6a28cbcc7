#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "FloatChecks.h"
#include "GridRows.h"
#include "Intervals.h"

namespace quorvane {

// The computation of one 2x2 table as one plain value: what was read, every
// statistic of the grids by its row in kGridRows (a number, a word, or not
// computed), the warnings, how the computation ended, and the interval
// section. It holds no texts: ResultText.h turns a value into the text the
// window shows.

inline constexpr double kNotComputed = std::numeric_limits<double>::quiet_NaN();

// The statistics that are both a grid row and an interval row, under one key:
// the grid's value is the interval row's estimate (the data write it once).
// Every other key stands in one of the two tables only, and once: a new row
// whose key another row has does not compile.
inline constexpr std::string_view kSharedKeys[] = {"sensitivity", "specificity", "kappa", "ppv",
                                                   "npv",         "accuracy",    "prevalence"};
constexpr bool IsSharedKey(std::string_view key) {
    for (const std::string_view shared : kSharedKeys) {
        if (key == shared) return true;
    }
    return false;
}
consteval bool KeysAreUnique() {
    for (std::size_t i = 0; i < kGridRows.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (std::string_view(kGridRows[i].key) == kGridRows[j].key) return false;
        }
        for (const IntervalRowInfo& interval : kIntervalRows) {
            if (std::string_view(kGridRows[i].key) == interval.key && !IsSharedKey(interval.key)) return false;
        }
    }
    for (std::size_t i = 0; i < kIntervalRows.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (std::string_view(kIntervalRows[i].key) == kIntervalRows[j].key) return false;
        }
    }
    for (const std::string_view shared : kSharedKeys) {
        bool inGrid = false, inIntervals = false;
        for (const GridRowInfo& g : kGridRows) inGrid = inGrid || shared == g.key;
        for (const IntervalRowInfo& r : kIntervalRows) inIntervals = inIntervals || shared == r.key;
        if (!inGrid || !inIntervals) return false;
    }
    return true;
}
static_assert(KeysAreUnique(), "a key names two rows: give it a name of its own, or declare it in kSharedKeys");

// The names the data gave four shared statistics before they were declared
// once under their interval row's key. A script's --columns may still name
// them (the column then carries the older name); every other output uses
// the key. The odds ratio and relative risk of the grid are not among them:
// `odds_ratio` and `relative_risk` are AD/(BC) and (A/(A+B))/(C/(C+D)) as
// they are, while `dor` and `rr` add 0.5 to every count when one is zero
// (the centres of their log-scale intervals).
struct KeyAlias {
    std::string_view older;
    std::string_view key;
};
inline constexpr KeyAlias kKeyAliases[] = {{"positive_predictive", "ppv"},
                                           {"negative_predictive", "npv"},
                                           {"overall_accuracy", "accuracy"},
                                           {"base_rate", "prevalence"}};
consteval bool AliasesNameSharedKeys() {
    for (const KeyAlias& a : kKeyAliases) {
        if (!IsSharedKey(a.key)) return false;
        for (const GridRowInfo& g : kGridRows) {
            if (a.older == g.key) return false;
        }
        for (const IntervalRowInfo& r : kIntervalRows) {
            if (a.older == r.key) return false;
        }
    }
    return true;
}
static_assert(AliasesNameSharedKeys(), "an older name stands for a shared key and names nothing else");

enum class Outcome : std::uint8_t {
    Complete,    // every statistic computed
    EqualCells,  // stopped at the equal-cells gate (all four counts equal)
    Refused,     // an entry was empty, not a number, or negative: `message`
    Error,       // an arithmetic fault ended it: `message`; what came before stands
};
const char* OutcomeName(Outcome outcome);  // "complete", "equal_cells", "refused", "error"

const char* StageName(Stage stage);  // "entry_check", "parse", ... "done"

// The words the window shows instead of a number.
enum class Word : std::uint8_t { None, Invalid, NoOdds, Infinite, NotApplicable };
const char* WordText(Word word);  // "Invalid", "No Odds", "Infinite", "n/a"; "" for None

// One shown value: a number, a word, or nothing yet.
struct Value {
    enum class State : std::uint8_t { NotComputed, Number, Word };
    State state = State::NotComputed;
    Word word = Word::None;
    double number = kNotComputed;

    static Value Of(double v) { return {State::Number, Word::None, v}; }
    static Value Of(Word w) { return {State::Word, w, kNotComputed}; }
    bool IsNumber() const { return state == State::Number; }
    bool IsWord() const { return state == State::Word; }
    bool Computed() const { return state != State::NotComputed; }
};

// One statistic of the grids.
struct Statistic {
    Value shown;             // the value column as the window shows it
    Value shownProbability;  // the probability column, for rows with one
    // The statistic and its probability to double precision, where a data
    // consumer reads them, wherever the statistic is defined for the table,
    // whatever stage the window's computation reached: the upper chi-square
    // tail with one degree of freedom, the two-sided normal probability of
    // Yule's Q over its standard error, and d' and the r estimated from it
    // with the exact normal quantile (the window keeps its own
    // approximations). NaN when not computed or undefined (0/0), an
    // infinity when unbounded.
    double value = kNotComputed;
    double probability = kNotComputed;
};

// The values the statistics are worked out from, as stored (rounded to
// double); NaN until stored. The window's record keeps them.
struct WorkingValues {
    double rowTotal1 = kNotComputed, rowTotal2 = kNotComputed;  // A+B, C+D
    double colTotal1 = kNotComputed, colTotal2 = kNotComputed;  // A+C, B+D
    double n = kNotComputed;
    std::array<double, 4> expected{kNotComputed, kNotComputed, kNotComputed, kNotComputed};
    double selectionComplement = kNotComputed, chanceAccuracy = kNotComputed;
    double propA = kNotComputed, propRow1 = kNotComputed, propCol1 = kNotComputed;
    double propRow2 = kNotComputed, propCol2 = kNotComputed;
    double bennettMean = kNotComputed, phiChiSq = kNotComputed;
    double yuleQStdErr = kNotComputed, yuleQZ = kNotComputed;
    double hitProp = kNotComputed, falseAlarmProp = kNotComputed, zHit = kNotComputed, zFalseAlarm = kNotComputed;
    std::optional<bool> likelihoodRatioInvalid;  // a zero count: no likelihood ratio
    std::optional<bool> expectedLow;             // the check of the expected frequencies ran
};

// What a computation works out. A front end that writes only some numbers
// needs less: the interval section and its exact tests cost more than the
// rest, the data values (accurate probabilities, d' from the exact quantile)
// are of no use to the window, and the window's own approximations of the
// probabilities are of no use to data.
struct ComputeOptions {
    bool intervals = true;
    bool dataValues = true;    // Statistic::value and probability
    // The grid rows whose data values (and probabilities) are worked out.
    std::uint32_t dataRows = kEveryGridRow;
    bool windowValues = true;  // the probability column as the window shows it
    IntervalOptions interval;  // level, proportion method, the costly rows
};

// The margins and N, each with the window's caption, the data's key and its
// place in TableResult::margins, in the order every output lists them.
struct MarginInfo {
    const char* text;
    const char* key;
    std::size_t index;
};
inline constexpr std::array<MarginInfo, 5> kMargins = {{{"A+B", "a_plus_b", 2},
                                                        {"C+D", "c_plus_d", 3},
                                                        {"A+C", "a_plus_c", 0},
                                                        {"B+D", "b_plus_d", 1},
                                                        {"N", "n", 4}}};

struct TableResult {
    std::array<std::string, 4> input;  // the count texts as given (those read)
    // The counts as read (NaN for one not read), and the margins A+C, B+D,
    // A+B, C+D and N as the window shows them (in extended precision, from
    // the counts as read, before the negative check).
    std::array<double, 4> counts{kNotComputed, kNotComputed, kNotComputed, kNotComputed};
    std::array<long double, 5> margins{};
    bool marginsShown = false;

    Outcome outcome = Outcome::Complete;
    Stage stage = Stage::Done;  // where it stopped
    std::string message;        // the warning or error text, without a full stop
    int refusedCell = -1;       // the count (0 to 3 for A to D) a refusal is about
    FloatFault fault = FloatFault::InvalidOperation;  // when the outcome is Error

    std::array<Statistic, kGridRowCount> statistics;
    std::uint32_t dataRows = 0;  // the rows whose data values were worked out (ComputeOptions::dataRows)
    WorkingValues working;
    // Warnings: every zero count, and an expected frequency below 3 (known
    // once the expected frequencies are).
    std::array<bool, 4> zeroCells{};
    std::optional<bool> expectedBelow3;

    std::optional<IntervalSection> intervals;  // once the counts are accepted

    // Whether stage `s` ran to its end.
    bool Completed(Stage s) const { return stage > s; }
    // Past the negative check: the counts are the table's.
    bool CountsAccepted() const { return Completed(Stage::NegativeCheck); }
    const Statistic& operator[](std::size_t gridIndex) const { return statistics[gridIndex]; }
};

// The word the data give beside a grid statistic whose value is not a
// number: the window's word where the window shows one, "Infinite" for an
// unbounded value, "n/a" for an undefined one; None where the value is a
// number or was not computed.
Word DataWord(const TableResult& r, std::size_t gridIndex);

// Reads count A, B, C or D (0 to 3) as typed, when the computation needs it.
using CountReader = std::function<std::string(int cell)>;

// Computes one table whose counts `read` gives, with the entry rules and
// arithmetic of the window.
TableResult ComputeTable(const CountReader& read, const ComputeOptions& options = {});
TableResult ComputeTable(const std::array<std::string, 4>& counts, const ComputeOptions& options = {});
// The same into `out`, whose room is reused (a batch computes millions).
void ComputeTable(TableResult& out, const std::array<std::string, 4>& counts, const ComputeOptions& options);

// Whether a chi-square tail is evaluated for a statistic: at most 1e-4 the
// window takes the probability to be 1 without evaluating it.
bool TailEvaluated(double statistic);

// The approximate standard normal deviate whose lower-tail probability is p,
// 0 < p < 1 (the rational approximation 26.2.22 of Abramowitz and Stegun,
// absolute error below 3e-3). InverseNormal(0.5) is about 3.4e-6, not 0.
double InverseNormal(double p);

}  // namespace quorvane
