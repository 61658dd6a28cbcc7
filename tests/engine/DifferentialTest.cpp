// Every statistic the engine computes, against an independent textbook
// evaluation, for a few hundred generated tables (small counts with zeros,
// fractional counts, large counts). The tolerances of the values the window
// shows are those of the approximations it makes on purpose: the 1e-6
// tolerance of the chi-square tail iterations, the rational normal quantile
// of Abramowitz and Stegun 26.2.22 (error below 3e-3, so d' within 6e-3).
// The data values (the statistics in forms without cancellation, accurate
// probabilities, d' from the exact quantile) and Yule's Q probability must
// agree to near double precision. The point is to catch a wrong formula, not to restate one.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "engine/TableResult.h"

namespace quorvane::testing {
namespace {

using LD = long double;

// Upper tail of chi-square with one degree of freedom.
double ChiSquareTail1(double x) { return std::erfc(std::sqrt(x / 2)); }

// Upper tail of the standard normal.
double NormalTail(double z) { return 0.5 * std::erfc(z / std::sqrt(2.0)); }

// The exact standard normal quantile, by bisection on the smaller tail (so
// that a tail of 1e-13 keeps its precision; 1 - p is exact for p >= 0.5).
double NormalQuantile(double p) {
    const bool upper = p > 0.5;
    const double tail = upper ? 1 - p : p;
    double lo = 0, hi = 40;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        if (NormalTail(mid) > tail) lo = mid; else hi = mid;
    }
    const double z = (lo + hi) / 2;
    return upper ? z : -z;
}

std::string Text(double v) {
    std::ostringstream s;
    s.precision(17);
    s << v;
    return s.str();
}

// A statistic as the window shows it, and its shown probability.
double Shown(const TableResult& r, std::size_t row) { return r[row].shown.number; }
double ShownP(const TableResult& r, std::size_t row) { return r[row].shownProbability.number; }

struct Counts {
    double a, b, c, d;
};

std::vector<Counts> GeneratedTables() {
    std::mt19937_64 rng(20261212);
    std::vector<Counts> out;
    std::uniform_int_distribution<int> small(0, 25);
    std::uniform_real_distribution<double> fraction(0.1, 40.0);
    std::uniform_real_distribution<double> exponent(3.0, 12.0);
    for (int i = 0; i < 150; ++i) out.push_back({double(small(rng)), double(small(rng)), double(small(rng)), double(small(rng))});
    for (int i = 0; i < 80; ++i) out.push_back({fraction(rng), fraction(rng), fraction(rng), fraction(rng)});
    for (int i = 0; i < 70; ++i) {
        out.push_back({std::floor(std::pow(10.0, exponent(rng))), std::floor(std::pow(10.0, exponent(rng))),
                       std::floor(std::pow(10.0, exponent(rng))), std::floor(std::pow(10.0, exponent(rng)))});
    }
    return out;
}

void ExpectClose(double actual, double expected, double relative, double absolute, const char* what) {
    EXPECT_LE(std::fabs(actual - expected), absolute + relative * std::fabs(expected))
        << what << ": " << actual << " against " << expected;
}

TEST(Differential, StatisticsAgreeWithTextbookFormulas) {
    int compared = 0;
    for (const Counts& t : GeneratedTables()) {
        const TableResult r = ComputeTable({Text(t.a), Text(t.b), Text(t.c), Text(t.d)});
        const std::string error = r.outcome == Outcome::Error ? r.message : "";
        const LD A = t.a, B = t.b, C = t.c, D = t.d;
        const LD R1 = A + B, R2 = C + D, C1 = A + C, C2 = B + D, N = R1 + R2;
        if (R1 == 0 || R2 == 0 || C1 == 0 || C2 == 0) {
            EXPECT_EQ(error, "Invalid floating point operation");
            continue;
        }
        ASSERT_EQ(error, "") << t.a << " " << t.b << " " << t.c << " " << t.d;
        if (t.a == t.b && t.b == t.c && t.c == t.d) continue;  // stopped at the gate
        SCOPED_TRACE(::testing::Message() << "table " << t.a << ", " << t.b << ", " << t.c << ", " << t.d);
        ++compared;
        constexpr std::size_t kPearson = GridIndex("pearson_chi_square"), kLr = GridIndex("likelihood_ratio"),
                              kPhi = GridIndex("phi"), kQ = GridIndex("yule_q"), kDPrime = GridIndex("d_prime"),
                              kR = GridIndex("estimated_r");
        const double pearson = Shown(r, kPearson);

        // Chi-square: N (AD - BC)^2 / (R1 R2 C1 C2), the short form for a 2x2 table.
        const LD ad_bc = A * D - B * C;
        const double chi2 = double(N * ad_bc * ad_bc / (R1 * R2 * C1 * C2));
        ExpectClose(pearson, chi2, 1e-9, 1e-12, "Pearson chi-square");
        // The tail is checked at the program's own statistic, so that it tests
        // the tail evaluation alone.
        ExpectClose(ShownP(r, kPearson), pearson <= 1e-4 ? 1.0 : ChiSquareTail1(pearson), 2e-6, 6e-8,
                    "Pearson probability");
        // The data's statistic to double precision, and its tail (phi^2 N is
        // the same statistic).
        ExpectClose(r[kPearson].value, chi2, 1e-14, 1e-300, "Pearson chi-square data value");
        ExpectClose(r[kPearson].probability, ChiSquareTail1(r[kPearson].value), 1e-13, 1e-300,
                    "Pearson accurate probability");
        ExpectClose(r[kPhi].probability, r[kPearson].probability, 0, 0, "phi accurate probability");
        const double phi = double(ad_bc / std::sqrt(R1 * R2 * C1 * C2));
        ExpectClose(Shown(r, kPhi), phi, 1e-9, 1e-15, "phi");

        if (A > 0 && B > 0 && C > 0 && D > 0) {
            LD g = 0;
            for (auto [o, e] : {std::pair{A, R1 * C1 / N}, {B, R1 * C2 / N}, {C, R2 * C1 / N}, {D, R2 * C2 / N}}) {
                g += o * std::log(o / e);
            }
            // Each term O ln(O/E) uses E rounded to double, so the sum carries
            // an absolute error of a few N times the double epsilon.
            const double lr = Shown(r, kLr);
            ExpectClose(lr, double(2 * g), 1e-7, 1e-9 + 8 * double(N) * 0x1p-53, "likelihood ratio");
            ExpectClose(ShownP(r, kLr), lr <= 1e-4 ? 1.0 : ChiSquareTail1(lr), 2e-6, 6e-8,
                        "likelihood-ratio probability");
            // The data's G^2 has no such error: its terms are never negative.
            ExpectClose(r[kLr].value, double(2 * g), 1e-12, double(N) * 1e-17, "likelihood-ratio data value");
            ExpectClose(r[kLr].probability, ChiSquareTail1(r[kLr].value), 1e-13, 1e-300,
                        "likelihood-ratio accurate probability");
        }

        // Kappa = (po - pe) / (1 - pe) with pe from the margins.
        const LD po = (A + D) / N, pe = (R1 * C1 + R2 * C2) / (N * N);
        ExpectClose(Shown(r, GridIndex("kappa")), double((po - pe) / (1 - pe)), 1e-9, 1e-12, "kappa");
        {
            // The data's kappa against the textbook form in quadruple
            // precision (113 bits: po - pe keeps its digits for these counts).
            using Q = __float128;
            const Q a = t.a, b = t.b, c = t.c, d = t.d, n = (a + b) + (c + d);
            const Q qpo = (a + d) / n, qpe = ((a + b) * (a + c) + (c + d) * (b + d)) / (n * n);
            ExpectClose(r[GridIndex("kappa")].value, double((qpo - qpe) / (1 - qpe)), 4e-16, 1e-300,
                        "kappa data value");
        }

        // Improvement over chance, and relative to the best accuracy the
        // margins allow: (min(R1, C1) + min(R2, C2)) / N.
        ExpectClose(Shown(r, GridIndex("ioc")), double((po - pe) * 100), 1e-9, 1e-10, "IOC");
        const LD best = (std::min(R1, C1) + std::min(R2, C2)) / N;
        if (best - pe > 1e-9) ExpectClose(Shown(r, GridIndex("rioc")), double((po - pe) / (best - pe) * 100), 1e-7, 1e-8, "RIOC");

        // Phi over its largest value of the same sign for these margins.
        const LD p = R1 / N, q = C1 / N;
        const LD phiMax = phi >= 0 ? std::sqrt(std::min(p, q) * (1 - std::max(p, q)) /
                                               (std::max(p, q) * (1 - std::min(p, q))))
                                   : (p + q <= 1 ? std::sqrt(p * q / ((1 - p) * (1 - q)))
                                                 : std::sqrt((1 - p) * (1 - q) / (p * q)));
        if (phiMax > 1e-9) ExpectClose(Shown(r, GridIndex("phi_over_phi_max")), double(phi / phiMax), 1e-7, 1e-9, "phi/phi-max");

        ExpectClose(Shown(r, GridIndex("sensitivity")), double(A / C1), 1e-15, 0, "sensitivity");
        ExpectClose(Shown(r, GridIndex("specificity")), double(D / C2), 1e-15, 0, "specificity");

        // Odds, their ratio, relative risk and Yule's Q = (OR - 1) / (OR + 1).
        if (A > 0 && B > 0 && C > 0 && D > 0) {
            const LD oddsRatio = A * D / (B * C);
            ExpectClose(Shown(r, GridIndex("odds_ratio")), double(oddsRatio), 1e-12, 0, "odds ratio");
            ExpectClose(Shown(r, kQ), double((oddsRatio - 1) / (oddsRatio + 1)), 1e-12, 1e-15, "Yule's Q");
            const LD Q = (oddsRatio - 1) / (oddsRatio + 1);
            const LD se = 0.5L * (1 - Q * Q) * std::sqrt(1 / A + 1 / B + 1 / C + 1 / D);
            if (se > 0) {
                const double z = double(Q / se);
                // 1 - Q^2 cancels when Q is near 1: Q stored as a double leaves
                // z with a relative error up to about 1e-16 / (1 - |Q|).
                ExpectClose(r.working.yuleQZ, z, 1e-9 + 4e-16 / double(1 - std::fabs(Q)), 1e-12, "z of Yule's Q");
                // The data's probability: two-sided at z (whose relative error
                // of about 1e-16 moves a tail of z = 20 by about z^2 1e-16).
                ExpectClose(r[kQ].probability, 2 * NormalTail(std::fabs(z)), 1e-11, 1e-300,
                            "accurate probability of Yule's Q");
                // The window shows the same two-sided probability, at its own z.
                ExpectClose(ShownP(r, kQ), 2 * NormalTail(std::fabs(r.working.yuleQZ)), 1e-13, 1e-300,
                            "probability of Yule's Q");
            }
        }
        if (C > 0) ExpectClose(Shown(r, GridIndex("relative_risk")), double((A / R1) / (C / R2)), 1e-12, 0, "relative risk");

        // d' = z(hit rate) - z(false-alarm rate), each moved off 0 and 1.
        LD hit = A / C1, fa = B / C2;
        if (hit == 0) hit = 1e-13L;
        if (hit == 1) hit = 1 - 1e-13L;
        if (fa == 0) fa = 1e-12L;
        if (fa == 1) fa = 1 - 1e-12L;
        const double dPrime = NormalQuantile(double(hit)) - NormalQuantile(double(fa));
        ExpectClose(Shown(r, kDPrime), dPrime, 0, 6e-3, "d'");
        // The data's d' uses the exact quantile.
        ExpectClose(r[kDPrime].value, dPrime, 1e-9, 1e-9, "exact d'");
        const double base = double(C1 / N);
        const double estimatedR = std::sqrt(dPrime * dPrime / (1 / (base * (1 - base)) + dPrime * dPrime));
        ExpectClose(Shown(r, kR), estimatedR, 0, 6e-3, "estimated r");
        ExpectClose(r[kR].value, estimatedR, 1e-9, 1e-9, "estimated r from the exact d'");
    }
    EXPECT_GT(compared, 250);
}

}  // namespace
}  // namespace quorvane::testing
