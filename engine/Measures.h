#pragma once

// The statistics that both the grids' data values and the interval section
// report, each written once so that a statistic has one value wherever it is
// written (extended-precision operands, one rounding to double by the caller).

#include <cmath>

#include "FloatChecks.h"

namespace quorvane::measures {

// The exact product of two doubles as hi + lo in long double: Dekker's
// two-product with Veltkamp's split of each factor into 27 and 26 bits,
// whose partial products (at most 54 bits) and sums are exact in long
// double's 64 bits. (std::fma on long double is done in software, some 300
// ns a call.) Factors beyond 1e290 would overflow the split: their product
// is left rounded.
inline Ext TwoProductError(double a, double b, Ext hi) {
    if (!(std::fabs(a) < 1e290 && std::fabs(b) < 1e290)) return 0;
    const auto split = [](double v, double& high, double& low) {
        const double c = 134217729.0 * v;  // 2^27 + 1
        high = c - (c - v);
        low = v - high;
    };
    double ah = 0, al = 0, bh = 0, bl = 0;
    split(a, ah, al);
    split(b, bh, bl);
    return ((Ext{ah} * bh - hi) + Ext{ah} * bl + Ext{al} * bh) + Ext{al} * bl;
}

// A D - B C to the precision of long double even where the products exceed
// 2^64 (counts beyond about 4e9) or are fractional: each product's rounding
// error is added back after the difference.
inline Ext Delta(double A, double B, double C, double D) {
    const Ext ad = Ext{A} * D, bc = Ext{B} * C;
    return (ad - bc) + (TwoProductError(A, D, ad) - TwoProductError(B, C, bc));
}

// x ln(x / m) + m - x, the deviance of x from m (x, m >= 0): near x = m
// from the series in v = (x - m) / (x + m), whose terms fall by v^2 <= 1/121
// each, without the cancellation of the direct form.
inline Ext Deviance(Ext x, Ext m) {
    if (x == 0) return m;
    if (std::fabs(x - m) < 0.1L * (x + m)) {
        Ext v = (x - m) / (x + m);
        Ext s = (x - m) * v;
        Ext term = 2 * x * v;
        v *= v;
        for (int j = 1; j < 1000; ++j) {
            term *= v;
            const Ext next = s + term / (2 * j + 1);
            if (next == s) return next;
            s = next;
        }
        return s;
    }
    return x * std::log(x / m) + m - x;
}

// x of n.
inline Ext Proportion(Ext x, Ext n) {
    return x / n;
}

// Cohen's kappa as 2 (AD - BC) / ((A+B)(B+D) + (C+D)(A+C)): no difference of
// nearly equal agreement rates, so a small kappa keeps its digits.
// (delta: Delta(A, B, C, D).)
inline Ext Kappa(Ext delta, Ext A, Ext B, Ext C, Ext D) {
    return 2 * delta / ((A + B) * (B + D) + (C + D) * (A + C));
}

// Phi (the Matthews correlation): (AD - BC) / sqrt of the four margins' product.
inline Ext Phi(Ext delta, Ext A, Ext B, Ext C, Ext D) {
    return delta / std::sqrt((A + B) * (C + D) * (A + C) * (B + D));
}

// The odds ratio AD / (BC) and the relative risk (A/(A+B)) / (C/(C+D)).
inline Ext OddsRatio(Ext A, Ext B, Ext C, Ext D) {
    return A * D / (B * C);
}
inline Ext RelativeRisk(Ext A, Ext B, Ext C, Ext D) {
    return (A / (A + B)) / (C / (C + D));
}

}  // namespace quorvane::measures
