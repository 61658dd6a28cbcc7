#pragma once

// Where each result stands in the two result grids. Rows are counted from 0,
// row 0 being the header; column 1 holds values, column 2 of rg1 the
// probabilities.
namespace quorvane::cells {

inline constexpr int ValueColumn = 1;
inline constexpr int ProbabilityColumn = 2;

namespace rg1 {
inline constexpr int Columns = 3;
inline constexpr int Rows = 17;
inline constexpr int PearsonChiSquare = 1;
inline constexpr int LikelihoodRatio = 2;
inline constexpr int Phi = 3;
inline constexpr int PhiOverPhiMax = 4;
inline constexpr int YuleQ = 5;
inline constexpr int Jaccard = 6;
inline constexpr int GIndex = 7;
inline constexpr int BennettB = 8;
inline constexpr int Kappa = 9;
inline constexpr int DPrime = 11;
inline constexpr int EstimatedR = 12;
inline constexpr int BaseRate = 14;
inline constexpr int Ioc = 15;
inline constexpr int Rioc = 16;
}  // namespace rg1

namespace rg2 {
inline constexpr int Columns = 2;
inline constexpr int Rows = 18;
inline constexpr int Sensitivity = 1;
inline constexpr int SensitivityQuality = 2;
inline constexpr int Specificity = 3;
inline constexpr int SpecificityQuality = 4;
inline constexpr int PositivePredictive = 6;
inline constexpr int NegativePredictive = 7;
inline constexpr int SelectionRatio = 8;
inline constexpr int OverallAccuracy = 10;
inline constexpr int FalsePositiveRate = 11;
inline constexpr int FalseNegativeRate = 12;
inline constexpr int OddsPredicted = 14;
inline constexpr int OddsNotPredicted = 15;
inline constexpr int OddsRatio = 16;
inline constexpr int RelativeRisk = 17;
}  // namespace rg2

}  // namespace quorvane::cells
