// The interval section against reference values computed independently
// (mpmath at 50 digits, tests/engine/reference/intervals_reference.py), its
// words, methods and colours, and its place in the Compute command.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <string>

#include "TestNames.h"
#include "engine/Intervals.h"
#include "engine/NumberFormat.h"
#include "engine/ResultText.h"

namespace quorvane::testing {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// A value the reference does not work out (the conditional odds ratio of
// tables too large to sum at 50 digits).
constexpr double kUnchecked = std::numeric_limits<double>::lowest();

// The reference: tables (counts and options) and, for each, records keyed by
// row; a new row adds its own records and leaves the others as they are.
struct ReferenceTable {
    const char* name;
    double a, b, c, d;
    int levelTenths;
    bool clopperPearson;
    int prevalence;
};
struct ReferenceRow {
    const char* table;
    const char* key;
    double values[3];  // estimate, lower, upper
};

#define QUORVANE_REFERENCE_TABLE(name, a, b, c, d, level, cp, prevalence) {name, a, b, c, d, level, cp, prevalence},
#define QUORVANE_REFERENCE_ROW(table, key, estimate, lower, upper)
const ReferenceTable kReferenceTables[] = {
#include "IntervalReference.inc"
};
#undef QUORVANE_REFERENCE_TABLE
#undef QUORVANE_REFERENCE_ROW
#define QUORVANE_REFERENCE_TABLE(name, a, b, c, d, level, cp, prevalence)
#define QUORVANE_REFERENCE_ROW(table, key, estimate, lower, upper) {table, key, {estimate, lower, upper}},
const ReferenceRow kReferenceRows[] = {
#include "IntervalReference.inc"
};
#undef QUORVANE_REFERENCE_TABLE
#undef QUORVANE_REFERENCE_ROW

std::size_t RowIndex(std::string_view key) {
    for (std::size_t i = 0; i < kIntervalRows.size(); ++i) {
        if (key == kIntervalRows[i].key) return i;
    }
    ADD_FAILURE() << "the reference names a row the section does not have: " << key;
    return kIntervalRows.size();
}

class IntervalReferenceTest : public ::testing::TestWithParam<ReferenceTable> {};

TEST_P(IntervalReferenceTest, MatchesTheHighPrecisionValues) {
    const ReferenceTable& ref = GetParam();
    IntervalOptions options;
    options.levelTenths = ref.levelTenths;
    options.proportions = ref.clopperPearson ? ProportionMethod::ClopperPearson : ProportionMethod::Wilson;
    options.prevalence = ref.prevalence;
    const IntervalSection s = ComputeIntervals(ref.a, ref.b, ref.c, ref.d, options);
    EXPECT_EQ(s.levelTenths, ref.levelTenths);
    const double n = ref.a + ref.b + ref.c + ref.d;
    int records = 0;
    for (const ReferenceRow& record : kReferenceRows) {
        if (std::string_view(record.table) != ref.name) continue;
        ++records;
        const std::size_t r = RowIndex(record.key);
        if (r == kIntervalRows.size()) continue;
        const IntervalRowInfo& info = kIntervalRows[r];
        const IntervalRow& row = s.rows[r];
        // Closed forms within 1e-12; what is solved for (the Clopper-Pearson
        // limits, the conditional odds ratio) within 1e-10. Beyond N = 1e8
        // the far tails of Fisher's test are scaled with ln-gamma (good to
        // about 1e-8).
        const bool solved = info.kind == IntervalKind::ExactRatio || row.note == MethodNote::ClopperPearson;
        const double tolerance = n > 1e8 && info.kind == IntervalKind::PValue ? 1e-7 : solved ? 1e-10 : 1e-12;
        const double values[] = {row.estimate, row.lower, row.upper};
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(::testing::Message() << info.key << " column " << c);
            const double expected = record.values[c];
            const double actual = values[c];
            if (expected == kUnchecked) continue;
            if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(actual)) << actual;
                continue;
            }
            if (std::isinf(expected)) {
                EXPECT_EQ(actual, expected);
                EXPECT_EQ(IntervalText(info, actual, c > 0).String(), "Infinite");
                continue;
            }
            EXPECT_LE(std::fabs(actual - expected), tolerance * std::fabs(expected))
                << std::setprecision(17) << actual << " against " << expected;
            // The text is that of the reference value.
            EXPECT_EQ(IntervalText(info, actual, c > 0).String(), IntervalText(info, expected, c > 0).String());
        }
    }
    EXPECT_GT(records, 0) << "a reference table without records";
}

INSTANTIATE_TEST_SUITE_P(Tables, IntervalReferenceTest, ::testing::ValuesIn(kReferenceTables),
                         [](const auto& info) { return std::string(info.param.name); });

// Every row of the section has reference records: a new row cannot go
// unchecked.
TEST(IntervalReference, CoversEveryRow) {
    for (const IntervalRowInfo& info : kIntervalRows) {
        const bool found = std::any_of(std::begin(kReferenceRows), std::end(kReferenceRows),
                                       [&](const ReferenceRow& r) { return std::string_view(r.key) == info.key; });
        EXPECT_TRUE(found) << info.key;
    }
}

// A limit, estimate or p-value that is not zero never reads as zero: every
// text from 1e-300 to 1e300 reads back within half a unit of its second
// significant digit at least (four digits in exponent form), shows no more
// than 16 significant digits, and zero stays the row's fixed "0.0000".
TEST(IntervalText, KeepsTwoSignificantDigitsAndNoneBeyondDouble) {
    const IntervalRowInfo& ratio = kIntervalRows[IntervalIndex("dor")];
    const IntervalRowInfo& pValue = kIntervalRows[IntervalIndex("fisher_p")];
    EXPECT_EQ(IntervalText(ratio, 0, true).String(), "  0.0000");
    EXPECT_EQ(IntervalText(pValue, 0, false).String(), "0.0000000");
    EXPECT_EQ(IntervalText(ratio, 9.2e-6, true).String(), "9.200e-6");
    EXPECT_EQ(IntervalText(pValue, 1.635e-198, false).String(), "1.635e-198");
    EXPECT_EQ(IntervalText(ratio, -0.00042, true).String(), "-4.200e-4");
    EXPECT_EQ(IntervalText(ratio, 0.00123, true).String(), "  0.0012") << "two digits in the fixed form";
    EXPECT_EQ(IntervalText(ratio, 1e18, true).String(), "1.000e+18");
    for (const IntervalRowInfo* row : {&ratio, &pValue}) {
        for (int exponent = -300; exponent <= 300; ++exponent) {
            for (const double mantissa : {1.0, 2.5, 9.9996, -3.3}) {
                const double v = mantissa * std::pow(10.0, exponent);
                const std::string text = IntervalText(*row, v, row == &ratio).String();
                SCOPED_TRACE(::testing::Message() << std::setprecision(17) << v << " as " << text);
                const double back = std::strtod(text.c_str(), nullptr);
                ASSERT_NE(back, 0.0);
                EXPECT_LE(std::fabs(back - v), 0.05 * std::fabs(v));
                int digits = 0;
                bool leading = true;
                for (const char ch : text) {
                    if (ch == 'e') break;
                    if (ch >= '1' && ch <= '9') leading = false;
                    if (ch >= '0' && ch <= '9' && !leading) ++digits;
                }
                EXPECT_LE(digits, 16);
            }
        }
    }
}

// Words, methods and colours, written out.
struct TextCase {
    const char* name;
    double counts[4];
    const char* key;
    const char* texts[3];
    const char* method;
    Colour colour;  // of the estimate
    ProportionMethod proportions = ProportionMethod::Wilson;
};

class IntervalTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(IntervalTextTest, ShowsTheseTexts) {
    const TextCase& c = GetParam();
    IntervalOptions options;
    options.proportions = c.proportions;
    const IntervalSection s = ComputeIntervals(c.counts[0], c.counts[1], c.counts[2], c.counts[3], options);
    const std::size_t r = RowIndex(c.key);
    ASSERT_LT(r, kIntervalRows.size());
    const IntervalRowInfo& info = kIntervalRows[r];
    const IntervalRow& row = s.rows[r];
    EXPECT_EQ(IntervalText(info, row.estimate, false).String(), c.texts[0]);
    EXPECT_EQ(IntervalText(info, row.lower, true).String(), c.texts[1]);
    EXPECT_EQ(IntervalText(info, row.upper, true).String(), c.texts[2]);
    EXPECT_EQ(MethodText(info, row.note), c.method);
    EXPECT_EQ(IntervalText(info, row.estimate, false).colour, c.colour);
}

constexpr Colour K = colours::Black, Red = colours::WarningRed, Blue = colours::Blue;
INSTANTIATE_TEST_SUITE_P(
    Cases, IntervalTextTest,
    ::testing::Values(
        TextCase{"sensitivity_10_5_3_12", {10, 5, 3, 12}, "sensitivity", {"0.7692", "0.4974", "0.9182"}, "Wilson score", K},
        TextCase{"lr_pos_10_5_3_12", {10, 5, 3, 12}, "lr_pos", {"  2.6154", "  1.1818", "  5.7878"}, "Log method (Simel)", K},
        TextCase{"kappa_negative_2_8_8_2", {2, 8, 8, 2}, "kappa", {" -0.6000", " -0.9506", " -0.2494"},
                 "Fleiss-Cohen-Everitt SE", Red},
        TextCase{"youden_no_interval", {10, 5, 3, 12}, "youden_j", {"  0.4751", "", ""}, "", K},
        TextCase{"fisher_blue", {10, 5, 3, 12}, "fisher_p", {"0.0253277", "", ""}, "two-sided", Blue},
        // A zero cell: 0.5 added for the ratios, said in the method.
        TextCase{"dor_zero_cell", {0, 5, 3, 12}, "dor", {"  0.3247", "  0.0142", "  7.4140"}, "Woolf (logit), 0.5 added", K},
        // A zero margin: n/a, and the method stays.
        TextCase{"rr_zero_margin", {0, 5, 0, 5}, "rr", {"n/a", "n/a", "n/a"}, "Katz (log)", K},
        TextCase{"sensitivity_zero_margin", {0, 5, 0, 5}, "sensitivity", {"n/a", "n/a", "n/a"}, "Wilson score", K},
        TextCase{"kappa_zero_margin", {0, 5, 0, 5}, "kappa", {"  0.0000", "n/a", "n/a"}, "Fleiss-Cohen-Everitt SE", K},
        TextCase{"mcc_zero_margin", {0, 5, 0, 5}, "mcc", {"n/a", "", ""}, "", K},
        TextCase{"fisher_zero_margin", {0, 5, 0, 5}, "fisher_p", {"1.0000000", "", ""}, "two-sided", Blue},
        // No association: exactly zero, not a red -0.0000.
        TextCase{"youden_exact_zero", {1, 2, 2, 4}, "youden_j", {"  0.0000", "", ""}, "", K},
        // The exact tests need whole counts and N within 32 bits.
        TextCase{"fisher_fractional", {2.5, 1, 1, 3}, "fisher_p", {"n/a", "", ""}, "needs whole counts", K},
        TextCase{"mcnemar_fractional", {2.5, 1, 1, 3}, "mcnemar_p", {"n/a", "", ""}, "needs whole counts", K},
        TextCase{"fisher_too_large", {1e9, 1e9, 1e9, 1e9}, "fisher_midp", {"n/a", "", ""}, "N above 2147483647", K},
        TextCase{"mcnemar_all_zero", {0, 0, 0, 0}, "mcnemar_p", {"n/a", "", ""}, "exact binomial, two-sided", K},
        // A limit beyond the double range.
        TextCase{"dor_infinite_limit", {1e300, 1, 1, 1e300}, "dor", {"Infinite", "Infinite", "Infinite"}, "Woolf (logit)", K},
        // Clopper-Pearson: its method; with a fractional count no limits.
        TextCase{"sensitivity_clopper_pearson", {10, 5, 3, 12}, "sensitivity", {"0.7692", "0.4619", "0.9496"},
                 "Clopper-Pearson exact", K, ProportionMethod::ClopperPearson},
        TextCase{"sensitivity_clopper_pearson_fractional", {2.5, 1, 1, 3}, "sensitivity", {"0.7143", "n/a", "n/a"},
                 "needs whole counts", K, ProportionMethod::ClopperPearson},
        // The measures of risk.
        TextCase{"rd_negative", {2, 8, 8, 2}, "risk_difference", {" -0.6000", " -0.8027", " -0.1618"},
                 "Newcombe hybrid score", Red},
        TextCase{"rd_zero_row_total", {0, 0, 3, 12}, "risk_difference", {"n/a", "n/a", "n/a"},
                 "Newcombe hybrid score", K},
        TextCase{"nnt_10_5_3_12", {10, 5, 3, 12}, "nnt", {"  2.1429", "  1.4499", "  8.9182"},
                 "Altman (1/RD limits)", K},
        TextCase{"nnt_rd_zero", {4, 8, 6, 12}, "nnt", {"Infinite", "  3.0819", " -3.3218"},
                 "Altman; interval includes infinity", K},
        TextCase{"nnt_zero_row_total", {0, 0, 3, 12}, "nnt", {"n/a", "n/a", "n/a"}, "Altman (1/RD limits)", K},
        TextCase{"af_zero_cell", {0, 5, 3, 12}, "attributable_fraction", {" -1.6250", "-42.6324", "  0.8421"},
                 "from the Katz RR interval, 0.5 added", Red},
        TextCase{"yates", {10, 5, 3, 12}, "yates_chi_square", {"  4.8869", "", ""}, "", K},
        TextCase{"yates_p_blue", {10, 5, 3, 12}, "yates_p", {"0.0270616", "", ""}, "chi-square, 1 df", Blue},
        TextCase{"yates_zero_margin", {0, 5, 0, 5}, "yates_p", {"n/a", "", ""}, "chi-square, 1 df", K},
        TextCase{"fisher_greater", {10, 5, 3, 12}, "fisher_p_greater", {"0.0126638", "", ""}, "one-sided", Blue},
        TextCase{"fisher_less_fractional", {2.5, 1, 1, 3}, "fisher_p_less", {"n/a", "", ""}, "needs whole counts", K},
        // The conditional odds ratio at the ends of A's support, and with a zero margin.
        TextCase{"cmle_a_zero", {0, 5, 3, 12}, "odds_ratio_cmle", {"  0.0000", "  0.0000", "  7.7526"},
                 "conditional MLE, exact", K},
        TextCase{"cmle_b_zero", {10, 0, 3, 12}, "odds_ratio_midp", {"Infinite", "  6.4166", "Infinite"}, "mid-p exact", K},
        TextCase{"cmle_zero_margin", {0, 5, 0, 5}, "odds_ratio_cmle", {"n/a", "n/a", "n/a"}, "conditional MLE, exact", K},
        TextCase{"cmle_too_large", {1e9, 1e9, 1e9, 1e9}, "odds_ratio_cmle", {"n/a", "n/a", "n/a"}, "N above 2147483647", K}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Intervals, EveryRowHasOneTableEntryInOrder) {
    // The rows and their groups as the window, the report and scripts see them.
    const char* keys[] = {"sensitivity",      "specificity",     "ppv",
                          "npv",              "accuracy",        "prevalence",
                          "lr_pos",           "lr_neg",          "dor",
                          "rr",               "kappa",           "youden_j",
                          "f1",               "mcc",             "fisher_p",
                          "fisher_midp",      "mcnemar_p",       "risk_difference",
                          "nnt",              "attributable_fraction", "yates_chi_square",
                          "yates_p",          "fisher_p_greater", "fisher_p_less",
                          "odds_ratio_cmle",  "odds_ratio_midp", "ppv_at_prevalence",
                          "npv_at_prevalence", "post_test_negative"};
    const int groups[] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6, 7, 7, 7};
    static_assert(std::size(keys) == kIntervalRowCount && std::size(groups) == kIntervalRowCount);
    for (int r = 0; r < kIntervalRowCount; ++r) {
        EXPECT_STREQ(kIntervalRows[static_cast<std::size_t>(r)].key, keys[r]);
        EXPECT_EQ(kIntervalRows[static_cast<std::size_t>(r)].group, groups[r]);
    }
}

// The hypergeometric law of A worked out by another route: every term from
// exact binomial coefficients (exact in long double for N up to 60).
struct DirectFisher {
    long double less = 0, greater = 0, twoSided = 0, midP = 0;
};

DirectFisher FisherByEnumeration(int a, int b, int c, int d) {
    const auto choose = [](int n, int k) {
        long double r = 1;
        for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
        return r;
    };
    const int m1 = a + b, n1 = a + c, n = a + b + c + d;
    const int lo = std::max(0, m1 + n1 - n), hi = std::min(m1, n1);
    const long double total = choose(n, n1);
    const auto term = [&](int x) { return choose(m1, x) * choose(n - m1, n1 - x) / total; };
    DirectFisher f;
    const long double pA = term(a);
    long double below = 0, above = 0;
    for (int x = lo; x <= hi; ++x) {
        const long double t = term(x);
        if (x < a) below += t;
        if (x > a) above += t;
        if (t <= pA * (1 + 1e-7L)) f.twoSided += t;
    }
    f.less = below + pA;
    f.greater = above + pA;
    f.midP = std::min<long double>(1, 2 * std::min(below, above) + pA);
    return f;
}

// The one-sided tails are what their names say: P(X <= A) and P(X >= A),
// with every term between the mode and A (tables two or more steps from the
// mode on either side, a tie with A's probability only within the relative
// tolerance, and a plateau at the mode).
TEST(FisherExact, TailsAgreeWithTheLawSummedTermByTerm) {
    const int tables[][4] = {{10, 5, 3, 12}, {2, 8, 8, 2},  {12, 3, 5, 10}, {1, 7, 18, 33},
                             {1, 2, 2, 1},   {3, 1, 1, 3},  {9, 1, 0, 9},   {4, 9, 11, 3}};
    for (const auto& t : tables) {
        SCOPED_TRACE(::testing::Message() << t[0] << " " << t[1] << " " << t[2] << " " << t[3]);
        const FisherResult f = FisherExact(t[0], t[1], t[2], t[3]);
        const DirectFisher ref = FisherByEnumeration(t[0], t[1], t[2], t[3]);
        const auto near = [](double actual, long double expected) {
            return std::fabs(actual - static_cast<double>(expected)) <= 1e-14 * static_cast<double>(expected);
        };
        EXPECT_TRUE(near(f.less, ref.less)) << f.less << " against " << static_cast<double>(ref.less);
        EXPECT_TRUE(near(f.greater, ref.greater)) << f.greater << " against " << static_cast<double>(ref.greater);
        EXPECT_TRUE(near(f.p, ref.twoSided)) << f.p;
        EXPECT_TRUE(near(f.midP, ref.midP)) << f.midP;
    }
    // 1, 7, 18, 33: A = 1 and A = 4 are equally probable, which only the
    // relative tolerance sees (their terms differ in the last bits).
    EXPECT_EQ(FixedText(FisherExact(1, 7, 18, 33).p, 9, 7), "0.4164647");
    // 1, 2, 2, 1: the terms at 1 and 2 (the mode) are equal, the plateau the
    // walk from the mode cannot see past; P = 1, 9, 9, 1 over 20.
    const FisherResult plateau = FisherExact(1, 2, 2, 1);
    EXPECT_DOUBLE_EQ(plateau.p, 1);
    EXPECT_DOUBLE_EQ(plateau.less, 10.0 / 20);
    EXPECT_DOUBLE_EQ(plateau.greater, 19.0 / 20);
    EXPECT_DOUBLE_EQ(plateau.midP, 2 * (1.0 / 20 + 4.5 / 20));
}

// The conditional odds ratio of many small tables against a plain solution:
// every term of the noncentral law summed in long double from ln-gamma, each
// equation solved by bisection on ln psi. And the order the limits must keep.
TEST(ConditionalOddsRatio, AgreesWithBisectionOverEveryTermOfSmallTables) {
    std::uint64_t seed = 20261213;
    const auto next = [&seed](int range) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((seed >> 33) % static_cast<std::uint64_t>(range));
    };
    for (int t = 0; t < 200; ++t) {
        const int a = next(30), b = next(30), c = next(30), d = next(30);
        const int m1 = a + b, n1 = a + c, n = a + b + c + d;
        const int lo = std::max(0, m1 + n1 - n), hi = std::min(m1, n1);
        SCOPED_TRACE(::testing::Message() << a << " " << b << " " << c << " " << d);
        const ConditionalOddsRatio r = ConditionalOddsRatioOf(a, b, c, d, 0.025L);
        if (lo == hi) {
            EXPECT_TRUE(std::isnan(r.estimate) && std::isnan(r.lower) && std::isnan(r.upper));
            continue;
        }
        std::vector<long double> logTerms;
        for (int x = lo; x <= hi; ++x) {
            logTerms.push_back(-(std::lgamma(static_cast<long double>(x) + 1) +
                                 std::lgamma(static_cast<long double>(m1 - x) + 1) +
                                 std::lgamma(static_cast<long double>(n1 - x) + 1) +
                                 std::lgamma(static_cast<long double>(n - m1 - n1 + x) + 1)));
        }
        const auto logH = [&](int x) { return logTerms[static_cast<std::size_t>(x - lo)]; };
        // E[X] - A, and the probabilities of X > A, X = A and X < A, at ln psi.
        struct Law {
            long double mean, above, at, below;
        };
        const auto law = [&](long double theta) {
            long double top = -1e4000L;
            for (int x = lo; x <= hi; ++x) top = std::max(top, logH(x) + x * theta);
            long double total = 0, mean = 0, above = 0, at = 0, below = 0;
            for (int x = lo; x <= hi; ++x) {
                const long double w = std::exp(logH(x) + x * theta - top);
                total += w;
                mean += x * w;
                (x > a ? above : x < a ? below : at) += w;
            }
            return Law{mean / total - a, above / total, at / total, below / total};
        };
        // The root of an increasing function of theta by bisection.
        const auto root = [](auto f) {
            long double left = -60, right = 60;
            for (int i = 0; i < 200; ++i) {
                const long double mid = (left + right) / 2;
                (f(mid) < 0 ? left : right) = mid;
            }
            return static_cast<double>(std::exp((left + right) / 2));
        };
        const double inf = std::numeric_limits<double>::infinity();
        const double estimate = a == lo ? 0 : a == hi ? inf : root([&](long double th) { return law(th).mean; });
        // P(X > A) + share P(X = A) - alpha/2, or alpha/2 - P(X < A) - share
        // P(X = A): both rise with theta.
        const auto tail = [&](bool upperTail, long double share) {
            return [&, upperTail, share](long double th) {
                const Law l = law(th);
                return upperTail ? l.above + share * l.at - 0.025L : 0.025L - l.below - share * l.at;
            };
        };
        const double lower = a == lo ? 0 : root(tail(true, 1));
        const double upper = a == hi ? inf : root(tail(false, 1));
        const double midLower = a == lo ? 0 : root(tail(true, 0.5L));
        const double midUpper = a == hi ? inf : root(tail(false, 0.5L));
        const auto near = [](double actual, double expected) {
            return std::isinf(expected) ? actual == expected : std::fabs(actual - expected) <= 1e-10 * expected;
        };
        EXPECT_TRUE(near(r.estimate, estimate)) << r.estimate << " against " << estimate;
        EXPECT_TRUE(near(r.lower, lower)) << r.lower << " against " << lower;
        EXPECT_TRUE(near(r.upper, upper)) << r.upper << " against " << upper;
        EXPECT_TRUE(near(r.midLower, midLower)) << r.midLower << " against " << midLower;
        EXPECT_TRUE(near(r.midUpper, midUpper)) << r.midUpper << " against " << midUpper;
        EXPECT_LE(r.lower, r.midLower);
        EXPECT_LE(r.midLower, r.estimate);
        EXPECT_LE(r.estimate, r.midUpper);
        EXPECT_LE(r.midUpper, r.upper);
    }
}

// A failed incomplete beta (NaN, or outside [0, 1]) is no probability.
TEST(McNemarExact, AFailedEvaluationIsNotAProbability) {
    EXPECT_TRUE(std::isnan(McNemarFromTail(kNaN)));
    EXPECT_TRUE(std::isnan(McNemarFromTail(-0.25)));
    EXPECT_TRUE(std::isnan(McNemarFromTail(1.5)));
    EXPECT_DOUBLE_EQ(McNemarFromTail(0.125), 0.25);
    EXPECT_EQ(McNemarFromTail(0.75), 1);
}

TEST(FisherExact, AgreesWithSmallTablesByHand) {
    // 3, 1, 1, 3: P(A = 0..4) = 1, 16, 36, 16, 1 over 70; tables as extreme
    // as A = 3 are 0, 1, 3 and 4.
    FisherResult f = FisherExact(3, 1, 1, 3);
    EXPECT_DOUBLE_EQ(f.p, 34.0 / 70);
    EXPECT_DOUBLE_EQ(f.midP, 2 * (1.0 / 70 + 8.0 / 70));
    // A single possible table.
    f = FisherExact(0, 5, 0, 5);
    EXPECT_EQ(f.p, 1);
    EXPECT_EQ(f.midP, 1);
    // McNemar: B = 5, C = 3 gives 2 (1 + 8 + 28 + 56) / 256.
    EXPECT_DOUBLE_EQ(McNemarExact(5, 3), 2 * 93.0 / 256);
    EXPECT_EQ(McNemarExact(4, 4), 1);
    EXPECT_EQ(McNemarExact(0, 0), 1);
}

// Beyond N = 1e8 a table far out in a tail starts its sums from its own
// probability: against 60-digit sums over the law, to 1e-13. The last table
// lies below the mode with narrow margins, so the one-sided p away from A,
// P(X >= A) = 1 - P(X < A), shows whether A's own term is in it (leaving it
// out would give 1 - 4.1e-12, not 1 - 5.0e-13).
TEST(FisherExact, LargeTablesFarInATailKeepFullPrecision) {
    struct Case {
        std::uint64_t a, b, c, d;
        double p, midP, less, greater;
    };
    for (const Case& c : {Case{5, 1000, 20, 999998975, 5.3930579707460230778e-26, 5.3930759476131565226e-26, 1.0,
                               5.3930579707460230778e-26},
                          Case{30, 40, 20, 2000000000, 6.4439122580142930972e-214, 6.4439123411615478876e-214, 1.0,
                               6.4439122580142930972e-214},
                          Case{5, 199995, 199995, 999600005, 7.4457018932585970369e-12, 4.6007972539474442436e-12,
                               4.1020037460560554778e-12, 0.99999999999950120649}}) {
        SCOPED_TRACE(::testing::Message() << c.a << " " << c.b << " " << c.c << " " << c.d);
        const FisherResult f = FisherExact(c.a, c.b, c.c, c.d);
        EXPECT_NEAR(f.p, c.p, 1e-13 * c.p);
        EXPECT_NEAR(f.midP, c.midP, 1e-13 * c.midP);
        EXPECT_NEAR(f.less, c.less, 1e-13 * c.less);
        EXPECT_NEAR(f.greater, c.greater, 1e-13 * c.greater);
    }
}

// McNemar's test depends on B and C alone: a table with N beyond the exact
// tests' limit still has it when B + C is within it, and its reason says
// which limit it is when not.
TEST(McNemarExact, IsLimitedByTheDiscordantPairsNotByN) {
    const IntervalSection within = ComputeIntervals(1e9, 5e8, 5e8, 1e9);
    const IntervalRow& m = within.rows[IntervalIndex("mcnemar_p")];
    EXPECT_EQ(m.estimate, 1);
    EXPECT_EQ(m.note, MethodNote::None);
    EXPECT_EQ(within.rows[IntervalIndex("fisher_p")].note, MethodNote::TooLarge);
    const IntervalSection beyond = ComputeIntervals(1, 2e9, 2e9, 1);
    EXPECT_TRUE(std::isnan(beyond.rows[IntervalIndex("mcnemar_p")].estimate));
    EXPECT_EQ(beyond.rows[IntervalIndex("mcnemar_p")].note, MethodNote::PairTooLarge);
    EXPECT_NEAR(ComputeIntervals(10, 5e8, 5e8 + 100000, 3e9).rows[IntervalIndex("mcnemar_p")].estimate,
                0.0015664225230180, 1e-12);  // 2 P(X <= 5e8) for X ~ Bin(1e9 + 1e5, 1/2)
}

// The beta quantiles of Clopper-Pearson limits: n/a with the reason beyond
// the exact methods' limit (where they once failed or never finished), and
// the highest level is accepted and used.
TEST(ClopperPearson, ExactLimitsOnlyWhereTheyCanBeWorkedOut) {
    IntervalOptions o;
    o.proportions = ProportionMethod::ClopperPearson;
    o.levelTenths = kHighestLevelTenths;
    const IntervalSection s = ComputeIntervals(23, 1e308, 4, 47, o);
    const IntervalRow& sensitivity = s.rows[IntervalIndex("sensitivity")];  // 23 of 27
    EXPECT_EQ(sensitivity.note, MethodNote::ClopperPearson);
    EXPECT_NEAR(sensitivity.lower, 0.5315, 1e-4);  // 99.9 %: alpha/2 = 0.0005 in each tail
    const IntervalRow& specificity = s.rows[IntervalIndex("specificity")];  // 47 of 1e308
    EXPECT_EQ(specificity.note, MethodNote::CountTooLarge);
    EXPECT_TRUE(std::isnan(specificity.lower));
    EXPECT_EQ(ParseLevel("99.9"), kHighestLevelTenths);
}

}  // namespace
}  // namespace quorvane::testing
