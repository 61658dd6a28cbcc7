#include <gtest/gtest.h>

#include "TestNames.h"

#include <cmath>
#include <iomanip>
#include <random>

#include "engine/NumberFormat.h"

namespace quorvane {
namespace {

struct FixedCase {
    double x;
    int width;
    int decimals;
    const char* expected;
};

void PrintTo(const FixedCase& c, std::ostream* os) {
    *os << c.x << " (" << c.width << ", " << c.decimals << ")";
}

class FixedTextTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedTextTest, FormatsRoundsAndPads) {
    const FixedCase& c = GetParam();
    EXPECT_EQ(FixedText(c.x, c.width, c.decimals), c.expected) << "x = " << c.x;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FixedTextTest,
    ::testing::Values(
        // Padding on the left to the width, never cut.
        FixedCase{6.5, 9, 4, "   6.5000"}, FixedCase{0.7692307692307693, 6, 4, "0.7692"},
        FixedCase{1234567.891, 6, 2, "1234567.89"}, FixedCase{100, 6, 2, "100.00"},
        FixedCase{-30, 6, 2, "-30.00"}, FixedCase{12.5, 6, 2, " 12.50"},
        FixedCase{-12.5, 6, 2, "-12.50"},
        // Half away from zero on the 18-digit decimal form.
        FixedCase{0.03125, 6, 4, "0.0313"}, FixedCase{-0.03125, 6, 4, "-0.0313"},
        FixedCase{0.5, 1, 0, "1"}, FixedCase{2.5, 1, 0, "3"}, FixedCase{-0.5, 1, 0, "-1"},
        FixedCase{2.675, 4, 2, "2.67"},        // 2.67499999999999982...
        FixedCase{0.99995, 6, 4, "1.0000"},    // 0.999950000000000006...
        FixedCase{9.99995, 9, 4, "  10.0000"}, // carry adds a digit
        FixedCase{5.5e-8, 9, 7, "0.0000001"},
        FixedCase{5e-8, 9, 7, "0.0000000"},  // 4.99999999999999998e-8
        FixedCase{1e-300, 9, 7, "0.0000000"},
        // Digits beyond the eighteenth are zeros.
        FixedCase{123456789012345683968.0, 0, 0, "123456789012345684000"},
        // Signs: a negative value keeps its sign at zero, a negative zero has none.
        FixedCase{-0.00001, 8, 4, " -0.0000"}, FixedCase{-0.0, 8, 4, "  0.0000"},
        FixedCase{0.0, 6, 4, "0.0000"},
        // Huge magnitudes switch to exponent form.
        FixedCase{1e36, 9, 4, "1.0000E+36"}, FixedCase{-7.25e40, 8, 2, "-7.25E+40"},
        FixedCase{6e35, 0, 0, "599999999999999981000000000000000000"}),
    [](const auto& info) { return ::quorvane::testing::CaseName(info.index, info.param.expected); });

struct GeneralCase {
    long double x;
    const char* separator;
    const char* expected;
};

void PrintTo(const GeneralCase& c, std::ostream* os) {
    *os << static_cast<double>(c.x) << " '" << c.separator << "'";
}

class GeneralTextTest : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(GeneralTextTest, WritesFifteenSignificantDigits) {
    const GeneralCase& c = GetParam();
    EXPECT_EQ(GeneralText(c.x, c.separator), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GeneralTextTest,
    ::testing::Values(
        GeneralCase{13, ".", "13"}, GeneralCase{30, ",", "30"}, GeneralCase{5.5L, ".", "5.5"},
        GeneralCase{5.5L, ",", "5,5"}, GeneralCase{-2.5L, ",", "-2,5"}, GeneralCase{0, ".", "0"},
        GeneralCase{-0.0L, ".", "0"},
        GeneralCase{static_cast<long double>(0.1 + 0.2), ".", "0.3"},
        GeneralCase{1.0L / 3, ".", "0.333333333333333"},
        GeneralCase{2.0L / 3, ".", "0.666666666666667"},
        GeneralCase{123456.789L, ".", "123456.789"},
        GeneralCase{999999999999999.0L, ".", "999999999999999"},
        // Exponent form outside [0.0001, 1e15).
        GeneralCase{1e15L, ".", "1E15"}, GeneralCase{9999999999999999.0L, ".", "1E16"},
        GeneralCase{0.0001L, ".", "0.0001"}, GeneralCase{2e-5L, ".", "2E-5"},
        GeneralCase{-3.5e-7L, ",", "-3,5E-7"}, GeneralCase{1.5e300L, ",", "1,5E300"},
        GeneralCase{2e308L, ".", "2E308"}),
    [](const auto& info) { return ::quorvane::testing::CaseName(info.index, info.param.expected); });

}  // namespace
}  // namespace quorvane

namespace quorvane {
namespace {

// The integer shortcut of FixedText must give exactly the text of the
// general 18-digit route, including values a hair either side of a half and
// values whose 18-digit form carries into the kept digits.
TEST(FixedText, ShortcutAgreesWithTheEighteenDigitRoute) {
    std::mt19937_64 rng(20261212);
    std::uniform_real_distribution<double> exponent(-20, 19);
    int compared = 0;
    for (int i = 0; i < 300000; ++i) {
        double x = std::pow(10.0, exponent(rng));
        if (i % 3 == 0) x = std::round(x * 1e4) / 1e4 + 5e-5;          // near a half at 4 decimals
        if (i % 5 == 0) x = std::nextafter(std::round(x * 1e7) / 1e7 + 5e-8, 0.0);
        if (i % 7 == 0) x = static_cast<double>(rng() % 100000) / static_cast<double>(1 + rng() % 1000);
        if (rng() & 1) x = -x;
        for (int decimals : {2, 4, 7}) {
            ASSERT_EQ(FixedText(x, 9, decimals), FixedTextGeneral(x, 9, decimals))
                << std::setprecision(17) << x << " with " << decimals << " decimals";
            ++compared;
        }
    }
    // Known carries: the 18-digit form of these rounds up into the last kept digit.
    EXPECT_EQ(FixedText(-2434.43615, 8, 4), "-2434.4362");
    EXPECT_EQ(FixedText(139075682.04795, 8, 4), "139075682.0480");
    EXPECT_EQ(compared, 900000);
}

}  // namespace
}  // namespace quorvane
