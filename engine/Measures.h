#pragma once

// The statistics that both the grids' data values and the interval section
// report, each written once so that a statistic has one value wherever it is
// written (extended-precision operands, one rounding to double by the caller).

#include <cmath>

#include "FloatChecks.h"

namespace quorvane::measures {

// A D - B C to the precision of long double even where the products
// exceed 2^64 (counts beyond about 4e9): each product's rounding error,
// which fma gives exactly, is added back after the difference.
inline Ext Delta(Ext A, Ext B, Ext C, Ext D) {
    const Ext ad = A * D, bc = B * C;
    return (ad - bc) + (std::fma(A, D, -ad) - std::fma(B, C, -bc));
}

// x of n.
inline Ext Proportion(Ext x, Ext n) { return x / n; }

// Cohen's kappa as 2 (AD - BC) / ((A+B)(B+D) + (C+D)(A+C)): no difference of
// nearly equal agreement rates, so a small kappa keeps its digits.
inline Ext Kappa(Ext A, Ext B, Ext C, Ext D) {
    return 2 * Delta(A, B, C, D) / ((A + B) * (B + D) + (C + D) * (A + C));
}

// Phi (the Matthews correlation): (AD - BC) / sqrt of the four margins' product.
inline Ext Phi(Ext A, Ext B, Ext C, Ext D) {
    return Delta(A, B, C, D) / std::sqrt((A + B) * (C + D) * (A + C) * (B + D));
}

// The odds ratio AD / (BC) and the relative risk (A/(A+B)) / (C/(C+D)).
inline Ext OddsRatio(Ext A, Ext B, Ext C, Ext D) { return A * D / (B * C); }
inline Ext RelativeRisk(Ext A, Ext B, Ext C, Ext D) { return (A / (A + B)) / (C / (C + D)); }

}  // namespace quorvane::measures
