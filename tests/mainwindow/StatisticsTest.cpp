// Every statistic the Compute command shows, for tables chosen to reach each
// branch: cell texts with their blanks, and the font colours of coefficientGrid.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "FakeWindow.h"

namespace quorvane::testing {
namespace {

// Any skips the colour check; Never requires that the cell's colour was never set at all; Black,
// Red and Blue compare the colour last set with the matching colours constant.
enum class Ink { Any, Never, Black, Red, Blue };

struct Expect {
    // When grid is empty, the Expect names a main-window entry: column holds its Entry number and
    // row stays 0.
    std::optional<Grid> grid;  // empty for an entry
    int column = 0;            // or the entry's number
    int row = 0;
    // Has no default, so every Expect states the exact text it requires, and "" requires a blank
    // cell.
    const char* text;
    Ink ink = Ink::Any;
};

// Builds a coefficientGrid cell check; column 1 is Value and column 2 is Probability.
Expect R1(int column, int row, const char* text, Ink ink = Ink::Any) {
    return {Grid::Coefficients, column, row, text, ink};
}
// decisionGrid has a single value column, so column is fixed at 1, and its ink is never checked.
Expect R2(int row, const char* text) { return {Grid::Decisions, 1, row, text, Ink::Any}; }
// Builds an entry check; for example E(26, "13") requires entry 26 to read "13".
Expect E(int number, const char* text) { return {std::nullopt, number, 0, text, Ink::Any}; }

// counts are the four texts passed in order to Compute. Only the cells listed in expected have
// their text checked; the loop at the end of the test bounds every cell that was written.
struct TableCase {
    const char* name;
    const char* counts[4];
    std::vector<Expect> expected;
};

// Lets gtest print a failing parameter by its case name instead of as the raw bytes of the struct.
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class StatisticsTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(StatisticsTest, ShowsExactTexts) {
    const TableCase& c = GetParam();
    Harness h;
    // The empty return and the empty warning list both have to hold, so every case takes the path
    // that fills the grids.
    ASSERT_EQ(h.Compute(c.counts[0], c.counts[1], c.counts[2], c.counts[3]), "");
    ASSERT_TRUE(h.window.warnings.empty());
    for (const Expect& e : c.expected) {
        if (!e.grid) {
            // The entry number stored in column is cast back to an Entry.
            const Entry entry = static_cast<Entry>(e.column);
            EXPECT_EQ(h.window.EntryValue(entry), e.text) << EditName(entry);
            continue;
        }
        // Names the cell in each failure message.
        const std::string where = CellName(*e.grid, e.column, e.row);
        EXPECT_EQ(h.window.Cell(*e.grid, e.column, e.row), e.text) << where;
        switch (e.ink) {
            case Ink::Any: break;
            // Checks only whether a colour was ever set, not its value, so a cell whose colour was
            // set and later reset would still fail.
            case Ink::Never: EXPECT_FALSE(h.window.ColourEverSet(e.column, e.row)) << where; break;
            // ColourAt and ColourEverSet take no grid argument; only R1 checks carry an ink other
            // than Any, so only coefficientGrid cells reach these comparisons.
            case Ink::Black: EXPECT_EQ(h.window.ColourAt(e.column, e.row), colours::Black) << where; break;
            case Ink::Red: EXPECT_EQ(h.window.ColourAt(e.column, e.row), colours::WarningRed) << where; break;
            case Ink::Blue: EXPECT_EQ(h.window.ColourAt(e.column, e.row), colours::Blue) << where; break;
        }
    }
    // Nothing is written outside the value cells: coefficientGrid has no row 17, and
    // neither grid's labels or headers change.
    for (const auto& [cell, text] : h.window.cells) {
        // Each written cell is keyed by its grid, column and row.
        const auto [grid, column, row] = cell;
        // Column 0 and row 0 hold labels and headers, so the smallest value cell is (1, 1).
        EXPECT_GE(column, 1);
        EXPECT_GE(row, 1);
        // coefficientGrid has rows 0 to 16 and decisionGrid has rows 0 to 17, matching their row
        // counts of 17 and 18.
        EXPECT_LE(row, grid == Grid::Coefficients ? 16 : 17);
        EXPECT_LE(column, grid == Grid::Coefficients ? 2 : 1);
    }
}

TEST(TailProbability, BothEvaluationsAgreeAtTheBoundaryStatisticOfThree) {
    // 1, 8, 8, 10: the Pearson chi-square is exactly 3 (continued fraction),
    // phi^2 N rounds to just below 3 (series).
    Harness h;
    ASSERT_EQ(h.Compute("1", "8", "8", "10"), "");
    // With N = 27 and ad − bc = 10 − 64 = −54, the statistic is 27 · 2916 / (9 · 18 · 9 · 18) =
    // 78732 / 26244, exactly 3. PhiChiSq lands just below 3, so the two probabilities are
    // evaluated on opposite sides of the boundary.
    ASSERT_EQ(h.engine.Stats().Kept(GridIndex("pearson_chi_square")), 3.0);
    ASSERT_LT(h.engine.Stats().PhiChiSq, 3.0);
    // Row 1 takes its probability from the Pearson chi-square and row 3 from phi; both must show
    // the same seven-digit text.
    EXPECT_EQ(h.window.Cell(Grid::Coefficients, 2, 1), "0.0832645");  // erfc(sqrt(1.5)) = 0.08326452
    EXPECT_EQ(h.window.Cell(Grid::Coefficients, 2, 3), "0.0832645");
}

// Short names keep each row of the tables below on few lines; K stands for Black.
constexpr Ink K = Ink::Black, Red = Ink::Red, Blue = Ink::Blue, Never = Ink::Never;

// In the first case, counts 10, 5, 3 and 12 give N = 30. The expected frequency for entry 32 is 15
// · 13 / 30 = 6.5, phi is 105 / sqrt(15 · 15 · 13 · 17) ≈ 0.4709, and Q is 105 / 135 ≈ 0.7778.
// Each case name becomes the test's name suffix, so names must be unique and contain only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Tables, StatisticsTest,
    ::testing::Values(
        TableCase{"typical_10_5_3_12",
                  {"10", "5", "3", "12"},
                  {E(26, "13"), E(27, "17"), E(28, "15"), E(29, "15"), E(30, "30"),
                   E(32, "   6.5000"), E(33, "   8.5000"), E(34, "   6.5000"), E(35, "   8.5000"),
                   R1(1, 1, "   6.6516", Never), R1(1, 2, "  6.9464", K),
                   R1(2, 1, "0.0099068", Blue), R1(2, 2, "0.0083988", Blue),
                   R1(2, 3, "0.0099068", Blue), R1(1, 3, "  0.4709", K), R1(1, 4, "  0.5385", K),
                   R1(1, 5, "  0.7778", K), R1(2, 5, "0.0000033", Blue), R1(1, 6, "  0.5556", K),
                   R1(1, 7, "  0.4667", K), R1(1, 8, "  0.4097", K), R1(1, 9, "  0.4667", K),
                   R1(1, 10, ""), R1(1, 11, "  1.2722", K), R1(1, 12, "  0.5333", K),
                   R1(1, 13, ""), R1(1, 14, "0.4333", Never), R1(1, 15, " 23.33%", K),
                   R1(1, 16, " 53.85%", K), R2(1, "0.7692"), R2(2, "0.5385"), R2(3, "0.7059"),
                   R2(4, "0.4118"), R2(5, ""), R2(6, "0.6667"), R2(7, "0.8000"), R2(8, "0.5000"),
                   R2(9, ""), R2(10, "0.7333"), R2(11, "  0.2941"), R2(12, "  0.2308"),
                   R2(13, ""), R2(14, "  2.0000"), R2(15, "  0.2500"), R2(16, "  8.0000"),
                   R2(17, "  3.3333")}},
        TableCase{"expected_20_10_5_15",
                  {"20", "10", "5", "15"},
                  {E(32, "  15.0000"), E(33, "  15.0000"), E(34, "  10.0000"), E(35, "  10.0000"),
                   R1(1, 1, "   8.3333"), R1(1, 2, "  8.6305")}},
        TableCase{"small_expected_1_2_3_4",
                  {"1", "2", "3", "4"},
                  {E(32, "   1.2000"), E(33, "   1.8000"), E(34, "   2.8000"), E(35, "   4.2000"),
                   R1(1, 1, "   0.0794"), R1(1, 2, "  0.0804")}},
        TableCase{"worse_than_chance_2_8_8_2",
                  {"2", "8", "8", "2"},
                  {R2(1, "0.2000"), R2(3, "0.2000"), R2(6, "0.2000"), R2(7, "0.2000"),
                   R2(10, "0.2000"), R2(2, "0.0000"), R2(4, "0.0000"),
                   R1(1, 15, "-30.00%", Red), R1(1, 16, "-60.00%", Red), R1(1, 3, " -0.6000", Red),
                   R1(1, 4, " -0.6000", Red), R1(1, 7, " -0.6000", Red), R1(1, 9, " -0.6000", Red),
                   R1(1, 8, " -0.5000", Red), R1(1, 6, "  0.1111", K)}},
        TableCase{"perfect_sensitivity_30_10_0_60",
                  {"30", "10", "0", "60"},
                  {R2(1, "1.0000"), R2(2, "1.0000"), R2(3, "0.8571"), R2(4, "0.6429"),
                   R2(7, "1.0000"), R1(1, 16, "100.00%", K), R1(1, 4, "  1.0000", K),
                   R1(2, 5, "Invalid"), R2(17, "Infinite"), R2(15, "No Odds")}},
        TableCase{"phimax_negative_p_above_q2_2_10_8_1",
                  {"2", "10", "8", "1"},
                  {R1(1, 3, " -0.7156", Red), R1(1, 4, " -0.7879", Red)}},
        TableCase{"phimax_negative_p_below_q2_1_4_6_2",
                  {"1", "4", "6", "2"},
                  {R1(1, 3, " -0.5367", Red), R1(1, 4, " -0.6286", Red)}},
        TableCase{"no_association_1_9_1_9",
                  {"1", "9", "1", "9"},
                  {R1(1, 3, "  0.0000", K), R1(1, 4, "  0.0000", K), R1(1, 7, "  0.0000", K),
                   R1(1, 9, "  0.0000", K), R1(1, 15, "  0.00%", K), R1(1, 16, "  0.00%", K),
                   R1(1, 8, " -0.1250", Red)}},
        TableCase{"zero_statistics_1_2_2_4",
                  {"1", "2", "2", "4"},
                  {R1(2, 1, "1.0000000", Blue), R1(2, 2, "1.0000000", Blue),
                   R1(2, 3, "1.0000000", Blue), R1(1, 5, "  0.0000", K),
                   R1(2, 5, "1.0000000", Blue), R1(1, 11, "  0.0000", K), R1(1, 12, "  0.0000", K)}},
        TableCase{"equal_proportions_2_1_2_1",
                  {"2", "1", "2", "1"},
                  {R1(1, 11, "  0.0000", K), R1(1, 12, "  0.0000", K)}},
        TableCase{"series_1_1_1_2",
                  {"1", "1", "1", "2"},
                  {R1(2, 1, "0.7093881", Blue), R1(2, 2, "0.7098339", Blue)}},
        TableCase{"no_hits_0_5_3_12",
                  {"0", "5", "3", "12"},
                  {R1(1, 2, "Invalid", Red), R1(2, 2, "n/a", Never), R1(2, 1, "0.2780757", Blue),
                   R1(2, 3, "0.2780757", Blue), R2(17, "  0.0000"), R2(14, "No Odds"),
                   R2(15, "  0.2500"), R2(16, "Invalid"), R1(1, 5, "Invalid", Never),
                   R1(2, 5, "Invalid", Never), R1(1, 11, " -6.8113", Red),
                   R1(1, 12, "  0.9249", K), R2(12, "  1.0000")}},
        TableCase{"fraction_20_10_10_20",
                  {"20", "10", "10", "20"},
                  {R1(2, 1, "0.0098233"), R1(2, 3, "0.0098233"), R1(2, 2, "0.0091364"),
                   R1(1, 5, "  0.6000", K), R1(2, 5, "0.0006187", Blue)}},
        TableCase{"negative_q_5_10_12_3",
                  {"5", "10", "12", "3"},
                  {R1(1, 5, " -0.7778", Red), R2(16, "  0.1250"), R2(17, "  0.4167"),
                   R1(2, 5, "0.0000033", Blue), R1(1, 11, " -1.2722", Red),
                   R1(1, 12, "  0.5333", K), R2(11, "  0.7692"), R2(12, "  0.7059")}},
        TableCase{"moderate_negative_q_3_7_6_4",
                  {"3", "7", "6", "4"},
                  {R1(1, 5, " -0.5556", Red), R1(2, 5, "0.0889730", Blue)}},
        TableCase{"moderate_q_2_1_1_2",
                  {"2", "1", "1", "2"},
                  {R1(1, 5, "  0.6000", K), R1(2, 5, "0.2790163", Blue)}},
        TableCase{"strong_q_30_1_2_40", {"30", "1", "2", "40"}, {R1(2, 5, "0.0000000", Blue)}},
        // Q rounds to +-1 (A D and B C sixteen orders of magnitude apart): z is
        // infinite and its two-sided probability 0.
        TableCase{"q_rounds_to_one_1e9_1_1_1e9",
                  {"1e9", "1", "1", "1e9"},
                  {R1(1, 5, "  1.0000", K), R1(2, 5, "0.0000000", Blue), R1(2, 1, "0.0000000", Blue)}},
        TableCase{"q_rounds_to_minus_one_1_1e9_1e9_1",
                  {"1", "1e9", "1e9", "1"},
                  {R1(1, 5, " -1.0000", Red), R1(2, 5, "0.0000000", Blue)}},
        TableCase{"perfect_50_0_0_50",
                  {"50", "0", "0", "50"},
                  {R2(17, "Infinite"), R2(14, "No Odds"), R2(15, "No Odds"), R2(16, "Invalid"),
                   R1(1, 5, "Invalid"), R1(2, 5, "Invalid"), R1(1, 11, " 14.3858", K),
                   R1(1, 12, "  0.9905", K), R2(11, "  0.0000"), R2(12, "  0.0000")}},
        // Fractional counts (weighted data): only an exact zero makes a ratio
        // undefined.
        TableCase{"fractional_c_10_5_half_12",
                  {"10", "5", "0.5", "12"},
                  {R2(17, " 16.6667"), R2(14, "  2.0000"), R2(15, "  0.0417"),
                   R2(16, " 48.0000"), R1(1, 5, "  0.9592", K)}},
        TableCase{"fractional_a_half_5_3_12",
                  {"0.5", "5", "3", "12"},
                  {R2(14, "  0.1000"), R2(15, "  0.2500"), R2(16, "  0.4000"),
                   R1(1, 5, " -0.4286", Red)}},
        TableCase{"all_below_one_half_quarter_eighth_sixteenth",
                  {"0.5", "0.25", "0.125", "0.0625"},
                  {R2(17, "  1.0000"), R2(16, "  1.0000"), R1(1, 5, "  0.0000", K)}},
        // Haldane's correction: 0.5 added to every cell of 10, 5, 0, 12.
        TableCase{"haldane_corrected_10_5_0_12",
                  {"10.5", "5.5", "0.5", "12.5"},
                  {R2(16, " 47.7273"), R2(17, " 17.0625")}},
        TableCase{"no_false_alarms_10_0_3_12",
                  {"10", "0", "3", "12"},
                  {R1(1, 11, "  7.7695", K), R2(11, "  0.0000")}},
        TableCase{"all_false_alarms_10_5_3_0",
                  {"10", "5", "3", "0"},
                  {R1(1, 11, " -6.3022", Red), R2(11, "  1.0000")}},
        TableCase{"all_hits_10_5_0_12",
                  {"10", "5", "0", "12"},
                  {R1(1, 11, "  7.8885", K), R2(12, "  0.0000")}}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane::testing
