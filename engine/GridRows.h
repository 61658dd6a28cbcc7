#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorvane {

// Every statistic of the two result grids in one table: where it stands, its
// label (with the blanks the grid shows), its key, its number layout, its
// colour rule, whether it has a probability and whether it can be a word
// instead of a number. The computation, the window, the report and the
// command line's columns all come from here.

// The two grids: association and agreement coefficients (with a probability
// column), and the decision statistics.
enum class Grid : std::uint8_t { Coefficients, Decisions };

// The grids' shapes: row 0 is the header, column 0 the labels, column 1 the
// values and column 2 of the coefficient grid the probabilities.
inline constexpr int kValueColumn = 1;
inline constexpr int kProbabilityColumn = 2;
inline constexpr int kCoefficientColumns = 3;
inline constexpr int kCoefficientRows = 17;
inline constexpr int kDecisionColumns = 2;
inline constexpr int kDecisionRows = 18;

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
    Black,    // black after every number; its word "Invalid" is red, set after the text
};

// The probability column of a row.
enum class ProbabilityRule : std::uint8_t {
    None,
    BlueBefore,  // a number is blue, the colour set before the text
    BlueAfter,   // the same, the colour set after the text
};

struct GridRowInfo {
    Grid grid;
    int row;            // its row in the grid
    const char* label;  // as the grid shows it
    const char* key;    // the statistic's name for scripts
    NumberLayout layout;
    const char* suffix;
    ColourRule colour;
    ProbabilityRule probability;
    bool highlighted;  // drawn on the green background of the key rates
    bool canBeWord;    // shown as a word ("Invalid", "No Odds", "Infinite") for some tables
};

inline constexpr std::size_t kGridRowCount = 28;

// clang-format off
inline constexpr std::array<GridRowInfo, kGridRowCount> kGridRows = {{
    {Grid::Coefficients, 1,  "Pearson Chi-Square ",                     "pearson_chi_square", {9, 4}, "",  ColourRule::Never,   ProbabilityRule::BlueBefore, false, false},
    {Grid::Coefficients, 2,  "Likelihood Ratio ",                       "likelihood_ratio",   {8, 4}, "",  ColourRule::Black,   ProbabilityRule::BlueBefore, false, true},
    {Grid::Coefficients, 3,  "Pearson r/Phi ",                          "phi",                {8, 4}, "",  ColourRule::SignRed, ProbabilityRule::BlueBefore, false, false},
    {Grid::Coefficients, 4,  "Phi/Phi-Max ",                            "phi_over_phi_max",   {8, 4}, "",  ColourRule::SignRed, ProbabilityRule::None,       false, true},
    {Grid::Coefficients, 5,  "Yule's Q (Gamma) ",                       "yule_q",             {8, 4}, "",  ColourRule::SignRed, ProbabilityRule::BlueAfter,  false, true},
    {Grid::Coefficients, 6,  "Jaccard ",                                "jaccard",            {8, 4}, "",  ColourRule::SignRed, ProbabilityRule::None,       false, false},
    {Grid::Coefficients, 7,  "G-Index (Hamman) ",                       "g_index",            {8, 4}, "",  ColourRule::SignRed, ProbabilityRule::None,       false, false},
    {Grid::Coefficients, 8,  "Bennett's B-Index ",                      "bennett_b",          {8, 4}, "",  ColourRule::SignRed, ProbabilityRule::None,       false, false},
    {Grid::Coefficients, 9,  "Cohen's Kappa ",                          "kappa",              {8, 4}, "",  ColourRule::SignRed, ProbabilityRule::None,       false, false},
    {Grid::Coefficients, 11, "Cohen d' Effect size ",                   "d_prime",            {8, 4}, "",  ColourRule::SignRed, ProbabilityRule::None,       false, false},
    {Grid::Coefficients, 12, "Estimated Pearson r from d' ",            "estimated_r",        {8, 4}, "",  ColourRule::SignRed, ProbabilityRule::None,       false, false},
    {Grid::Coefficients, 14, "Base Rate ",                              "prevalence",          {6, 4}, "",  ColourRule::Never,   ProbabilityRule::None,       false, false},
    {Grid::Coefficients, 15, "Improvement Over Chance (IOC)",           "ioc",                {6, 2}, "%", ColourRule::SignRed, ProbabilityRule::None,       false, false},
    {Grid::Coefficients, 16, "Relative Improvement Over Chance (RIOC)", "rioc",               {6, 2}, "%", ColourRule::SignRed, ProbabilityRule::None,       false, false},
    {Grid::Decisions, 1,  "Sensitivity ",                                            "sensitivity",         {6, 4}, "", ColourRule::Never, ProbabilityRule::None, false, false},
    {Grid::Decisions, 2,  "Sensitivity Quality ",                                    "sensitivity_quality", {6, 4}, "", ColourRule::Never, ProbabilityRule::None, false, false},
    {Grid::Decisions, 3,  "Specificity ",                                            "specificity",         {6, 4}, "", ColourRule::Never, ProbabilityRule::None, false, false},
    {Grid::Decisions, 4,  "Specificity Quality",                                     "specificity_quality", {6, 4}, "", ColourRule::Never, ProbabilityRule::None, false, false},
    {Grid::Decisions, 6,  "Positive Power to Predict (PPP, PPV, PVP) ",              "ppv",                 {6, 4}, "", ColourRule::Never, ProbabilityRule::None, false, false},
    {Grid::Decisions, 7,  "Negative Power to Predict (NPP, NPV, PVN) ",              "npv",                 {6, 4}, "", ColourRule::Never, ProbabilityRule::None, false, false},
    {Grid::Decisions, 8,  "Selection Ratio or Level (Q) ",                           "selection_ratio",     {6, 4}, "", ColourRule::Never, ProbabilityRule::None, false, false},
    {Grid::Decisions, 10, "Overall Classification Accuracy ",                        "accuracy",            {6, 4}, "", ColourRule::Never, ProbabilityRule::None, true,  false},
    {Grid::Decisions, 11, "False Positive Rate (False Alarm) ",                      "false_positive_rate", {8, 4}, "", ColourRule::Never, ProbabilityRule::None, true,  false},
    {Grid::Decisions, 12, "False Negative Rate ",                                    "false_negative_rate", {8, 4}, "", ColourRule::Never, ProbabilityRule::None, true,  false},
    {Grid::Decisions, 14, "Odds of Outcome given treatment (predicted) ",            "odds_predicted",      {8, 4}, "", ColourRule::Never, ProbabilityRule::None, false, true},
    {Grid::Decisions, 15, "Odds of Outcome NOT given treatment (or not predicted) ", "odds_not_predicted",  {8, 4}, "", ColourRule::Never, ProbabilityRule::None, false, true},
    {Grid::Decisions, 16, "Odds Ratio",                                              "odds_ratio",          {8, 4}, "", ColourRule::Never, ProbabilityRule::None, false, true},
    {Grid::Decisions, 17, "Relative Risk",                                           "relative_risk",       {8, 4}, "", ColourRule::Never, ProbabilityRule::None, false, true},
}};
// clang-format on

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

// The label of a grid row; "" for a separator row.
inline const char* GridRowLabel(Grid grid, int row) {
    if (grid == Grid::Decisions && row == 5) return " ";  // a separator with one blank
    const GridRowInfo* info = GridRowAt(grid, row);
    return info ? info->label : "";
}

}  // namespace quorvane
