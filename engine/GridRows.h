#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace quorvane {

// Every statistic of the two result grids in one table, in the order the
// grids show them: its label (with the blanks the grid shows), its key, its
// number layout, its colour rule, whether it has a probability, whether it
// can be a word instead of a number, the stage of the computation that works
// it out, whether the report shows it crimson below zero and on a band, and
// the blank row before it. Row numbers and grid sizes follow from the order.
// The computation's data values, the window's grids and stages, the report's
// summary table and the command line's and page's columns all read it; the
// window's own arithmetic of each row (TableComputation.cpp) is the one part
// written per row.

// The stages of a computation, in order. A result names the one it stopped
// at: a refusal, a fault or the equal-cells gate; Done when it completed.
enum class Stage : std::uint8_t {
    EntryCheck,         // every entry given and a number
    Parse,              // the four counts read into doubles
    NegativeCheck,      // no count below zero
    ExpectedFrequencies,  // the margins, N and the expected frequencies
    ChiSquare,          // Pearson, the zero cells, the likelihood ratio
    ClassificationRates,
    Coefficients,
    ExpectedLowCheck,
    EqualCellsGate,
    TailProbabilities,
    OddsAndYuleQ,
    DetectionIndex,
    Done,
};

// The two grids: association and agreement coefficients (with a probability
// column), and the decision statistics.
enum class Grid : std::uint8_t { Coefficients, Decisions };

// The grids' shapes: row 0 is the header, column 0 the labels, column 1 the
// values and column 2 of the coefficient grid the probabilities.
inline constexpr int kValueColumn = 1;
inline constexpr int kProbabilityColumn = 2;
inline constexpr int kCoefficientColumns = 3;
inline constexpr int kDecisionColumns = 2;

// How a number is written: FixedText width and decimals.
struct NumberLayout {
    int width;
    int decimals;
};
inline constexpr NumberLayout kProbabilityLayout{9, 7};  // the probability column, in blue
inline constexpr NumberLayout kExpectedLayout{9, 4};     // the expected frequencies

// The colour a number sets in its cell.
enum class ColourRule : std::uint8_t {
    Never,    // never coloured
    SignRed,  // warning red below zero, black otherwise, set before the text
    BlackRedInvalid,  // black after every number, red after its word "Invalid"; set after the text
};

// The probability column of a row.
enum class ProbabilityRule : std::uint8_t {
    None,
    BlueBefore,  // a number is blue, the colour set before the text
    BlueAfter,   // the same, the colour set after the text
};

// A blank row the window's grid shows before a row.
struct Separator {
    const char* label;  // "" or " " (one blank, as the design has it)
    int height;         // in pixels at scale 1
};
inline constexpr Separator kNoSeparator{nullptr, 0};

struct GridRowInfo {
    Grid grid;
    int row;            // its row in the grid: worked out from the table's order (WithPlaces)
    const char* label;  // as the grid shows it
    const char* key;    // the statistic's name for scripts
    NumberLayout layout;
    const char* suffix;
    ColourRule colour;
    ProbabilityRule probability;
    bool highlighted;  // drawn on the green background of the key rates
    bool canBeWord;    // shown as a word ("Invalid", "No Odds", "Infinite") for some tables
    Stage stage;       // the stage of the computation that shows it
    int shownAt;       // when in its stage the window writes it (from 0)
    bool redWhenNegative;  // the report shows it crimson when the window's record of it is below zero
    bool banded;           // the report's summary table puts it on a band
    Separator before = kNoSeparator;
    int height = 22;       // the window's row height in pixels at scale 1
};

inline constexpr std::size_t kGridRowCount = 28;

// clang-format off
inline constexpr std::array<GridRowInfo, kGridRowCount> kGridRowsInOrder = {{
    {Grid::Coefficients, 0, "Pearson Chi-Square ",                     "pearson_chi_square", {9, 4}, "",  ColourRule::Never,   ProbabilityRule::BlueBefore, false, false, Stage::ChiSquare, 0, false, false},
    {Grid::Coefficients, 0, "Likelihood Ratio ",                       "likelihood_ratio",   {8, 4}, "",  ColourRule::BlackRedInvalid,   ProbabilityRule::BlueBefore, false, true, Stage::ChiSquare, 1, false, false},
    {Grid::Coefficients, 0, "Pearson r/Phi ",                          "phi",                {8, 4}, "",  ColourRule::SignRed, ProbabilityRule::BlueBefore, false, false, Stage::Coefficients, 3, true, true},
    {Grid::Coefficients, 0, "Phi/Phi-Max ",                            "phi_over_phi_max",   {8, 4}, "",  ColourRule::SignRed, ProbabilityRule::None,       false, true, Stage::Coefficients, 4, true, true},
    {Grid::Coefficients, 0, "Yule's Q (Gamma) ",                       "yule_q",             {8, 4}, "",  ColourRule::SignRed, ProbabilityRule::BlueAfter,  false, true, Stage::OddsAndYuleQ, 4, true, true},
    {Grid::Coefficients, 0, "Jaccard ",                                "jaccard",            {8, 4}, "",  ColourRule::SignRed, ProbabilityRule::None,       false, false, Stage::Coefficients, 5, true, true},
    {Grid::Coefficients, 0, "G-Index (Hamman) ",                       "g_index",            {8, 4}, "",  ColourRule::SignRed, ProbabilityRule::None,       false, false, Stage::Coefficients, 6, true, true},
    {Grid::Coefficients, 0, "Bennett's B-Index ",                      "bennett_b",          {8, 4}, "",  ColourRule::SignRed, ProbabilityRule::None,       false, false, Stage::Coefficients, 8, true, true},
    {Grid::Coefficients, 0, "Cohen's Kappa ",                          "kappa",              {8, 4}, "",  ColourRule::SignRed, ProbabilityRule::None,       false, false, Stage::Coefficients, 7, true, true},
    {Grid::Coefficients, 0, "Cohen d' Effect size ",                   "d_prime",            {8, 4}, "",  ColourRule::SignRed, ProbabilityRule::None,       false, false, Stage::DetectionIndex, 0, true, false, {"", 22}},
    {Grid::Coefficients, 0, "Estimated Pearson r from d' ",            "estimated_r",        {8, 4}, "",  ColourRule::SignRed, ProbabilityRule::None,       false, false, Stage::DetectionIndex, 1, false, false},
    {Grid::Coefficients, 0, "Base Rate ",                              "prevalence",          {6, 4}, "",  ColourRule::Never,   ProbabilityRule::None,       false, false, Stage::Coefficients, 0, false, false, {"", 22}},
    {Grid::Coefficients, 0, "Improvement Over Chance (IOC)",           "ioc",                {6, 2}, "%", ColourRule::SignRed, ProbabilityRule::None,       false, false, Stage::Coefficients, 1, true, false},
    {Grid::Coefficients, 0, "Relative Improvement Over Chance (RIOC)", "rioc",               {6, 2}, "%", ColourRule::SignRed, ProbabilityRule::None,       false, false, Stage::Coefficients, 2, true, false},
    {Grid::Decisions, 0, "Sensitivity ",                                            "sensitivity",         {6, 4}, "", ColourRule::Never, ProbabilityRule::None, false, false, Stage::ClassificationRates, 0, false, true},
    {Grid::Decisions, 0, "Sensitivity Quality ",                                    "sensitivity_quality", {6, 4}, "", ColourRule::Never, ProbabilityRule::None, false, false, Stage::ClassificationRates, 2, false, true, kNoSeparator, 21},
    {Grid::Decisions, 0, "Specificity ",                                            "specificity",         {6, 4}, "", ColourRule::Never, ProbabilityRule::None, false, false, Stage::ClassificationRates, 3, false, true},
    {Grid::Decisions, 0, "Specificity Quality",                                     "specificity_quality", {6, 4}, "", ColourRule::Never, ProbabilityRule::None, false, false, Stage::ClassificationRates, 4, false, true},
    {Grid::Decisions, 0, "Positive Power to Predict (PPP, PPV, PVP) ",              "ppv",                 {6, 4}, "", ColourRule::Never, ProbabilityRule::None, false, false, Stage::ClassificationRates, 5, false, true, {" ", 16}},
    {Grid::Decisions, 0, "Negative Power to Predict (NPP, NPV, PVN) ",              "npv",                 {6, 4}, "", ColourRule::Never, ProbabilityRule::None, false, false, Stage::ClassificationRates, 6, false, false},
    {Grid::Decisions, 0, "Selection Ratio or Level (Q) ",                           "selection_ratio",     {6, 4}, "", ColourRule::Never, ProbabilityRule::None, false, false, Stage::ClassificationRates, 1, false, false},
    {Grid::Decisions, 0, "Overall Classification Accuracy ",                        "accuracy",            {6, 4}, "", ColourRule::Never, ProbabilityRule::None, true,  false, Stage::ClassificationRates, 7, false, false, {"", 16}},
    {Grid::Decisions, 0, "False Positive Rate (False Alarm) ",                      "false_positive_rate", {8, 4}, "", ColourRule::Never, ProbabilityRule::None, true,  false, Stage::DetectionIndex, 2, false, true},
    {Grid::Decisions, 0, "False Negative Rate ",                                    "false_negative_rate", {8, 4}, "", ColourRule::Never, ProbabilityRule::None, true,  false, Stage::DetectionIndex, 3, false, true},
    {Grid::Decisions, 0, "Odds of Outcome given treatment (predicted) ",            "odds_predicted",      {8, 4}, "", ColourRule::Never, ProbabilityRule::None, false, true, Stage::OddsAndYuleQ, 1, false, true, {"", 15}},
    {Grid::Decisions, 0, "Odds of Outcome NOT given treatment (or not predicted) ", "odds_not_predicted",  {8, 4}, "", ColourRule::Never, ProbabilityRule::None, false, true, Stage::OddsAndYuleQ, 2, false, true},
    {Grid::Decisions, 0, "Odds Ratio",                                              "odds_ratio",          {8, 4}, "", ColourRule::Never, ProbabilityRule::None, false, true, Stage::OddsAndYuleQ, 3, false, false},
    {Grid::Decisions, 0, "Relative Risk",                                           "relative_risk",       {8, 4}, "", ColourRule::Never, ProbabilityRule::None, false, true, Stage::OddsAndYuleQ, 0, false, false},
}};
// clang-format on

// The table with each row's place in its grid: after the header (row 0), the
// rows of its grid in order, one more before each separator.
consteval std::array<GridRowInfo, kGridRowCount> WithPlaces(std::array<GridRowInfo, kGridRowCount> rows) {
    int next[2] = {1, 1};
    for (GridRowInfo& info : rows) {
        int& row = next[static_cast<int>(info.grid)];
        if (info.before.label != nullptr) ++row;
        info.row = row++;
    }
    return rows;
}
inline constexpr std::array<GridRowInfo, kGridRowCount> kGridRows = WithPlaces(kGridRowsInOrder);

// The number of rows of a grid, its header included.
consteval int GridRowsOf(Grid grid) {
    int rows = 1;
    for (const GridRowInfo& info : kGridRows) {
        if (info.grid == grid) rows = info.row + 1;
    }
    return rows;
}
inline constexpr int kCoefficientRows = GridRowsOf(Grid::Coefficients);
inline constexpr int kDecisionRows = GridRowsOf(Grid::Decisions);

// The grid rows a stage shows, in the order the window writes them.
consteval std::size_t RowsOfStage(Stage stage) {
    std::size_t n = 0;
    for (const GridRowInfo& info : kGridRows) n += info.stage == stage ? 1 : 0;
    return n;
}
template <Stage S>
consteval std::array<std::size_t, RowsOfStage(S)> StageRows() {
    std::array<std::size_t, RowsOfStage(S)> rows{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < kGridRows.size(); ++i) {
        if (kGridRows[i].stage == S) rows[n++] = i;
    }
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            if (kGridRows[rows[j]].shownAt < kGridRows[rows[i]].shownAt) std::swap(rows[i], rows[j]);
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (kGridRows[rows[i]].shownAt != static_cast<int>(i)) throw "the rows of a stage are written at 0, 1, 2 ...";
    }
    return rows;
}

// The separator shown at `row` of `grid`, if one is.
constexpr const Separator* SeparatorAt(Grid grid, int row) {
    for (const GridRowInfo& info : kGridRows) {
        if (info.grid == grid && info.before.label != nullptr && info.row == row + 1) return &info.before;
    }
    return nullptr;
}

// Grid rows as a set: bit i for row i.
static_assert(kGridRowCount < 32, "one bit per row");
constexpr std::uint32_t GridRowBit(std::size_t row) { return std::uint32_t{1} << row; }
inline constexpr std::uint32_t kEveryGridRow = (std::uint32_t{1} << kGridRowCount) - 1;

// The position of a row in the table by its key, for code that handles one
// particular statistic: GridIndex("phi"). A key that is not in the table
// does not compile.
consteval std::size_t GridIndex(std::string_view key) {
    for (std::size_t i = 0; i < kGridRows.size(); ++i) {
        if (key == kGridRows[i].key) return i;
    }
    throw "no grid row with this key";
}

// The row shown at `row` of `grid`; nullptr for the header and separator rows.
inline const GridRowInfo* GridRowAt(Grid grid, int row) {
    for (const GridRowInfo& info : kGridRows) {
        if (info.grid == grid && info.row == row) return &info;
    }
    return nullptr;
}

// The label of a grid row, or of a separator row.
inline const char* GridRowLabel(Grid grid, int row) {
    if (const Separator* separator = SeparatorAt(grid, row)) return separator->label;
    const GridRowInfo* info = GridRowAt(grid, row);
    return info ? info->label : "";
}

// The window's height of a grid row, or of a separator row, at scale 1.
inline int GridRowHeight(Grid grid, int row) {
    if (const Separator* separator = SeparatorAt(grid, row)) return separator->height;
    const GridRowInfo* info = GridRowAt(grid, row);
    return info ? info->height : 22;
}

}  // namespace quorvane
