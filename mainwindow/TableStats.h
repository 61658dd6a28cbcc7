#pragma once

#include <array>
#include <cstdint>

#include "engine/GridRows.h"

namespace quorvane {

// The main window's record: what it keeps of the computations, for A (true
// positives), B (false positives), C (false negatives), D (true negatives).
// One record lives for the whole process; every value starts at zero and
// keeps its value until a later computation writes it again. It is the
// window's memory, not data: a statistic not computed keeps whatever an
// earlier table left, and the report's crimson rule reads it so.
struct TableStats {
    double CellA = 0, CellB = 0, CellC = 0, CellD = 0;

    // Margins: rows are the prediction (A+B, C+D), columns the outcome (A+C, B+D).
    double RowTotal1 = 0, RowTotal2 = 0, ColTotal1 = 0, ColTotal2 = 0, TotalN = 0;
    double ExpectedA = 0, ExpectedB = 0, ExpectedC = 0, ExpectedD = 0;
    std::int32_t LrInvalid = 0;  // 1 when the last table had a zero count
    std::int32_t ExpectedLow = 0;

    // Each grid row's last number, by its place in kGridRows. "Invalid" is
    // not written (the value before stays); "Infinite" and "No Odds" are
    // kept as -1. Yule's Q has the window's one field for the selection
    // ratio and Q: each computation first writes the selection ratio there,
    // then Q when Q is computed, so a table whose Q was not computed is never
    // crimson.
    std::array<double, kGridRowCount> kept{};
    double Kept(std::size_t row) const { return kept[row]; }

    // Values the statistics were worked out from.
    double SelectionComplement = 0, ChanceAccuracy = 0;
    double PropA = 0, PropRow1 = 0, PropCol1 = 0, PropRow2 = 0, PropCol2 = 0;
    double BennettMean = 0;
    double PhiChiSq = 0, TailProb = 0;  // the last tail evaluated
    double YuleQStdErr = 0, YuleQZ = 0, YuleQProb = 0;
    double HitProp = 0, FalseAlarmProp = 0, ZHit = 0, ZFalseAlarm = 0;
};

}  // namespace quorvane
