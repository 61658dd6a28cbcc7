// The computation's result for the tables that reach each special path: how
// it ended and where, the state of every statistic (a number, which word, or
// not computed) and of every probability, the warnings, and that a data value
// is there exactly where a number is.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/TableResult.h"

namespace quorvane::testing {
namespace {

// One character per row of kGridRows, in its order (the 14 coefficient rows,
// then the 14 decision rows): N a number, - not computed, or the word: I
// "Invalid", O "No Odds", F "Infinite", a "n/a". The probabilities are those
// of the Pearson chi-square, the likelihood ratio, phi and Yule's Q.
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

struct ResultCase {
    const char* name;
    std::array<std::string, 4> counts;
    Outcome outcome;
    Stage stage;
    const char* statistics;     // 28 states
    const char* probabilities;  // 4 states
    const char* zeroCells;      // "ABCD" order, '1' for a zero count; "" when the counts were not accepted
    int expectedBelow3;         // -1 not known, else 0 or 1
    bool intervals;
    bool halfAdded;
};

void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

class ResultTest : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ResultTest, EveryRowHasItsState) {
    const ResultCase& c = GetParam();
    const TableResult r = ComputeTable(c.counts);
    EXPECT_EQ(OutcomeName(r.outcome), std::string(OutcomeName(c.outcome)));
    EXPECT_EQ(StageName(r.stage), std::string(StageName(c.stage)));
    std::string statistics, probabilities;
    for (std::size_t i = 0; i < kGridRows.size(); ++i) {
        const Statistic& s = r[i];
        statistics += StateOf(s.shown);
        if (kGridRows[i].probability != ProbabilityRule::None) probabilities += StateOf(s.shownProbability);
        // A data value stands exactly where the window shows a number.
        EXPECT_EQ(std::isfinite(s.value), s.shown.IsNumber()) << kGridRows[i].key;
        if (kGridRows[i].probability != ProbabilityRule::None) {
            EXPECT_EQ(std::isfinite(s.probability), s.shownProbability.IsNumber()) << kGridRows[i].key;
        } else {
            EXPECT_FALSE(s.shownProbability.Computed()) << kGridRows[i].key;
        }
    }
    EXPECT_EQ(statistics, c.statistics);
    EXPECT_EQ(probabilities, c.probabilities);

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
                   "NNNNNNNNNNNNNNNNNNNNNNNNNNNN", "NNNN", "0000", 0, true, false},
        // Each zero cell: no likelihood ratio (its probability n/a), no odds on
        // its side, so no odds ratio or Yule's Q; C = 0 makes the relative
        // risk infinite.
        ResultCase{"zero_a_0_5_3_12", {"0", "5", "3", "12"}, kDone, Stage::Done,
                   "NINNINNNNNNNNNNNNNNNNNNNONIN", "NaNI", "1000", 1, true, true},
        ResultCase{"zero_b_10_0_3_12", {"10", "0", "3", "12"}, kDone, Stage::Done,
                   "NINNINNNNNNNNNNNNNNNNNNNONIN", "NaNI", "0100", 0, true, true},
        ResultCase{"zero_c_10_5_0_12", {"10", "5", "0", "12"}, kDone, Stage::Done,
                   "NINNINNNNNNNNNNNNNNNNNNNNOIF", "NaNI", "0010", 0, true, true},
        ResultCase{"zero_d_10_5_3_0", {"10", "5", "3", "0"}, kDone, Stage::Done,
                   "NINNINNNNNNNNNNNNNNNNNNNNOIN", "NaNI", "0001", 1, true, true},
        ResultCase{"two_zeros_50_0_0_50", {"50", "0", "0", "50"}, kDone, Stage::Done,
                   "NINNINNNNNNNNNNNNNNNNNNNOOIF", "NaNI", "0110", 0, true, true},
        // A zero margin: the expected frequencies, then the Pearson chi-square
        // divides 0 by 0.
        ResultCase{"zero_margin_0_0_5_5", {"0", "0", "5", "5"}, Outcome::Error, Stage::ChiSquare,
                   "----------------------------", "----", "1100", 1, true, false},
        // All equal: everything up to the gate, nothing after it.
        ResultCase{"all_equal_5_5_5_5", {"5", "5", "5", "5"}, Outcome::EqualCells, Stage::EqualCellsGate,
                   "NNNN-NNNN--NNNNNNNNNNN------", "----", "0000", 0, true, false},
        ResultCase{"fractional_0.5_3_2_4", {"0.5", "3", "2", "4"}, kDone, Stage::Done,
                   "NNNNNNNNNNNNNNNNNNNNNNNNNNNN", "NNNN", "0000", 1, true, false},
        // Refused: at the entries (nothing read into a number), or at the
        // negative check (the counts read, nothing computed).
        ResultCase{"refused_empty", {"10", "", "3", "12"}, Outcome::Refused, Stage::EntryCheck,
                   "----------------------------", "----", "", -1, false, false},
        ResultCase{"refused_negative_-5_5_3_12", {"-5", "5", "3", "12"}, Outcome::Refused, Stage::NegativeCheck,
                   "----------------------------", "----", "", -1, false, false},
        ResultCase{"fault_reading_1e400", {"1e400", "1", "1", "1"}, Outcome::Error, Stage::Parse,
                   "----------------------------", "----", "", -1, false, false},
        ResultCase{"fault_all_zero", {"0", "0", "0", "0"}, Outcome::Error, Stage::ExpectedFrequencies,
                   "----------------------------", "----", "1111", -1, true, false},
        // Faults part-way: the margins so unequal that the improvement over
        // chance has no denominator; a count whose reciprocal leaves the
        // double range (the odds of the row not predicted overflow).
        ResultCase{"fault_in_coefficients_1e20_1_1_1", {"1e20", "1", "1", "1"}, Outcome::Error, Stage::Coefficients,
                   "NN---------N--NNNNNNNN------", "----", "0000", 1, true, false},
        ResultCase{"fault_in_odds_10_5_3_1e-310", {"10", "5", "3", "1e-310"}, Outcome::Error, Stage::OddsAndYuleQ,
                   "NNNN-NNNN--NNNNNNNNNNN--N--N", "NNN-", "0000", 1, true, false}),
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
    EXPECT_NE(q.probability, q.shownProbability.number) << "the window's is halved, the data's two-sided";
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

}  // namespace
}  // namespace quorvane::testing
