// The computation's result for the tables that reach each special path: how
// it ended and where, the state of every statistic (a number, which word, or
// not computed) and of every probability, the warnings, and that a data value
// is there exactly where a number is.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/TableResult.h"

namespace quorvane::testing {
namespace {

// The state of a value as one character: N a number, - not computed, or the
// word: I "Invalid", O "No Odds", F "Infinite", a "n/a".
char StateOf(const Value& v) {
    switch (v.state) {
        case Value::State::NotComputed: return '-';
        case Value::State::Number: return 'N';
        case Value::State::Word: break;
    }
    switch (v.word) {
        case Word::Invalid: return 'I';
        case Word::NoOdds: return 'O';
        case Word::Infinite: return 'F';
        case Word::NotApplicable: return 'a';
        case Word::None: break;
    }
    return '?';
}

// The states of the grid rows by key: the state most rows have, and the rows
// that differ. A new row needs an entry only where it differs.
struct States {
    char most;
    std::vector<std::pair<std::string_view, char>> except = {};

    char Of(std::string_view key) const {
        for (const auto& [k, state] : except) {
            if (k == key) return state;
        }
        return most;
    }
};

struct ResultCase {
    const char* name;
    std::array<std::string, 4> counts;
    Outcome outcome;
    Stage stage;
    States statistics;
    States probabilities;  // of the rows with a probability column
    const char* zeroCells;      // "ABCD" order, '1' for a zero count; "" when the counts were not accepted
    int expectedBelow3;         // -1 not known, else 0 or 1
    bool intervals;
    bool halfAdded;
    // The data values, wherever the statistic is defined whatever stage the
    // window reached: N a number, else the word the data give (the window's,
    // or F for an unbounded value, a for an undefined one), - not computed;
    // then the four data probabilities: N a number, - none.
    States data;
    States dataProbabilities;
};

void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

class ResultTest : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ResultTest, EveryRowHasItsState) {
    const ResultCase& c = GetParam();
    const TableResult r = ComputeTable(c.counts);
    EXPECT_EQ(OutcomeName(r.outcome), std::string(OutcomeName(c.outcome)));
    EXPECT_EQ(StageName(r.stage), std::string(StageName(c.stage)));
    for (const auto& states : {c.statistics, c.probabilities, c.data, c.dataProbabilities}) {
        for (const auto& [key, state] : states.except) {
            EXPECT_TRUE(std::any_of(kGridRows.begin(), kGridRows.end(), [&](const auto& g) { return key == g.key; }))
                << "no grid row " << key;
        }
    }
    for (std::size_t i = 0; i < kGridRows.size(); ++i) {
        const Statistic& s = r[i];
        const char* key = kGridRows[i].key;
        EXPECT_EQ(StateOf(s.shown), c.statistics.Of(key)) << key;
        if (kGridRows[i].probability != ProbabilityRule::None) {
            EXPECT_EQ(StateOf(s.shownProbability), c.probabilities.Of(key)) << key << " probability";
        }
        // Where the window shows a number, the data have one.
        if (s.shown.IsNumber()) {
            EXPECT_TRUE(std::isfinite(s.value)) << kGridRows[i].key;
        }
        if (kGridRows[i].probability == ProbabilityRule::None) {
            EXPECT_FALSE(s.shownProbability.Computed()) << kGridRows[i].key;
        }
        const Word word = DataWord(r, i);
        EXPECT_EQ(std::isfinite(s.value) ? 'N' : word == Word::None ? '-' : StateOf(Value::Of(word)), c.data.Of(key))
            << key << " data";
        if (kGridRows[i].probability != ProbabilityRule::None) {
            EXPECT_EQ(std::isfinite(s.probability) ? 'N' : '-', c.dataProbabilities.Of(key)) << key << " data probability";
        }
    }

    std::string zero;
    if (r.CountsAccepted()) {
        for (bool z : r.zeroCells) zero += z ? '1' : '0';
    }
    EXPECT_EQ(zero, c.zeroCells);
    EXPECT_EQ(r.expectedBelow3 ? int(*r.expectedBelow3) : -1, c.expectedBelow3);
    EXPECT_EQ(r.intervals.has_value(), c.intervals);
    if (r.intervals) {
        EXPECT_EQ(r.intervals->halfAdded, c.halfAdded);
    }
    EXPECT_EQ(r.message.empty(), c.outcome == Outcome::Complete || c.outcome == Outcome::EqualCells);
}

constexpr auto kDone = Outcome::Complete;

INSTANTIATE_TEST_SUITE_P(
    Tables, ResultTest,
    ::testing::Values(
        ResultCase{"typical_10_5_3_12", {"10", "5", "3", "12"}, kDone, Stage::Done,
                   {'N'}, {'N'}, "0000", 0, true, false,
                   {'N'}, {'N'}},
        // Each zero cell: no likelihood ratio (its probability n/a), no odds on
        // its side, so no odds ratio or Yule's Q; C = 0 makes the relative
        // risk infinite.
        ResultCase{"zero_a_0_5_3_12", {"0", "5", "3", "12"}, kDone, Stage::Done,
                   {'N', {{"likelihood_ratio", 'I'}, {"yule_q", 'I'}, {"odds_predicted", 'O'}, {"odds_ratio", 'I'}}}, {'N', {{"likelihood_ratio", 'a'}, {"yule_q", 'I'}}}, "1000", 1, true, true,
                   {'N'}, {'N', {{"yule_q", '-'}}}},
        ResultCase{"zero_b_10_0_3_12", {"10", "0", "3", "12"}, kDone, Stage::Done,
                   {'N', {{"likelihood_ratio", 'I'}, {"yule_q", 'I'}, {"odds_predicted", 'O'}, {"odds_ratio", 'I'}}}, {'N', {{"likelihood_ratio", 'a'}, {"yule_q", 'I'}}}, "0100", 0, true, true,
                   {'N', {{"odds_predicted", 'O'}, {"odds_ratio", 'I'}}}, {'N', {{"yule_q", '-'}}}},
        ResultCase{"zero_c_10_5_0_12", {"10", "5", "0", "12"}, kDone, Stage::Done,
                   {'N', {{"likelihood_ratio", 'I'}, {"yule_q", 'I'}, {"odds_not_predicted", 'O'}, {"odds_ratio", 'I'}, {"relative_risk", 'F'}}}, {'N', {{"likelihood_ratio", 'a'}, {"yule_q", 'I'}}}, "0010", 0, true, true,
                   {'N', {{"odds_ratio", 'I'}, {"relative_risk", 'F'}}}, {'N', {{"yule_q", '-'}}}},
        ResultCase{"zero_d_10_5_3_0", {"10", "5", "3", "0"}, kDone, Stage::Done,
                   {'N', {{"likelihood_ratio", 'I'}, {"yule_q", 'I'}, {"odds_not_predicted", 'O'}, {"odds_ratio", 'I'}}}, {'N', {{"likelihood_ratio", 'a'}, {"yule_q", 'I'}}}, "0001", 1, true, true,
                   {'N', {{"odds_not_predicted", 'O'}}}, {'N', {{"yule_q", '-'}}}},
        ResultCase{"two_zeros_50_0_0_50", {"50", "0", "0", "50"}, kDone, Stage::Done,
                   {'N', {{"likelihood_ratio", 'I'}, {"yule_q", 'I'}, {"odds_predicted", 'O'}, {"odds_not_predicted", 'O'}, {"odds_ratio", 'I'}, {"relative_risk", 'F'}}}, {'N', {{"likelihood_ratio", 'a'}, {"yule_q", 'I'}}}, "0110", 0, true, true,
                   {'N', {{"odds_predicted", 'O'}, {"odds_ratio", 'I'}, {"relative_risk", 'F'}}}, {'N', {{"yule_q", '-'}}}},
        // A zero margin: the expected frequencies, then the Pearson chi-square
        // divides 0 by 0.
        ResultCase{"zero_margin_0_0_5_5", {"0", "0", "5", "5"}, Outcome::Error, Stage::ChiSquare,
                   {'-'}, {'-'}, "1100", 1, true, false,
                   {'N', {{"pearson_chi_square", 'a'}, {"likelihood_ratio", 'a'}, {"phi", 'a'}, {"phi_over_phi_max", 'a'}, {"yule_q", 'a'}, {"rioc", 'a'}, {"specificity_quality", 'a'}, {"ppv", 'a'}, {"odds_predicted", 'a'}, {"odds_ratio", 'a'}, {"relative_risk", 'a'}}}, {'-'}},
        // All equal: everything up to the gate, nothing after it.
        ResultCase{"all_equal_5_5_5_5", {"5", "5", "5", "5"}, Outcome::EqualCells, Stage::EqualCellsGate,
                   {'N', {{"yule_q", '-'}, {"d_prime", '-'}, {"estimated_r", '-'}, {"false_positive_rate", '-'}, {"false_negative_rate", '-'}, {"odds_predicted", '-'}, {"odds_not_predicted", '-'}, {"odds_ratio", '-'}, {"relative_risk", '-'}}}, {'-'}, "0000", 0, true, false,
                   {'N'}, {'N'}},
        ResultCase{"fractional_0.5_3_2_4", {"0.5", "3", "2", "4"}, kDone, Stage::Done,
                   {'N'}, {'N'}, "0000", 1, true, false,
                   {'N'}, {'N'}},
        // Refused: at the entries (nothing read into a number), or at the
        // negative check (the counts read, nothing computed).
        ResultCase{"refused_empty", {"10", "", "3", "12"}, Outcome::Refused, Stage::EntryCheck,
                   {'-'}, {'-'}, "", -1, false, false,
                   {'-'}, {'-'}},
        ResultCase{"refused_negative_-5_5_3_12", {"-5", "5", "3", "12"}, Outcome::Refused, Stage::NegativeCheck,
                   {'-'}, {'-'}, "", -1, false, false,
                   {'-'}, {'-'}},
        ResultCase{"fault_reading_1e400", {"1e400", "1", "1", "1"}, Outcome::Error, Stage::Parse,
                   {'-'}, {'-'}, "", -1, false, false,
                   {'-'}, {'-'}},
        ResultCase{"fault_all_zero", {"0", "0", "0", "0"}, Outcome::Error, Stage::ExpectedFrequencies,
                   {'-'}, {'-'}, "1111", -1, true, false,
                   {'a', {{"bennett_b", 'N'}}}, {'-'}},
        // Faults part-way: the margins so unequal that the improvement over
        // chance has no denominator; a count whose reciprocal leaves the
        // double range (the odds of the row not predicted overflow).
        ResultCase{"fault_in_coefficients_1e20_1_1_1", {"1e20", "1", "1", "1"}, Outcome::Error, Stage::Coefficients,
                   {'-', {{"pearson_chi_square", 'N'}, {"likelihood_ratio", 'N'}, {"prevalence", 'N'}, {"sensitivity", 'N'}, {"sensitivity_quality", 'N'}, {"specificity", 'N'}, {"specificity_quality", 'N'}, {"ppv", 'N'}, {"npv", 'N'}, {"selection_ratio", 'N'}, {"accuracy", 'N'}}}, {'-'}, "0000", 1, true, false,
                   {'N'}, {'N'}},
        ResultCase{"fault_in_odds_10_5_3_1e-310", {"10", "5", "3", "1e-310"}, Outcome::Error, Stage::OddsAndYuleQ,
                   {'N', {{"yule_q", '-'}, {"d_prime", '-'}, {"estimated_r", '-'}, {"false_positive_rate", '-'}, {"false_negative_rate", '-'}, {"odds_not_predicted", '-'}, {"odds_ratio", '-'}}}, {'N', {{"yule_q", '-'}}}, "0000", 1, true, false,
                   {'N', {{"odds_not_predicted", 'F'}}}, {'N'}}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (ch == '.' || ch == '-') ch = '_';
        }
        return name;
    });

// The window keeps its own approximations; the data values are the
// statistics to double precision: the chi-square tail, Yule's Q two-sided,
// and d' from the exact quantile (10, 5, 3, 12: 1.2777, where the window's
// rational approximation shows 1.2722).
TEST(Result, DataValuesAreTheStatisticsToDoublePrecision) {
    const TableResult r = ComputeTable({"10", "5", "3", "12"});
    const Statistic& pearson = r[GridIndex("pearson_chi_square")];
    EXPECT_NEAR(pearson.probability, std::erfc(std::sqrt(pearson.value / 2)), 1e-17);
    EXPECT_NEAR(pearson.shownProbability.number, pearson.probability, 1e-6) << "the window's series, to 1e-6";
    const Statistic& q = r[GridIndex("yule_q")];
    EXPECT_NEAR(q.probability, std::erfc(std::fabs(r.working.yuleQZ) / std::sqrt(2.0)), 1e-20);
    EXPECT_NEAR(q.shownProbability.number, q.probability, 1e-15) << "the window shows the same two-sided probability";
    const Statistic& d = r[GridIndex("d_prime")];
    EXPECT_NEAR(d.shown.number, 1.2722, 5e-5);
    EXPECT_NEAR(d.value, 1.2777110025052173, 1e-12);

    // Without association phi/phi-max is exactly 0 for data consumers; the
    // window's rounded proportions give it about -7e-18 (" -0.0000", and the
    // report's red rule reads that sign).
    const TableResult none = ComputeTable({"1", "4", "2", "8"});
    const Statistic& phiMax = none[GridIndex("phi_over_phi_max")];
    EXPECT_EQ(phiMax.value, 0);
    EXPECT_LT(phiMax.shown.number, 0);

    // Without the data values a numbers-only front end pays nothing for them.
    const TableResult plain = ComputeTable({"10", "5", "3", "12"}, ComputeOptions{.intervals = false, .dataValues = false, .windowValues = true, .interval = {}});
    EXPECT_TRUE(std::isnan(plain[GridIndex("pearson_chi_square")].probability));
    EXPECT_TRUE(std::isnan(plain[GridIndex("d_prime")].value));
    EXPECT_EQ(plain[GridIndex("d_prime")].shown.number, d.shown.number);
    EXPECT_FALSE(plain.intervals.has_value());
}

// Yule's Q probability is the two-sided normal probability of Q / SE(Q) in
// the window too: about 1 without association (the window once showed a
// halved series, 0.17 at Q = 0), and small only for a strong one.
TEST(Result, YuleQProbabilityIsTwoSided) {
    struct Case {
        std::array<std::string, 4> counts;
        double p;  // 2 (1 - Phi(|Q| / SE)), worked out with 50 digits
    };
    for (const Case& c : {Case{{"100", "99", "99", "100"}, 0.92014007975216374},
                          Case{{"536870912", "536870912", "536870912", "536870911"}, 0.99998278230029608},
                          Case{{"10", "5", "3", "12"}, 3.3006137101903006e-6}}) {
        const TableResult r = ComputeTable(c.counts);
        const Statistic& q = r[GridIndex("yule_q")];
        // (The window's z comes from its stored Q: good to about 1e-12 here.)
        EXPECT_NEAR(q.shownProbability.number, c.p, 1e-10 * c.p) << c.counts[0];
        EXPECT_NEAR(q.probability, c.p, 1e-13 * c.p) << c.counts[0];
    }
}

// The data values against 50-digit references where the textbook forms
// cancel: kappa and G^2 near no association, and N near 1e9.
TEST(Result, DataValuesKeepTheirDigitsWhereTheTextbookFormsCancel) {
    struct Case {
        std::array<std::string, 4> counts;
        double g2, g2P, kappa, chiSquare;
    };
    for (const Case& c : {Case{{"27", "56", "14", "29"}, 1.0129797013290959e-05, 0.99746054980484500,
                               -0.00022680880018144704, 1.0130274526419716e-05},
                          Case{{"5", "1000", "20", "999998975"}, 113.11006594056541, 2.0412326001687206e-26,
                               0.0097086895513219902, 995015.90051336808},
                          Case{{"30", "40", "20", "2000000000"}, 978.00463984166034, 1.0847196111814347e-214,
                               0.49999998541666690, 514285708.28571384}}) {
        SCOPED_TRACE(c.counts[0] + " " + c.counts[1] + " " + c.counts[2] + " " + c.counts[3]);
        const TableResult r = ComputeTable(c.counts);
        // (A tail's relative error is its statistic's times about half the
        // statistic: 1e-13 for these.)
        const auto close = [](double actual, double expected, double relative, const char* what) {
            EXPECT_LE(std::fabs(actual - expected), relative * std::fabs(expected)) << what << " " << actual;
        };
        close(r[GridIndex("likelihood_ratio")].value, c.g2, 4e-15, "G2");
        close(r[GridIndex("likelihood_ratio")].probability, c.g2P, 1e-13, "G2 p");
        close(r[GridIndex("kappa")].value, c.kappa, 4e-15, "kappa");
        close(r[GridIndex("pearson_chi_square")].value, c.chiSquare, 4e-15, "chi-square");
        // One value for a statistic that the interval section reports too.
        EXPECT_EQ(r[GridIndex("kappa")].value, r.intervals->rows[IntervalIndex("kappa")].estimate);
        EXPECT_EQ(r[GridIndex("phi")].value, r.intervals->rows[IntervalIndex("mcc")].estimate);
        EXPECT_EQ(r[GridIndex("sensitivity")].value, r.intervals->rows[IntervalIndex("sensitivity")].estimate);
        EXPECT_EQ(r[GridIndex("odds_ratio")].value, r.intervals->rows[IntervalIndex("dor")].estimate);
        EXPECT_EQ(r[GridIndex("relative_risk")].value, r.intervals->rows[IntervalIndex("rr")].estimate);
    }
}

// A table whose rows are proportional, with fractional counts: its
// likelihood ratio is 0, and rounding leaves about -4e-17 where the
// statistic cannot be negative. Neither the window nor the data pass that
// on, and its probability is 1 (the tail of a negative statistic is no
// probability at all).
TEST(Result, ANonNegativeStatisticIsNeverNegative) {
    for (const auto& counts : {std::array<std::string, 4>{"0.2", "0.4", "0.3", "0.6"},
                               std::array<std::string, 4>{"0.3", "0.6", "0.1", "0.2"}}) {
        const TableResult r = ComputeTable(counts);
        EXPECT_EQ(r.outcome, Outcome::Complete) << r.message;
        for (const std::size_t i : {GridIndex("pearson_chi_square"), GridIndex("likelihood_ratio")}) {
            EXPECT_GE(r[i].shown.number, 0) << kGridRows[i].key;
            EXPECT_GE(r[i].value, 0) << kGridRows[i].key;
            EXPECT_NEAR(r[i].probability, 1, 1e-6) << kGridRows[i].key;
        }
    }
}

}  // namespace
}  // namespace quorvane::testing
