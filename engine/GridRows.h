#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "WindowOps.h"

namespace quorvane {

// Every result row of the two grids in one table: where it stands, its label
// (with the blanks the grid shows), the name scripts know it by, its number
// format, its colour rule and whether the report turns it red. The window's
// labels, the report's summary rows and the command line's fields all come
// from here.

// The grids' shapes: row 0 is the header, column 0 the labels, column 1 the
// values and column 2 of rg1 the probabilities.
inline constexpr int kValueColumn = 1;
inline constexpr int kProbabilityColumn = 2;
inline constexpr int kRg1Columns = 3;
inline constexpr int kRg1RowCount = 17;
inline constexpr int kRg2Columns = 2;
inline constexpr int kRg2RowCount = 18;

// How a number is written: FixedText width and decimals.
struct NumberLayout {
    int width;
    int decimals;
};
inline constexpr NumberLayout kProbabilityLayout{9, 7};  // rg1 column 2, in blue
inline constexpr NumberLayout kExpectedLayout{9, 4};     // the expected frequencies

enum class ColourRule : std::uint8_t {
    Never,      // never coloured
    SignRed,    // warning red below zero, black otherwise
    Black,      // black with every number (red "Invalid" otherwise)
};

struct GridRowInfo {
    Grid grid;
    int row;
    const char* label;  // as the grid shows it
    const char* key;    // for scripts
    int width;          // FixedText width and decimals of the value
    int decimals;
    const char* suffix;
    ColourRule colour;
    bool probability;   // rg1 column 2 holds a probability for this row
    bool highlighted;   // drawn on the green background of the key rates
};

// clang-format off
inline constexpr std::array<GridRowInfo, 14> kRg1Rows = {{
    {Grid::rg1, 1,  "Pearson Chi-Square ",                     "pearson_chi_square", 9, 4, "",  ColourRule::Never,   true, false},
    {Grid::rg1, 2,  "Likelihood Ratio ",                       "likelihood_ratio",   8, 4, "",  ColourRule::Black,   true, false},
    {Grid::rg1, 3,  "Pearson r/Phi ",                          "phi",                8, 4, "",  ColourRule::SignRed, true, false},
    {Grid::rg1, 4,  "Phi/Phi-Max ",                            "phi_over_phi_max",   8, 4, "",  ColourRule::SignRed, false, false},
    {Grid::rg1, 5,  "Yule's Q (Gamma) ",                       "yule_q",             8, 4, "",  ColourRule::SignRed, true, false},
    {Grid::rg1, 6,  "Jaccard ",                                "jaccard",            8, 4, "",  ColourRule::SignRed, false, false},
    {Grid::rg1, 7,  "G-Index (Hamman) ",                       "g_index",            8, 4, "",  ColourRule::SignRed, false, false},
    {Grid::rg1, 8,  "Bennett's B-Index ",                      "bennett_b",          8, 4, "",  ColourRule::SignRed, false, false},
    {Grid::rg1, 9,  "Cohen's Kappa ",                          "kappa",              8, 4, "",  ColourRule::SignRed, false, false},
    {Grid::rg1, 11, "Cohen d' Effect size ",                   "d_prime",            8, 4, "",  ColourRule::SignRed, false, false},
    {Grid::rg1, 12, "Estimated Pearson r from d' ",            "estimated_r",        8, 4, "",  ColourRule::SignRed, false, false},
    {Grid::rg1, 14, "Base Rate ",                              "base_rate",          6, 4, "",  ColourRule::Never,   false, false},
    {Grid::rg1, 15, "Improvement Over Chance (IOC)",           "ioc",                6, 2, "%", ColourRule::SignRed, false, false},
    {Grid::rg1, 16, "Relative Improvement Over Chance (RIOC)", "rioc",               6, 2, "%", ColourRule::SignRed, false, false},
}};

inline constexpr std::array<GridRowInfo, 14> kRg2Rows = {{
    {Grid::rg2, 1,  "Sensitivity ",                                             "sensitivity",          6, 4, "", ColourRule::Never, false, false},
    {Grid::rg2, 2,  "Sensitivity Quality ",                                     "sensitivity_quality",  6, 4, "", ColourRule::Never, false, false},
    {Grid::rg2, 3,  "Specificity ",                                             "specificity",          6, 4, "", ColourRule::Never, false, false},
    {Grid::rg2, 4,  "Specificity Quality",                                      "specificity_quality",  6, 4, "", ColourRule::Never, false, false},
    {Grid::rg2, 6,  "Positive Power to Predict (PPP, PPV, PVP) ",               "positive_predictive",  6, 4, "", ColourRule::Never, false, false},
    {Grid::rg2, 7,  "Negative Power to Predict (NPP, NPV, PVN) ",               "negative_predictive",  6, 4, "", ColourRule::Never, false, false},
    {Grid::rg2, 8,  "Selection Ratio or Level (Q) ",                            "selection_ratio",      6, 4, "", ColourRule::Never, false, false},
    {Grid::rg2, 10, "Overall Classification Accuracy ",                         "overall_accuracy",     6, 4, "", ColourRule::Never, false, true},
    {Grid::rg2, 11, "False Positive Rate (False Alarm) ",                       "false_positive_rate",  8, 4, "", ColourRule::Never, false, true},
    {Grid::rg2, 12, "False Negative Rate ",                                     "false_negative_rate",  8, 4, "", ColourRule::Never, false, true},
    {Grid::rg2, 14, "Odds of Outcome given treatment (predicted) ",             "odds_predicted",       8, 4, "", ColourRule::Never, false, false},
    {Grid::rg2, 15, "Odds of Outcome NOT given treatment (or not predicted) ",  "odds_not_predicted",   8, 4, "", ColourRule::Never, false, false},
    {Grid::rg2, 16, "Odds Ratio",                                               "odds_ratio",           8, 4, "", ColourRule::Never, false, false},
    {Grid::rg2, 17, "Relative Risk",                                            "relative_risk",        8, 4, "", ColourRule::Never, false, false},
}};
// clang-format on

// A row by its key, for code that writes one particular row:
// GridRow("phi").row. A key that is not in the tables does not compile.
consteval const GridRowInfo& GridRow(std::string_view key) {
    for (const GridRowInfo& info : kRg1Rows) {
        if (key == info.key) return info;
    }
    for (const GridRowInfo& info : kRg2Rows) {
        if (key == info.key) return info;
    }
    throw "no grid row with this key";
}

// The label of a grid row; "" for a separator row.
inline const char* GridRowLabel(Grid grid, int row) {
    if (grid == Grid::rg2 && row == 5) return " ";  // a separator with one blank
    for (const GridRowInfo& info : grid == Grid::rg1 ? kRg1Rows : kRg2Rows) {
        if (info.row == row) return info.label;
    }
    return "";
}

}  // namespace quorvane
