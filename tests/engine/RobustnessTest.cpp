// No table ends a run: the computation of any table ends in bounded time,
// throws nothing, and gives for every data value a number, or a word, or
// nothing with the reason (the counts refused or not read). Tables that
// once ended the program or never finished are among the cases.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "TestNames.h"
#include "engine/TableResult.h"

namespace quorvane::testing {
namespace {

std::string Text(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// What must hold of any result: checked for every generated table.
void ExpectSound(const TableResult& r, const ComputeOptions& o, const std::string& table) {
    ASSERT_NE(r.message.rfind("The computation failed", 0), 0u) << table << ": " << r.message;
    if (!r.CountsAccepted()) return;
    for (std::size_t i = 0; i < kGridRows.size(); ++i) {
        const Statistic& s = r[i];
        if (o.dataValues) {
            EXPECT_TRUE(std::isfinite(s.value) || DataWord(r, i) != Word::None)
                << table << " " << kGridRows[i].key;
        }
        EXPECT_TRUE(std::isnan(s.probability) || (s.probability >= 0 && s.probability <= 1))
            << table << " " << kGridRows[i].key << " p " << s.probability;
        if (s.shownProbability.IsNumber()) {
            EXPECT_TRUE(s.shownProbability.number >= 0 && s.shownProbability.number <= 1)
                << table << " " << kGridRows[i].key << " " << s.shownProbability.number;
        }
    }
    for (const std::size_t i : {GridIndex("pearson_chi_square"), GridIndex("likelihood_ratio")}) {
        EXPECT_FALSE(r[i].value < 0) << table << " " << kGridRows[i].key << " " << r[i].value;
        EXPECT_FALSE(r[i].shown.IsNumber() && r[i].shown.number < 0)
            << table << " " << kGridRows[i].key;
    }
    if (!r.intervals) return;
    for (std::size_t i = 0; i < kIntervalRows.size(); ++i) {
        const IntervalRow& row = r.intervals->rows[i];
        if (kIntervalRows[i].kind == IntervalKind::PValue) {
            EXPECT_TRUE(std::isnan(row.estimate) || (row.estimate >= 0 && row.estimate <= 1))
                << table << " " << kIntervalRows[i].key << " " << row.estimate;
        }
        if (kIntervalRows[i].kind == IntervalKind::Proportion && std::isfinite(row.lower)) {
            EXPECT_TRUE(row.lower >= 0 && row.lower <= row.upper && row.upper <= 1)
                << table << " " << kIntervalRows[i].key;
        }
    }
}

// About 100,000 tables of every kind: small counts with zeros, large and
// lopsided counts, rows proportional with fractional counts (their chi-square
// statistics are 0 up to rounding), and counts near the ends of the double
// range; with the options of the window and of the command line at random
// levels and both proportion methods.
TEST(Robustness, NoGeneratedTableThrowsOrLeavesADataValueWithoutAReason) {
    std::mt19937_64 rng(20261213);
    std::uniform_int_distribution<int> small(0, 30), kind(0, 5),
        level(kLowestLevelTenths, kHighestLevelTenths);
    std::uniform_real_distribution<double> unit(0, 1), exponent(0, 15), fraction(0.01, 10);
    const double extremes[] = {0,
                               5e-324,
                               1e-310,
                               1e-300,
                               0.5,
                               1,
                               1e15,
                               9007199254740993.0,
                               1e300,
                               1.7e308,
                               1.7976931348623157e308};
    const auto extreme = [&] { return extremes[rng() % std::size(extremes)]; };
    int checked = 0;
    for (int t = 0; t < 100000; ++t) {
        double c[4];
        switch (kind(rng)) {
            case 0:
                for (double& v : c) v = small(rng);
                break;
            case 1:
                for (double& v : c) v = std::floor(std::pow(10.0, exponent(rng)));
                break;
            case 2: {  // rows proportional: (r x, r y; s x, s y)
                const double x = fraction(rng), y = fraction(rng), r = fraction(rng),
                             s = fraction(rng);
                c[0] = r * x, c[1] = r * y, c[2] = s * x, c[3] = s * y;
                break;
            }
            case 3:
                for (double& v : c) v = extreme();
                break;
            case 4: {  // lopsided: a few beside huge
                for (double& v : c)
                    v = (rng() & 1) != 0 ? small(rng) % 4
                                         : std::floor(std::pow(10.0, 6 + exponent(rng)));
                break;
            }
            default:
                for (double& v : c) v = (rng() & 1) != 0 ? small(rng) : unit(rng) * 1e3;
                break;
        }
        ComputeOptions o;
        o.windowValues = (t & 1) != 0;
        o.dataValues = (t & 2) != 0 || (t & 1) == 0;
        o.interval.levelTenths = level(rng);
        o.interval.proportions =
            (t & 4) != 0 ? ProportionMethod::ClopperPearson : ProportionMethod::Wilson;
        // The conditional odds ratio for a tenth of the tables (it costs the most).
        if (t % 10 != 0) o.interval.rows &= ~kConditionalOddsRatioRows;
        const std::string table =
            Text(c[0]) + " " + Text(c[1]) + " " + Text(c[2]) + " " + Text(c[3]);
        const TableResult r = ComputeTable({Text(c[0]), Text(c[1]), Text(c[2]), Text(c[3])}, o);
        ExpectSound(r, o, table);
        if (::testing::Test::HasFailure()) return;  // one table's report is enough
        ++checked;
    }
    EXPECT_EQ(checked, 100000);
}

// The worst tables found: each computed with every row, at the lowest and
// highest level and with both proportion methods, within a time limit (the
// worst with whole counts, N = 2147483647 with balanced margins, takes about
// 10 ms; the limit leaves room for the sanitizer build and a busy machine).
struct WorstCase {
    const char* name;
    std::array<std::string, 4> counts;
};
void PrintTo(const WorstCase& c, std::ostream* os) {
    *os << c.name;
}

class WorstTableTest : public ::testing::TestWithParam<WorstCase> {};

TEST_P(WorstTableTest, EndsInTimeAndThrowsNothing) {
    const WorstCase& c = GetParam();
    for (const int levelTenths : {kLowestLevelTenths, kHighestLevelTenths}) {
        for (const ProportionMethod method :
             {ProportionMethod::Wilson, ProportionMethod::ClopperPearson}) {
            ComputeOptions o;
            o.interval.levelTenths = levelTenths;
            o.interval.proportions = method;
            const auto start = std::chrono::steady_clock::now();
            const TableResult r = ComputeTable(c.counts, o);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            EXPECT_LT(seconds, 2.0) << levelTenths << " " << ProportionMethodKey(method);
            ExpectSound(r, o, c.name);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, WorstTableTest,
    ::testing::Values(
        // Once an exception from the chi-square tail of a G^2 of -4e-17.
        WorstCase{"proportional_fractional_0.2_0.4_0.3_0.6", {"0.2", "0.4", "0.3", "0.6"}},
        WorstCase{"proportional_fractional_0.3_0.6_0.1_0.2", {"0.3", "0.6", "0.1", "0.2"}},
        // Once an exception from a beta quantile's root finder.
        WorstCase{"beta_quantile_23_1e308_4_47", {"23", "1e308", "+4", "47"}},
        // Once a beta quantile that never finished.
        WorstCase{"beta_quantile_2e75_183_9.6e68_8e133", {"2e75", "183", "9.6222E+68", "8e133"}},
        WorstCase{"largest_balanced_exact", {"536870912", "536870912", "536870912", "536870911"}},
        WorstCase{"lopsided_1e9", {"1", "1000000000", "3", "999999999"}},
        WorstCase{"exact_limit_2^53", {"9007199254740992", "1", "0", "9007199254740991"}},
        WorstCase{"double_limits",
                  {"1.7976931348623157e308", "5e-324", "1e-310", "1.7976931348623157e308"}},
        WorstCase{"all_largest",
                  {"1.7976931348623157e308", "1.7976931348623157e308", "1.7976931348623157e308",
                   "1.7976931348623157e308"}},
        WorstCase{"fractional_near_limits", {"1e-300", "0.5", "1e300", "0.25"}},
        WorstCase{"subnormal_and_whole", {"5e-324", "3", "7", "5e-324"}}),
    [](const auto& info) { return CaseName(info.index, info.param.name); });

}  // namespace
}  // namespace quorvane::testing
