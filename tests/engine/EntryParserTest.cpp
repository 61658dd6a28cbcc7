/*
 * Checks how ParseEntry sorts text into three kinds: empty, malformed or a number. Spaces around a
 * number are allowed, but any other text makes the entry malformed, and a malformed entry's value
 * is 0. Numbers too large or too small for long double are still read as numbers: they become
 * infinite or zero.
 */
#include <gtest/gtest.h>

#include "TestNames.h"

#include <cmath>

#include "engine/EntryParser.h"

namespace quorvane {
namespace {

TEST(EntryParser, ClassifiesBlankTextAsEmpty) {
    for (const char* text : {"", " ", "     "}) {
        EXPECT_EQ(ParseEntry(text).status, EntryStatus::Empty) << '"' << text << '"';
    }
}

TEST(EntryParser, RejectsTextThatIsNotEntirelyANumber) {
    // Spaces may pad a number, but a tab or newline may not. Hex, inf, nan and a digit from
    // another script are malformed too.
    for (const char* text : {"1,5", "12.34.5", "abc", "-3x", "1e5x", "-", "+", ".", "e5", "1e",
                             "1e+", "+-1", "\t7", "7\n", "1 000", "0x10", "inf", "nan", "1e5.5",
                             "\xd9\xa1" /* Arabic-Indic digit one */}) {
        const ParsedEntry p = ParseEntry(text);
        EXPECT_EQ(p.status, EntryStatus::Malformed) << '"' << text << '"';
        EXPECT_EQ(p.value, 0) << '"' << text << '"';
    }
}

struct ValueCase {
    const char* text;
    long double value;
};

// Makes gtest print a failing case by its quoted text instead of the struct's raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseEntryTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ParseEntryTest, ReadsTheWholeNumber) {
    const ValueCase& c = GetParam();
    const ParsedEntry p = ParseEntry(c.text);
    ASSERT_EQ(p.status, EntryStatus::Number) << '"' << c.text << '"';
    EXPECT_EQ(p.value, c.value) << '"' << c.text << '"';
}

// An exponent far beyond the range underflows to a plain zero, not to malformed. Each case is
// named from its index and text through CaseName.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseEntryTest,
    ::testing::Values(ValueCase{"7", 7}, ValueCase{" 7", 7}, ValueCase{"7 ", 7},
                      ValueCase{"  12  ", 12}, ValueCase{"+7", 7}, ValueCase{"7.", 7},
                      ValueCase{".5", 0.5L}, ValueCase{"2.5 ", 2.5L}, ValueCase{"1e3", 1000},
                      ValueCase{"1E-2", 0.01L}, ValueCase{"-2", -2}, ValueCase{"+1.5e+1", 15},
                      ValueCase{"1e400", 1e400L}, ValueCase{"1e-99999", 0},
                      ValueCase{"0.000e99999", 0}),
    [](const auto& info) { return ::quorvane::testing::CaseName(info.index, info.param.text); });

TEST(EntryParser, MinusZeroIsZero) {
    const long double v = ParseEntry("-0").value;
    EXPECT_EQ(v, 0);
    EXPECT_FALSE(v < 0);
}

TEST(EntryParser, MagnitudesBeyondExtendedRangeBecomeInfinite) {
    EXPECT_TRUE(std::isinf(ParseEntry("1e99999").value));
    EXPECT_GT(ParseEntry("1e99999").value, 0);
    // A mantissa of 0.0001 does not bring an exponent this large back into range, and the minus
    // sign survives into the infinity.
    EXPECT_LT(ParseEntry("-0.0001e99999999999999999999999").value, 0);
    EXPECT_TRUE(std::isinf(ParseEntry("-0.0001e99999999999999999999999").value));
}

}  // namespace
}  // namespace quorvane
