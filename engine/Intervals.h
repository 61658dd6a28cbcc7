#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>


namespace quorvane {

// Interval estimates and exact tests of one 2x2 table, at a confidence level
// from 50 % to 99.9 %: the accuracy proportions with Wilson score or
// Clopper-Pearson intervals, likelihood ratios and the odds and risk ratios
// with log-scale intervals, kappa with its large-sample interval, three point
// measures, Fisher's exact test (two-sided, mid-p and one-sided) and
// McNemar's exact test; the risk difference (Newcombe), the number needed to
// treat (Altman) and the attributable fraction; Yates' chi-square; and the
// conditional maximum-likelihood odds ratio with its exact and mid-p
// intervals; and the predictive values at a prevalence the user gives, with
// logit intervals.

enum class IntervalKind : std::uint8_t {
    Proportion,   // x of n: Wilson score or Clopper-Pearson interval
    Ratio,        // log-scale interval; 0.5 added to every count when one is zero
    Kappa,        // estimate +- z SE, clipped to [-1, 1]
    Point,        // no interval
    PValue,       // a test's probability
    Difference,   // a difference of two proportions (a linear scale around 0)
    Derived,      // limits from another row's interval (NNT, attributable fraction)
    ExactRatio,   // conditional maximum-likelihood odds ratio with an exact interval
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
    int group;           // rows of one group stand together (0..7)
};

inline constexpr int kIntervalRowCount = 29;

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
    {"risk_difference",       "Risk Difference (A/(A+B) - C/(C+D)) ", IntervalKind::Difference, 8, 4, "Newcombe hybrid score", 4},
    {"nnt",                   "Number Needed to Treat (1/RD) ",       IntervalKind::Derived,    8, 4, "Altman (1/RD limits)", 4},
    {"attributable_fraction", "Attributable Fraction (Exposed) ",     IntervalKind::Derived,    8, 4, "from the Katz RR interval", 4},
    {"yates_chi_square",      "Yates Chi-Square ",                    IntervalKind::Point,      8, 4, "", 5},
    {"yates_p",               "Yates Chi-Square p ",                  IntervalKind::PValue,     9, 7, "chi-square, 1 df", 5},
    {"fisher_p_greater",      "Fisher's Exact Test (OR > 1) ",        IntervalKind::PValue,     9, 7, "one-sided", 5},
    {"fisher_p_less",         "Fisher's Exact Test (OR < 1) ",        IntervalKind::PValue,     9, 7, "one-sided", 5},
    {"odds_ratio_cmle",       "Odds Ratio (conditional MLE) ",        IntervalKind::ExactRatio, 8, 4, "conditional MLE, exact", 6},
    {"odds_ratio_midp",       "Odds Ratio (mid-p exact interval) ",   IntervalKind::ExactRatio, 8, 4, "mid-p exact", 6},
    {"ppv_at_prevalence",     "PPV at Prevalence (Post-test +) ",     IntervalKind::Proportion, 6, 4, "logit (Mercaldo)", 7},
    {"npv_at_prevalence",     "NPV at Prevalence ",                   IntervalKind::Proportion, 6, 4, "logit (Mercaldo)", 7},
    {"post_test_negative",    "Post-test Probability, Negative ",     IntervalKind::Proportion, 6, 4, "logit (Mercaldo)", 7},
}};
// clang-format on

// The groups follow one another in the table's order, numbered from 0 without
// gaps: a row placed out of its group does not compile.
consteval bool GroupsAreInOrder() {
    for (std::size_t i = 1; i < kIntervalRows.size(); ++i) {
        const int step = kIntervalRows[i].group - kIntervalRows[i - 1].group;
        if (step != 0 && step != 1) return false;
    }
    return kIntervalRows[0].group == 0;
}
static_assert(GroupsAreInOrder(), "interval rows stand in their groups, in order");
inline constexpr int kIntervalGroups = kIntervalRows.back().group + 1;

// The position of a row in kIntervalRows, by key; a key not in the table
// does not compile.
consteval std::size_t IntervalIndex(std::string_view key) {
    for (std::size_t i = 0; i < kIntervalRows.size(); ++i) {
        if (std::string_view(kIntervalRows[i].key) == key) return i;
    }
    throw "no interval row has this key";
}

// Why a row's method reads other than its table entry says.
enum class MethodNote : std::uint8_t {
    None,
    HalfAdded,          // a ratio row: 0.5 added to every count (a count is zero)
    NeedsWholeCounts,   // an exact method with a fractional count: n/a
    TooLarge,           // an exact test with N above 2147483647: n/a
    PairTooLarge,       // McNemar's test with B + C above 2147483647: n/a
    CountTooLarge,      // Clopper-Pearson with n above 2147483647: n/a
    EvaluationFailed,   // an exact test whose evaluation failed: n/a
    ClopperPearson,     // a proportion row with Clopper-Pearson limits
    IncludesInfinity,   // the number needed to treat when the RD interval holds 0
    NotComputed,        // a row the caller left out (the command line's batch without --exact-or)
    AdjustedLogit,      // a predictive value at a prevalence with a count of 0: the adjusted logit interval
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

enum class ProportionMethod : std::uint8_t { Wilson, ClopperPearson };

// The confidence level in tenths of a per cent (500 to 999: 50 % to 99.9 %).
inline constexpr int kDefaultLevelTenths = 950;
inline constexpr int kLowestLevelTenths = 500;
inline constexpr int kHighestLevelTenths = 999;

// A level as typed: "95", "99.9", "97.5 %" (blanks and a per-cent sign
// allowed, at most one decimal, 50 to 99.9); nothing for anything else.
std::optional<int> ParseLevel(std::string_view text);
// "95", "97.5", "99.9".
std::string LevelText(int tenths);
// The prevalence the predictive values at prevalence are worked out for, in
// hundredths of a per cent (1 to 9999: 0.01 % to 99.99 %), or the study's own
// (the table's (A+C)/N).
inline constexpr int kStudyPrevalence = 0;
inline constexpr int kLowestPrevalence = 1;
inline constexpr int kHighestPrevalence = 9999;
// A prevalence as typed: "study" (any case) or a per cent with at most two
// decimals ("10", "0.05 %"); nothing for anything else.
std::optional<int> ParsePrevalence(std::string_view text);
// "study", "10", "0.05".
std::string PrevalenceText(int hundredths);
// "wilson" or "clopper-pearson" as the command line names them.
const char* ProportionMethodKey(ProportionMethod method);
// "Wilson score" or "Clopper-Pearson exact".
const char* ProportionMethodText(ProportionMethod method);

// Rows of the section as a set: bit i for row i.
static_assert(kIntervalRowCount < 32, "one bit per row");
constexpr std::uint32_t IntervalRowBit(std::size_t row) { return std::uint32_t{1} << row; }
inline constexpr std::uint32_t kEveryIntervalRow = (std::uint32_t{1} << kIntervalRowCount) - 1;
// The rows that cost the most: the two conditional odds ratios.
inline constexpr std::uint32_t kConditionalOddsRatioRows =
    IntervalRowBit(IntervalIndex("odds_ratio_cmle")) | IntervalRowBit(IntervalIndex("odds_ratio_midp"));

// What a section is computed with.
struct IntervalOptions {
    int levelTenths = kDefaultLevelTenths;
    ProportionMethod proportions = ProportionMethod::Wilson;
    int prevalence = kStudyPrevalence;  // for the predictive values at prevalence
    // The rows to compute; the others are left empty with the note
    // NotComputed, for front ends that do not show them (the exact tests and
    // the conditional odds ratios cost more than the rest together).
    std::uint32_t rows = kEveryIntervalRow;
};

struct IntervalSection {
    std::array<IntervalRow, kIntervalRowCount> rows;
    bool halfAdded = false;  // 0.5 was added to every count for the ratio intervals
    int levelTenths = kDefaultLevelTenths;
    ProportionMethod proportions = ProportionMethod::Wilson;
    int prevalence = kStudyPrevalence;
};

// Whether a row has limits (the point measures and p-values have none).
inline bool HasInterval(const IntervalRowInfo& info) {
    return info.kind != IntervalKind::Point && info.kind != IntervalKind::PValue;
}

// The normal point z = Phi^-1(1 - alpha/2) of a level, alpha = 1 - level.
long double NormalPoint(int levelTenths);

// Every row for the counts A, B, C, D (each >= 0, finite), into `out`, which
// it overwrites wholly. Pure: reads and writes nothing else and raises no
// floating-point fault; a result that is not finite is a word instead.
// Rows left out of options.rows are n/a with the note NotComputed.
void ComputeIntervals(IntervalSection& out, double A, double B, double C, double D,
                      const IntervalOptions& options = {});
IntervalSection ComputeIntervals(double A, double B, double C, double D, const IntervalOptions& options = {});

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

// The conditional maximum-likelihood odds ratio of a table with whole counts
// (the odds ratio whose noncentral hypergeometric law of A, given the
// margins, has mean A), with the exact interval (each limit leaves
// `halfAlpha` in its tail, P(X >= A) at the lower, P(X <= A) at the upper)
// and the mid-p interval (P(X > A) + P(X = A)/2 and P(X < A) + P(X = A)/2).
// 0 or an infinity at the ends of A's support; all NaN when the support is a
// single point (a zero margin).
struct ConditionalOddsRatio {
    double estimate, lower, upper, midLower, midUpper;
};
ConditionalOddsRatio ConditionalOddsRatioOf(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d,
                                            long double halfAlpha);

}  // namespace quorvane
