#pragma once

#include <array>
#include <cstdint>
#include <limits>


namespace quorvane {

// Interval estimates and exact tests of one 2x2 table: the accuracy
// proportions with Wilson score intervals, likelihood ratios and the odds and
// risk ratios with log-scale intervals, kappa with its large-sample interval,
// three point measures, and Fisher's exact test (two-sided and mid-p) and
// McNemar's exact test.

enum class IntervalKind : std::uint8_t {
    Proportion,  // x of n, Wilson score interval
    Ratio,       // log-scale interval; 0.5 added to every count when one is zero
    Kappa,       // estimate +- z SE, clipped to [-1, 1]
    Point,       // no interval
    PValue,      // an exact test's probability
};

// What the program shows for one row, wherever it shows it (the interval
// window, the report, the command line): one table of data.
struct IntervalRowInfo {
    const char* key;     // field name for scripts
    const char* label;   // with the trailing blank of the other grids
    IntervalKind kind;
    int width;           // FixedText width and decimals
    int decimals;
    const char* method;  // the Method column; "" for none
    int group;           // rows of one group stand together (0..3)
};

inline constexpr int kIntervalRowCount = 17;

// clang-format off
inline constexpr std::array<IntervalRowInfo, kIntervalRowCount> kIntervalRows = {{
    {"sensitivity", "Sensitivity (TPR) ",                 IntervalKind::Proportion, 6, 4, "Wilson score", 0},
    {"specificity", "Specificity (TNR) ",                 IntervalKind::Proportion, 6, 4, "Wilson score", 0},
    {"ppv",         "Positive Predictive Value (PPV) ",   IntervalKind::Proportion, 6, 4, "Wilson score", 0},
    {"npv",         "Negative Predictive Value (NPV) ",   IntervalKind::Proportion, 6, 4, "Wilson score", 0},
    {"accuracy",    "Overall Accuracy ",                  IntervalKind::Proportion, 6, 4, "Wilson score", 0},
    {"prevalence",  "Prevalence (Base Rate) ",            IntervalKind::Proportion, 6, 4, "Wilson score", 0},
    {"lr_pos",      "Positive Likelihood Ratio (LR+) ",   IntervalKind::Ratio,      8, 4, "Log method (Simel)", 1},
    {"lr_neg",      "Negative Likelihood Ratio (LR-) ",   IntervalKind::Ratio,      8, 4, "Log method (Simel)", 1},
    {"dor",         "Diagnostic Odds Ratio ",             IntervalKind::Ratio,      8, 4, "Woolf (logit)", 1},
    {"rr",          "Relative Risk ",                     IntervalKind::Ratio,      8, 4, "Katz (log)", 1},
    {"kappa",       "Cohen's Kappa ",                     IntervalKind::Kappa,      8, 4, "Fleiss-Cohen-Everitt SE", 2},
    {"youden_j",    "Youden's J ",                        IntervalKind::Point,      8, 4, "", 2},
    {"f1",          "F1 Score ",                          IntervalKind::Point,      8, 4, "", 2},
    {"mcc",         "Matthews Correlation (= Phi) ",      IntervalKind::Point,      8, 4, "", 2},
    {"fisher_p",    "Fisher's Exact Test ",               IntervalKind::PValue,     9, 7, "two-sided", 3},
    {"fisher_midp", "Fisher's Exact Test (mid-p) ",       IntervalKind::PValue,     9, 7, "doubled one-sided mid-p", 3},
    {"mcnemar_p",   "McNemar's Test (B vs C) ",           IntervalKind::PValue,     9, 7, "exact binomial, two-sided", 3},
}};
// clang-format on

// Why a row's method reads other than its table entry says.
enum class MethodNote : std::uint8_t {
    None,
    HalfAdded,         // a ratio row: 0.5 added to every count (a count is zero)
    NeedsWholeCounts,  // an exact test with a fractional count: n/a
    TooLarge,          // an exact test with N above 2147483647: n/a
    EvaluationFailed,  // an exact test whose evaluation failed: n/a
};

// One row's values: a number; NaN where the window shows "n/a" (or, for the
// limits of a row without an interval, nothing); an infinity where it shows
// "Infinite".
struct IntervalRow {
    double estimate = std::numeric_limits<double>::quiet_NaN();
    double lower = std::numeric_limits<double>::quiet_NaN();
    double upper = std::numeric_limits<double>::quiet_NaN();
    MethodNote note = MethodNote::None;
};

struct IntervalSection {
    std::array<IntervalRow, kIntervalRowCount> rows;
    bool halfAdded = false;  // 0.5 was added to every count for the ratio intervals
};

// Whether a row has limits (the point measures and p-values have none).
inline bool HasInterval(const IntervalRowInfo& info) {
    return info.kind == IntervalKind::Proportion || info.kind == IntervalKind::Ratio ||
           info.kind == IntervalKind::Kappa;
}

// The 97.5 % point of the standard normal distribution.
inline constexpr double kZ975 = 1.959963984540054;

// Every row for the counts A, B, C, D (each >= 0, finite), into `out`, which
// it overwrites wholly. Pure: reads and writes nothing else and raises no
// floating-point fault; a result that is not finite is a word instead. With
// `exactTests` false the three exact tests are left n/a (they cost more than
// the rest together): for front ends that do not show them.
void ComputeIntervals(IntervalSection& out, double A, double B, double C, double D, bool exactTests = true);
IntervalSection ComputeIntervals(double A, double B, double C, double D);

// Fisher's exact test of a table with whole counts: the two-sided p (the
// probability of every table with the same margins at most as probable as
// this one), the doubled one-sided mid-p, and the two one-sided p-values
// P(X <= A) and P(X >= A) of A's hypergeometric law given the margins.
struct FisherResult {
    double p, midP;
    double less = 1, greater = 1;
};
FisherResult FisherExact(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d);

// McNemar's exact test: twice the smaller binomial tail of b against b + c
// with probability one half, at most 1.
double McNemarExact(std::uint64_t b, std::uint64_t c);
// The p-value from the smaller tail as the incomplete beta gave it; NaN (shown
// "n/a") when the evaluation failed.
double McNemarFromTail(double tail);

}  // namespace quorvane
