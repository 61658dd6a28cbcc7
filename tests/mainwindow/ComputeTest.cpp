// The Compute command as a whole: warnings and their answers, labels, the
// order of writes, arithmetic faults, and what carries over between
// computations.

#include <gtest/gtest.h>

#include "TestNames.h"

#include <algorithm>

#include "FakeWindow.h"
#include "engine/ResultText.h"

namespace quorvane::testing {
namespace {

// Short names for the two result grids, as used by the `Cell` lookups.
constexpr auto coefficientGrid = Grid::Coefficients;
constexpr auto decisionGrid = Grid::Decisions;
// These are the texts `Compute` returns for arithmetic faults. An empty return means the command
// ended without one.
const char* const kInvalidOp = "Invalid floating point operation";
const char* const kOverflow = "Floating point overflow";

// ---------------------------------------------------------------------------
// Warnings

struct WarningCase {
    // The texts typed into entries A to D, in that order.
    const char* counts[4];
    const char* message;
    // The entry that the warning moves focus to.
    Entry focus;
    // Checked against whether any "entry marginAC=" line was logged during the refused command.
    bool marginsShown;  // a negative count is caught after the margins are shown
};

// Lets gtest print the warning text for a failing case instead of the struct's bytes.
void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.message; }

class WarningTest : public ::testing::TestWithParam<WarningCase> {};

// The first table gives the window results to keep. The low-expected label is then turned on by
// hand, to check that even a refused command hides it.
TEST_P(WarningTest, OkFocusesTheEntry) {
    const WarningCase& c = GetParam();
    Harness h;
    ASSERT_EQ(h.Compute("10", "5", "3", "12"), "");
    h.window.visible[Label::ExpectedLowWarning] = true;
    const auto before = h.window.cells;

    ASSERT_EQ(h.Compute(c.counts[0], c.counts[1], c.counts[2], c.counts[3]), "");
    EXPECT_EQ(h.window.warnings, std::vector<std::string>{c.message});
    EXPECT_EQ(h.window.focus, c.focus);
    EXPECT_FALSE(h.window.closed);
    EXPECT_FALSE(h.window.Visible(Label::ExpectedLowWarning)) << "hidden by every command";
    EXPECT_EQ(h.window.cells, before) << "results of the previous table stay";
    // The margins count as written if any log line starts with "entry marginAC="; the position of
    // that line is not checked.
    const bool marginsWritten = std::any_of(h.window.log.begin(), h.window.log.end(), [](const std::string& l) {
        return l.rfind("entry marginAC=", 0) == 0;
    });
    EXPECT_EQ(marginsWritten, c.marginsShown);
}

// The scripted Abort is used for the first warning. The window closes, no entry gets focus, and
// "close" is the last call of the command.
TEST_P(WarningTest, AbortClosesTheWindow) {
    const WarningCase& c = GetParam();
    Harness h;
    h.window.answers = {WarningAnswer::Abort};
    ASSERT_EQ(h.Compute(c.counts[0], c.counts[1], c.counts[2], c.counts[3]), "");
    EXPECT_TRUE(h.window.closed);
    EXPECT_FALSE(h.window.focus.has_value());
    EXPECT_EQ(h.window.log.back(), "close");
}

// CaseName builds each instance's name from its index and message. In the case {"5", "2",
// "-1e-300", "-4"}, C is reported and D is not, so the first negative count in A-to-D order is the
// one named.
INSTANTIATE_TEST_SUITE_P(
    Entries, WarningTest,
    ::testing::Values(
        WarningCase{{"", "", "", ""}, "You have not specified the count for cell A", Entry::CountA, false},
        WarningCase{{"1", "", "3", ""}, "You have not specified the count for cell B", Entry::CountB, false},
        WarningCase{{"1", "2", "  ", "4"}, "You have not specified the count for cell C", Entry::CountC, false},
        WarningCase{{"1", "2", "3", " "}, "You have not specified the count for cell D", Entry::CountD, false},
        // Every entry is checked for text before any is checked for form.
        WarningCase{{"abc", "2", "3", ""}, "You have not specified the count for cell D", Entry::CountD, false},
        WarningCase{{"1,5", "2", "3", "4"}, "The count for cell A is not a valid number", Entry::CountA, false},
        WarningCase{{"1", "12.34.5", "x", "4"}, "The count for cell B is not a valid number", Entry::CountB, false},
        WarningCase{{"1", "2", "-3x", "4"}, "The count for cell C is not a valid number", Entry::CountC, false},
        WarningCase{{"1", "2", "3", "1e5x"}, "The count for cell D is not a valid number", Entry::CountD, false},
        WarningCase{{"-1", "2", "3", "4"}, "Cell A value is < 0. This is impossible - please respecify", Entry::CountA, true},
        WarningCase{{"5", "-2", "3", "4"}, "Cell B value is < 0. This is impossible - please respecify", Entry::CountB, true},
        WarningCase{{"5", "2", "-1e-300", "-4"}, "Cell C value is < 0. This is impossible - please respecify", Entry::CountC, true},
        WarningCase{{"5", "2", "3", "-.5"}, "Cell D value is < 0. This is impossible - please respecify", Entry::CountD, true}),
    [](const auto& info) { return ::quorvane::testing::CaseName(info.index, info.param.message); });

// A blank A ends the reading, so B to D are never read. Clearing the intervals and hiding the
// label still come before the warning.
TEST(Compute, EmptyEntryStopsBeforeReadingTheRest) {
    Harness h;
    h.Compute("", "", "", "");
    EXPECT_EQ(h.window.log,
              (std::vector<std::string>{"read countA", "clear intervals", "hide expectedLowWarning",
                                        "warning You have not specified the count for cell A",
                                        "focus countA"}))
        << "only A is read; the window is then shown what the computation did";
}

// After 10, 5, 3, 12, the malformed B leaves the stored A and B at 10 and 5 and MarginAC at 13 (10
// + 3). The loop allows only reads, the one warning and its focus, and the two writes every
// command makes.
TEST(Compute, MalformedEntryChangesNeitherRecordNorWindow) {
    Harness h;
    h.Compute("10", "5", "3", "12");
    const TableStats before = h.engine.Stats();
    h.Compute("2.5", "1,5", "3", "4");
    EXPECT_EQ(h.engine.Stats().CellA, before.CellA);
    EXPECT_EQ(h.engine.Stats().CellB, before.CellB);
    EXPECT_EQ(h.window.EntryValue(Entry::MarginAC), "13");
    for (const std::string& line : h.window.log) {
        EXPECT_TRUE(line.rfind("read ", 0) == 0 || line.rfind("warning ", 0) == 0 ||
                    line == "hide expectedLowWarning" || line == "focus countB" || line == "clear intervals")
            << line;
    }
}

// For 5, -2, 3, 4 the margins are AC = 5 + 3 = 8, BD = -2 + 4 = 2, AB = 5 - 2 = 3, CD = 3 + 4 = 7
// and N = 10. They are written before the warning. The record stores B = -2, but Pearson, the
// Pearson cell and ExpectedA keep the previous table's values (6.5 = 15 × 13 / 30).
TEST(Compute, NegativeCountShowsMarginsThenWarns) {
    Harness h;
    h.Compute("10", "5", "3", "12");
    const double pearson = h.engine.Stats().Kept(GridIndex("pearson_chi_square"));
    h.Compute("5", "-2", "3", "4");
    EXPECT_EQ(h.window.EntryValue(Entry::MarginAC), "8");
    EXPECT_EQ(h.window.EntryValue(Entry::MarginBD), "2");
    EXPECT_EQ(h.window.EntryValue(Entry::MarginAB), "3");
    EXPECT_EQ(h.window.EntryValue(Entry::MarginCD), "7");
    EXPECT_EQ(h.window.EntryValue(Entry::TotalN), "10");
    EXPECT_LT(h.window.IndexOf("entry totalN=10"),
              h.window.IndexOf("warning Cell B value is < 0. This is impossible - please respecify"));
    EXPECT_EQ(h.engine.Stats().CellB, -2);
    EXPECT_EQ(h.engine.Stats().Kept(GridIndex("pearson_chi_square")), pearson);
    EXPECT_EQ(h.window.Cell(coefficientGrid, 1, 1), "   6.6516");
    EXPECT_EQ(h.window.EntryValue(Entry::ExpectedA), "   6.5000");
}

// These texts parse as 10, 5, 3 and 12, so Pearson matches the plain table. In the second table, A
// = 2.5 is stored as typed, and MarginAC is shown in shortest form as 5.5 (2.5 + 3).
TEST(Compute, AcceptsSignsPointsExponentsAndSurroundingBlanks) {
    Harness h;
    ASSERT_EQ(h.Compute(" +10", "5.", "  .3e1 ", "1.2E1 "), "");
    EXPECT_TRUE(h.window.warnings.empty());
    EXPECT_EQ(h.window.Cell(coefficientGrid, 1, 1), "   6.6516");
    ASSERT_EQ(h.Compute("2.5 ", "0", "3", "1"), "");
    EXPECT_EQ(h.engine.Stats().CellA, 2.5);
    EXPECT_EQ(h.window.EntryValue(Entry::MarginAC), "5.5");
}

// "-0" is read as zero: no warning, MarginAC = 0 + 3 = 3, and A is named in the zero-cell caption
// with the likelihood ratio Invalid.
TEST(Compute, MinusZeroIsAZeroCountNotANegativeOne) {
    Harness h;
    ASSERT_EQ(h.Compute("-0", "5", "3", "12"), "");
    EXPECT_TRUE(h.window.warnings.empty());
    EXPECT_EQ(h.window.EntryValue(Entry::MarginAC), "3");
    EXPECT_EQ(h.window.zeroCellWarningText, " !! WARNING !! Cell A = 0 ");
    EXPECT_EQ(h.window.Cell(coefficientGrid, 1, 2), "Invalid");
}

// The margins use the set separator: 2.5 + 3 gives "5,5" and N = 6.5 gives "6,5". The fixed-width
// ExpectedA, 2.5 × 5.5 / 6.5 ≈ 2.1154, keeps a point.
TEST(Compute, MarginsUseTheLocaleDecimalSeparator) {
    Harness h;
    h.engine.SetDecimalSeparator(",");
    ASSERT_EQ(h.Compute("2.5", "0", "3", "1"), "");
    EXPECT_EQ(h.window.EntryValue(Entry::MarginAC), "5,5");
    EXPECT_EQ(h.window.EntryValue(Entry::TotalN), "6,5");
    EXPECT_EQ(h.window.EntryValue(Entry::ExpectedA), "   2.1154") << "fixed-width numbers keep the point";
}

// ---------------------------------------------------------------------------
// Labels

TEST(Compute, ZeroCellLabelNamesTheLastZeroCount) {
    // A has a single space after "!!" in its caption, and the others have two. {5, 0, 0, 5} names
    // C, not B, because the caption is overwritten by each later zero.
    struct Case {
        const char* counts[4];
        const char* caption;
    };
    const Case cases[] = {{{"0", "5", "3", "12"}, " !! WARNING !! Cell A = 0 "},
                          {{"5", "0", "0", "5"}, " !! WARNING !!  Cell C = 0 "},
                          {{"10", "0", "3", "12"}, " !! WARNING !!  Cell B = 0 "},
                          {{"10", "5", "3", "0"}, " !! WARNING !!  Cell D = 0 "}};
    for (const Case& c : cases) {
        Harness h;
        ASSERT_EQ(h.Compute(c.counts[0], c.counts[1], c.counts[2], c.counts[3]), "");
        EXPECT_TRUE(h.window.Visible(Label::ZeroCellWarning));
        EXPECT_EQ(h.window.zeroCellWarningText, c.caption);
        EXPECT_EQ(h.window.Cell(coefficientGrid, 1, 2), "Invalid");
        EXPECT_EQ(h.window.ColourAt(1, 2), colours::WarningRed);
        EXPECT_EQ(h.engine.Stats().LrInvalid, 1);
    }
}

// In 5, 0, 0, 5 every expected frequency is 5 × 5 / 10 = 2.5, which is below 3. Pearson is 10 ×
// 25² / 5⁴ = 10. The zero-free table that follows must hide both labels, reset the colour and
// clear LrInvalid.
TEST(Compute, ATableWithoutZerosHidesTheZeroLabelAgain) {
    Harness h;
    h.Compute("5", "0", "0", "5");
    EXPECT_EQ(h.window.Cell(coefficientGrid, 1, 1), "  10.0000");
    EXPECT_TRUE(h.window.Visible(Label::ExpectedLowWarning));
    h.Compute("10", "5", "3", "12");
    EXPECT_FALSE(h.window.Visible(Label::ZeroCellWarning));
    EXPECT_FALSE(h.window.Visible(Label::ExpectedLowWarning));
    EXPECT_FALSE(h.window.Visible(Label::Instruction));
    EXPECT_EQ(h.window.ColourAt(1, 2), colours::Black);
    EXPECT_EQ(h.engine.Stats().LrInvalid, 0);
}

// The smallest expected frequencies are: 3, 3, 3, 3 gives 6 × 6 / 12 = 3 (no warning); 2, 2, 2, 2
// gives 2; 1, 2, 3, 4 gives 3 × 4 / 10 = 1.2; and 10, 5, 3, 12 gives 6.5.
TEST(Compute, ExpectedBelowThreeShowsTheWarningExactlyThreeDoesNot) {
    struct Case {
        const char* counts[4];
        bool low;
    };
    for (const Case& c : {Case{{"3", "3", "3", "3"}, false}, Case{{"2", "2", "2", "2"}, true},
                          Case{{"1", "2", "3", "4"}, true}, Case{{"10", "5", "3", "12"}, false}}) {
        Harness h;
        ASSERT_EQ(h.Compute(c.counts[0], c.counts[1], c.counts[2], c.counts[3]), "");
        EXPECT_EQ(h.window.Visible(Label::ExpectedLowWarning), c.low) << c.counts[0];
        EXPECT_EQ(h.engine.Stats().ExpectedLow, c.low ? 1 : 0);
    }
}

// ---------------------------------------------------------------------------
// Order of writes

std::vector<std::string> ResultWrites(const FakeWindow& w) {
    // Collects the cell names of "text" lines in order. A line ending in '=' wrote an empty text
    // and is skipped, so only written results count. For example, "text coefficientGrid(1,2)=
    // 6.9464" yields "coefficientGrid(1,2)".
    std::vector<std::string> out;
    for (const std::string& line : w.log) {
        // Takes the characters between the five-character "text " prefix and the first '='.
        if (line.rfind("text ", 0) == 0 && line.back() != '=') out.push_back(line.substr(5, line.find('=') - 5));
    }
    return out;
}

TEST(Compute, WritesEachResultInItsStageOrder) {
    Harness h;
    h.Compute("10", "5", "3", "12");
    const std::vector<std::string> expected = {
        "coefficientGrid(1,1)", "coefficientGrid(1,2)",                                            // chi-squares
        "decisionGrid(1,1)", "decisionGrid(1,8)", "decisionGrid(1,2)", "decisionGrid(1,3)", "decisionGrid(1,4)",    // rates
        "decisionGrid(1,6)", "decisionGrid(1,7)", "decisionGrid(1,10)",                              //
        "coefficientGrid(1,14)", "coefficientGrid(1,15)", "coefficientGrid(1,16)", "coefficientGrid(1,3)", "coefficientGrid(1,4)",    // coefficients
        "coefficientGrid(1,6)", "coefficientGrid(1,7)", "coefficientGrid(1,9)", "coefficientGrid(1,8)",                 //
        "coefficientGrid(2,1)", "coefficientGrid(2,2)", "coefficientGrid(2,3)",                              // probabilities
        "decisionGrid(1,17)", "decisionGrid(1,14)", "decisionGrid(1,15)", "decisionGrid(1,16)", "coefficientGrid(1,5)", "coefficientGrid(2,5)",  // odds
        "coefficientGrid(1,11)", "coefficientGrid(1,12)", "decisionGrid(1,11)", "decisionGrid(1,12)"};                // d'
    // A reordering inside the engine changes this list, even when every value stays the same.
    EXPECT_EQ(ResultWrites(h.window), expected);

    // Expected frequencies are all stored before the first is shown, after
    // the instruction label is hidden; the margins come first of all.
    const int margins = h.window.IndexOf("entry totalN=30");
    // "hide instruction" has to fall between the last margin write and the first expected
    // frequency.
    const int instruction = h.window.IndexOf("hide instruction");
    const int firstExpected = h.window.IndexOf("entry expectedA=   6.5000");
    EXPECT_LT(margins, instruction);
    EXPECT_LT(instruction, firstExpected);
}

TEST(Compute, SetsSignColoursBeforeTextsAndTheQProbabilityColourAfter) {
    Harness h;
    h.Compute("10", "5", "3", "12");
    const auto& w = h.window;
    // Each of these cells must get its colour on the log line directly before its text.
    for (int row : {3, 4, 6, 7, 8, 9, 11, 12}) {
        const std::string cell = CellName(coefficientGrid, 1, row);
        // `Cell` supplies the text that was written, so the check holds for any value and looks
        // only at the order.
        EXPECT_EQ(w.IndexOf("colour " + cell + "=0") + 1, w.IndexOf("text " + cell + "=" + w.Cell(coefficientGrid, 1, row)))
            << cell;
    }
    for (int row : {1, 2, 3}) {
        const std::string cell = CellName(coefficientGrid, 2, row);
        EXPECT_EQ(w.IndexOf("colour " + cell + "=16711680") + 1,
                  w.IndexOf("text " + cell + "=" + w.Cell(coefficientGrid, 2, row)));
    }
    // For the likelihood ratio and the standard error of Q, the colour comes on the line directly
    // after the text.
    EXPECT_EQ(w.IndexOf("text coefficientGrid(1,2)=  6.9464") + 1, w.IndexOf("colour coefficientGrid(1,2)=0"));
    EXPECT_EQ(w.IndexOf("text coefficientGrid(2,5)=0.0000033") + 1, w.IndexOf("colour coefficientGrid(2,5)=16711680"));
    // Pearson and base rate are never coloured (the window interface can
    // colour no decisionGrid cell at all).
    EXPECT_FALSE(w.ColourEverSet(1, 1));
    EXPECT_FALSE(w.ColourEverSet(1, 14));
}

// ---------------------------------------------------------------------------
// Arithmetic faults

TEST(Compute, AllZeroCountsIsAnInvalidOperationAfterTheMargins) {
    Harness h;
    // All zeros yield zero margins, after which the computation fails. The instruction stays shown
    // and no expected frequency is written.
    EXPECT_EQ(h.Compute("0", "0", "0", "0"), kInvalidOp);
    for (Entry e : {Entry::MarginAC, Entry::MarginBD, Entry::MarginAB, Entry::MarginCD, Entry::TotalN}) {
        EXPECT_EQ(h.window.EntryValue(e), "0");
    }
    EXPECT_TRUE(h.window.Visible(Label::Instruction));
    EXPECT_FALSE(h.window.Visible(Label::ExpectedLowWarning));
    EXPECT_EQ(h.window.EntryValue(Entry::ExpectedA), "");
    // Two failures in a row each report their own error; the next table works.
    EXPECT_EQ(h.Compute("0", "0", "0", "0"), kInvalidOp);
    EXPECT_EQ(h.Compute("10", "5", "3", "12"), "");
    EXPECT_EQ(h.window.Cell(decisionGrid, 1, 17), "  3.3333");
}

TEST(Compute, ZeroMarginShowsItsZeroExpectedFrequenciesThenFails) {
    struct Case {
        const char* counts[4];
        const char* expected[4];
    };
    // Zero row (A + B = 0, N = 7): ExpectedC = 7 × 3 / 7 = 3 and ExpectedD = 7 × 4 / 7 = 4. Zero
    // column (A + C = 0, N = 9): ExpectedB = 5 × 9 / 9 = 5 and ExpectedD = 4.
    const Case cases[] = {
        {{"0", "0", "3", "4"}, {"   0.0000", "   0.0000", "   3.0000", "   4.0000"}},   // zero row
        {{"0", "5", "0", "4"}, {"   0.0000", "   5.0000", "   0.0000", "   4.0000"}}};  // zero column
    for (const Case& c : cases) {
        Harness h;
        EXPECT_EQ(h.Compute(c.counts[0], c.counts[1], c.counts[2], c.counts[3]), kInvalidOp);
        EXPECT_EQ(h.window.EntryValue(Entry::ExpectedA), c.expected[0]);
        EXPECT_EQ(h.window.EntryValue(Entry::ExpectedB), c.expected[1]);
        EXPECT_EQ(h.window.EntryValue(Entry::ExpectedC), c.expected[2]);
        EXPECT_EQ(h.window.EntryValue(Entry::ExpectedD), c.expected[3]);
        // The instruction is hidden and no caption is written, so the fault comes after the
        // expected frequencies but before the labels and any result.
        EXPECT_FALSE(h.window.Visible(Label::Instruction));
        EXPECT_FALSE(h.window.Logged("caption "));
        EXPECT_EQ(h.window.Cell(coefficientGrid, 1, 1), "");
    }
}

TEST(Compute, CountsBeyondTheDoubleRangeOverflow) {
    Harness h;
    // A count that cannot be read leaves no margins, not an earlier table's.
    h.Compute("-5", "5", "3", "12");
    ASSERT_EQ(h.window.EntryValue(Entry::MarginAC), "-2");
    EXPECT_EQ(h.Compute("1e400", "1", "1", "1"), kOverflow);
    for (const Entry e : {Entry::MarginAC, Entry::MarginBD, Entry::MarginAB, Entry::MarginCD, Entry::TotalN}) {
        EXPECT_EQ(h.window.EntryValue(e), "") << "fails when the count is stored";
    }

    // Each count fits, their sum does not: the margins show it, storing it fails.
    EXPECT_EQ(h.Compute("1e308", "1.5e308", "1", "2"), kOverflow);
    EXPECT_EQ(h.window.EntryValue(Entry::MarginAB), "2.5E308");
    EXPECT_EQ(h.window.EntryValue(Entry::TotalN), "2.5E308");
    EXPECT_TRUE(h.window.Visible(Label::Instruction));

    // A count so small that its reciprocal leaves the double range: the odds
    // and Q are shown, the standard error of Q overflows.
    EXPECT_EQ(h.Compute("1e-309", "1e-300", "1e-10", "1"), kOverflow);
    EXPECT_EQ(h.window.Cell(coefficientGrid, 1, 5), "  0.8182");
    EXPECT_EQ(h.window.Cell(coefficientGrid, 2, 5), "");
}

// ---------------------------------------------------------------------------
// The equal-cells gate, the Report button and no stale results

TEST(Compute, EqualCountsStopAtTheGateWithNothingStale) {
    Harness h;
    h.Compute("10", "5", "3", "12");
    // The equal counts follow a complete table, so every empty cell checked below has really been
    // cleared.
    h.Compute("5", "5", "5", "5");
    const auto& w = h.window;
    EXPECT_EQ(w.Cell(coefficientGrid, 1, 3), "  0.0000");
    EXPECT_EQ(w.Cell(coefficientGrid, 1, 9), "  0.0000");
    EXPECT_EQ(w.Cell(decisionGrid, 1, 10), "0.5000");
    // The whole second coefficient column and the rows after the gate are empty.
    for (int row = 1; row <= 16; ++row) EXPECT_EQ(w.Cell(coefficientGrid, 2, row), "") << row;
    for (int row : {5, 11, 12}) EXPECT_EQ(w.Cell(coefficientGrid, 1, row), "") << row;
    for (int row : {11, 12, 14, 15, 16, 17}) EXPECT_EQ(w.Cell(decisionGrid, 1, row), "") << row;
    // Colours are left as the last number set them.
    EXPECT_EQ(w.ColourAt(2, 1), colours::Blue);
    // The stored value 0.5 matches (A + B) / N = 10 / 20.
    EXPECT_EQ(h.engine.Stats().Kept(GridIndex("yule_q")), 0.5) << "the field still holds the selection ratio";
}

TEST(Compute, ReportIsEnabledOnlyByATailEvaluation) {
    // Each four-digit string is split into four one-digit counts. Neither table enables Report.
    for (const char* counts : {"5555", "1224"}) {
        Harness h;
        const std::string c(counts);
        h.Compute(c.substr(0, 1), c.substr(1, 1), c.substr(2, 1), c.substr(3, 1));
        EXPECT_FALSE(h.window.reportEnabled) << counts;
    }
    Harness h;
    h.Compute("10", "5", "3", "12");
    EXPECT_TRUE(h.window.reportEnabled);
    // Three evaluations, three LnGamma calls; nothing disables it afterwards.
    EXPECT_EQ(std::count(h.window.log.begin(), h.window.log.end(), "report"), 3);
    h.Compute("", "", "", "");
    EXPECT_TRUE(h.window.reportEnabled);
}

TEST(Compute, FailedComputationLeavesNoResultOfAnEarlierTable) {
    Harness h;
    h.Compute("10", "5", "3", "12");
    // After a full table, a zero column fails before any result is written, and every cell of both
    // grids has been cleared.
    ASSERT_EQ(h.Compute("0", "5", "0", "4"), kInvalidOp);
    const auto& w = h.window;
    for (int row = 1; row <= 16; ++row) {
        EXPECT_EQ(w.Cell(coefficientGrid, 1, row), "") << row;
        EXPECT_EQ(w.Cell(coefficientGrid, 2, row), "") << row;
    }
    for (int row = 1; row <= 17; ++row) EXPECT_EQ(w.Cell(decisionGrid, 1, row), "") << row;
    EXPECT_FALSE(w.Visible(Label::ZeroCellWarning));
    // (1,3) is black and (2,5) is blue from the previous table, so clearing writes only texts.
    EXPECT_EQ(w.ColourAt(1, 3), colours::Black) << "colours are not touched";
    EXPECT_EQ(w.ColourAt(2, 5), colours::Blue);

    // After a complete table with a zero cell, one that fails before its
    // expected frequencies are known leaves them empty and the zero label hidden.
    ASSERT_EQ(h.Compute("0", "5", "3", "12"), "");
    ASSERT_TRUE(w.Visible(Label::ZeroCellWarning));
    ASSERT_EQ(h.Compute("0", "0", "0", "0"), kInvalidOp);
    for (Entry e : {Entry::ExpectedA, Entry::ExpectedB, Entry::ExpectedC, Entry::ExpectedD}) {
        EXPECT_EQ(w.EntryValue(e), "") << EditName(e);
    }
    EXPECT_FALSE(w.Visible(Label::ZeroCellWarning));
    EXPECT_EQ(w.Cell(coefficientGrid, 1, 1), "");
}

// ---------------------------------------------------------------------------
// What carries over between computations

TEST(Compute, SignColourTurnsBackToBlack) {
    Harness h;
    // 2, 8, 8, 2 makes (1,3) red. The next table must turn it back to black, and (1,15) must be
    // black as well.
    h.Compute("2", "8", "8", "2");
    EXPECT_EQ(h.window.ColourAt(1, 3), colours::WarningRed);
    h.Compute("10", "5", "3", "12");
    EXPECT_EQ(h.window.ColourAt(1, 3), colours::Black);
    EXPECT_EQ(h.window.ColourAt(1, 15), colours::Black);
}

TEST(Compute, WordsKeepTheColourOfTheCellsLastNumber) {
    Harness h;
    h.Compute("10", "5", "3", "12");
    // The words "n/a" and "Invalid" leave each cell in the colour of its last number: blue at
    // (2,2) and (2,5), black at (1,5).
    h.Compute("0", "5", "3", "12");
    EXPECT_EQ(h.window.Cell(coefficientGrid, 2, 2), "n/a");
    EXPECT_EQ(h.window.ColourAt(2, 2), colours::Blue);
    EXPECT_EQ(h.window.Cell(coefficientGrid, 1, 5), "Invalid");
    EXPECT_EQ(h.window.ColourAt(1, 5), colours::Black);
    EXPECT_EQ(h.window.Cell(coefficientGrid, 2, 5), "Invalid");
    EXPECT_EQ(h.window.ColourAt(2, 5), colours::Blue);

    Harness red;
    // This first table leaves (1,5) red, so the later "Invalid" in that cell is shown in red.
    red.Compute("5", "10", "12", "3");
    red.Compute("0", "5", "3", "12");
    EXPECT_EQ(red.window.ColourAt(1, 5), colours::WarningRed);
}

TEST(Compute, RecordKeepsWhatACompuationDoesNotRewrite) {
    Harness h;
    h.Compute("10", "5", "3", "12");
    const TableStats first = h.engine.Stats();
    // For 10, 5, 3, 12: row 1 is 10 + 5 = 15, column 2 is 5 + 12 = 17, Q = (120 − 15) / (120 + 15)
    // = 7/9, and the odds ratio is 120 / 15 = 8.
    EXPECT_EQ(first.RowTotal1, 15);
    EXPECT_EQ(first.ColTotal2, 17);
    EXPECT_EQ(first.TotalN, 30);
    EXPECT_EQ(first.LrInvalid, 0);
    EXPECT_NEAR(first.Kept(GridIndex("likelihood_ratio")), 6.9464, 1e-4);
    EXPECT_NEAR(first.Kept(GridIndex("yule_q")), 7.0 / 9, 1e-15);
    EXPECT_EQ(first.Kept(GridIndex("odds_ratio")), 8);
    // The last tail evaluated is phi's (after Pearson's and the likelihood
    // ratio's): its value, not the likelihood ratio's 0.0083988.
    EXPECT_NEAR(first.TailProb, 0.0099068, 1e-7) << "the last evaluation is phi's";
    // The shown tail probability is TailProb formatted nine wide with seven decimals.
    EXPECT_EQ(FixedText(first.TailProb, 9, 7), h.window.Cell(Grid::Coefficients, 2, 3));

    // A zero count: the likelihood ratio and the odds ratio keep the earlier
    // table's values, and the Yule's Q field holds this table's selection ratio.
    h.Compute("0", "5", "3", "12");
    const TableStats& s = h.engine.Stats();
    EXPECT_EQ(s.LrInvalid, 1);
    EXPECT_EQ(s.Kept(GridIndex("likelihood_ratio")), first.Kept(GridIndex("likelihood_ratio")));
    EXPECT_EQ(s.Kept(GridIndex("odds_ratio")), first.Kept(GridIndex("odds_ratio")));
    EXPECT_EQ(s.Kept(GridIndex("odds_predicted")), -1);
    // The value 0.25 matches (A + B) / N = 5 / 20 for 0, 5, 3, 12.
    EXPECT_EQ(s.Kept(GridIndex("yule_q")), 0.25);
    EXPECT_EQ(s.Kept(GridIndex("relative_risk")), 0);
    EXPECT_EQ(s.HitProp, 1e-13);
}

TEST(Compute, PhiOverPhiMaxKeepsItsValueWhenInvalid) {
    // Row totals 2^53+4 and 1: the first row's share rounds to exactly 1, so
    // phi/phi-max has no defined maximum.
    Harness h;
    // This table makes cell (1,4) red, so the colour can be seen to carry over.
    h.Compute("2", "8", "8", "2");
    ASSERT_EQ(h.window.ColourAt(1, 4), colours::WarningRed);
    const double kept = h.engine.Stats().Kept(GridIndex("phi_over_phi_max"));
    // A + B = 9007199254740992 + 3 rounds to 2^53 + 4 in a double, and C + D = 1. The row-1 share
    // therefore rounds to 1.0.
    ASSERT_EQ(h.Compute("9007199254740992", "3", "0.5", "0.5"), "");
    EXPECT_EQ(h.engine.Stats().PropRow1, 1.0);
    EXPECT_EQ(h.window.Cell(coefficientGrid, 1, 4), "Invalid");
    EXPECT_EQ(h.engine.Stats().Kept(GridIndex("phi_over_phi_max")), kept);
    EXPECT_EQ(h.window.ColourAt(1, 4), colours::WarningRed) << "Invalid keeps the colour";
}

// Formats a row's estimate the way the interval grid prints it, with the third argument false.
std::string EstimateText(const IntervalSection& s, std::size_t row) {
    return IntervalText(kIntervalRows[row], s.rows[row].estimate, false).String();
}

// The Compute command empties the section first and shows it once the counts
// are accepted, whatever happens to the statistics after that.
TEST(Intervals, ComputeShowsTheSectionOfTheAcceptedCounts) {
    Harness h;
    ASSERT_EQ(h.Compute("10", "5", "3", "12"), "");
    ASSERT_TRUE(h.window.intervals.has_value());
    // Row 14 holds the 0.0253277 of this table.
    EXPECT_EQ(EstimateText(*h.window.intervals, 14), "0.0253277");

    // The equal-cells gate and an arithmetic fault do not stop it.
    ASSERT_EQ(h.Compute("5", "5", "5", "5"), "");
    ASSERT_TRUE(h.window.intervals.has_value());
    EXPECT_EQ(EstimateText(*h.window.intervals, 14), "1.0000000");
    EXPECT_EQ(h.Compute("0", "5", "0", "4"), "Invalid floating point operation");
    ASSERT_TRUE(h.window.intervals.has_value());
    EXPECT_EQ(EstimateText(*h.window.intervals, 0), "n/a");
    // The section is shown on the line right after "entry totalN=9", where 9 = 0 + 5 + 0 + 4.
    EXPECT_EQ(h.window.IndexOf("show intervals"), h.window.IndexOf("entry totalN=9") + 1)
        << "right after the negative-count check";

    // A refused table empties it: it never shows another table's numbers.
    ASSERT_EQ(h.Compute("10", "-5", "3", "12"), "");
    EXPECT_FALSE(h.window.intervals.has_value());
    // The first thing the window is told (after the entries are read).
    const auto firstWrite = std::find_if(h.window.log.begin(), h.window.log.end(),
                                         [](const std::string& l) { return l.rfind("read ", 0) != 0; });
    ASSERT_NE(firstWrite, h.window.log.end());
    EXPECT_EQ(*firstWrite, "clear intervals");
}

}  // namespace
}  // namespace quorvane::testing
