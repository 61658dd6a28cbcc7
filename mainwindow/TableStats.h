#pragma once

#include <cstdint>

namespace quorvane {

// The main window's statistics record: what it keeps of the computations,
// field by field, for A (true positives), B (false positives), C (false
// negatives), D (true negatives). One record lives for the whole process;
// every field starts at zero and keeps its value until a later computation
// writes it again. It is the window's memory, not data: one field holds the
// selection ratio and later Yule's Q, a word is kept as 0 or -1, and a
// statistic not computed keeps whatever an earlier table left (the report's
// red rule reads it so).
struct TableStats {
    double CellA = 0, CellB = 0, CellC = 0, CellD = 0;

    // Margins: rows are the prediction (A+B, C+D), columns the outcome (A+C, B+D).
    double RowTotal1 = 0, RowTotal2 = 0, ColTotal1 = 0, ColTotal2 = 0, TotalN = 0;
    double ExpectedA = 0, ExpectedB = 0, ExpectedC = 0, ExpectedD = 0;

    double PearsonChiSq = 0;
    double LikelihoodChiSq = 0;  // keeps the last value that could be computed
    std::int32_t LrInvalid = 0;  // 1 when the last table had a zero count
    std::int32_t ExpectedLow = 0;

    // Classification rates.
    double Sensitivity = 0, Specificity = 0;
    // The selection ratio (A+B)/N. Later in the same computation this field
    // receives Yule's Q, when Q can be computed; `YuleQ()` names the same field.
    // So when Q is not computed the field still holds the selection ratio,
    // which is never negative.
    double SelectionRatio = 0;
    double& YuleQ() { return SelectionRatio; }
    double YuleQ() const { return SelectionRatio; }
    double SelectionComplement = 0;
    double SensitivityQuality = 0, SpecificityQuality = 0;
    double PositivePredictive = 0, NegativePredictive = 0;
    double OverallAccuracy = 0;

    // Agreement and association.
    double BaseRate = 0, ChanceAccuracy = 0;
    double Ioc = 0, Rioc = 0;  // percentages once computed
    double Phi = 0;
    double PropA = 0, PropRow1 = 0, PropCol1 = 0, PropRow2 = 0, PropCol2 = 0;
    double PhiOverPhiMax = 0;  // not written when phi/phi-max is "Invalid"
    double Jaccard = 0, GIndex = 0, BennettB = 0, Kappa = 0;
    double BennettMean = 0;

    // Tail probabilities.
    double PhiChiSq = 0, TailProb = 0;

    // Odds, relative risk and Yule's Q.
    double RelativeRisk = 0, OddsPredicted = 0, OddsNotPredicted = 0, OddsRatio = 0;
    double YuleQStdErr = 0, YuleQZ = 0, YuleQProb = 0;

    // Detection index d' and error rates.
    double HitProp = 0, FalseAlarmProp = 0, ZHit = 0, ZFalseAlarm = 0;
    double EstimatedR = 0, FalsePositiveRate = 0, FalseNegativeRate = 0;
    double DPrime = 0;
};

}  // namespace quorvane
