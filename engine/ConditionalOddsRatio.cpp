// The conditional maximum-likelihood odds ratio and its exact intervals.
//
// Given the margins, A follows the noncentral hypergeometric law
//
//     P(X = x; psi) = h(x) psi^x / sum_y h(y) psi^y,   lo <= x <= hi,
//
// h(x) = C(m1, x) C(N - m1, n1 - x), an exponential family in theta = ln psi.
// The conditional MLE solves E[X; psi] = A (Cornfield 1956; the estimate
// R's fisher.test reports), the exact limits P(X >= A; psi) = alpha/2 and
// P(X <= A; psi) = alpha/2, and the mid-p limits the same with half of
// P(X = A) (Hirji). Each is solved to full double precision by Newton's
// method on theta, kept within a bracket, with the derivatives the family
// gives for free: d E[X] / d theta = Var X, and d P(X in S) / d theta =
// E[(X - E X) 1{X in S}].
//
// The sums run over the terms of A's neighbourhood that matter, kept as
// weights u(x) relative to u(A) = 1 at a reference odds ratio psi0 (the
// Haldane-corrected sample odds ratio, near all the solutions); any other
// psi = psi0 rho weighs x by u(x) rho^(x - A). The weights are worked out
// once by the ratio of neighbouring terms (no factorials, nothing that
// overflows) and extended on demand when a law's tail reaches past them: the
// law is log-concave, so beyond the last weight the terms fall at least
// geometrically and a bound on what is left tells when to stop.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <boost/math/special_functions/erf.hpp>

#include "FloatChecks.h"
#include "Intervals.h"
#include "MathPolicy.h"

namespace quorvane {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// What is left beyond the weights may be at most this fraction of the total.
constexpr double kNegligible = 1e-18;
// Weights are first worked out until they fall below this.
constexpr Ext kFirstReach = 1e-30L;

// Sums over the law at one psi, relative to u(A): k = x - A.
struct Sums {
    double total = 0;       // sum of w
    double above = 0;       // sum over x > A of w
    double below = 0;       // sum over x < A of w
    double kAbove = 0;      // sum over x > A of k w
    double kBelow = 0;      // sum over x < A of |k| w
    double k2 = 0;          // sum of k^2 w
    double Mean() const { return (kAbove - kBelow) / total; }  // E[X] - A
    double Variance() const {
        const double m = Mean();
        return std::max(0.0, k2 / total - m * m);
    }
};

class TiltedLaw {
public:
    TiltedLaw(double N, double m1, double n1, double A, double lo, double hi, Ext psi0)
        : rest_(N - m1 - n1), m1_(m1), n1_(n1), A_(A), lo_(lo), hi_(hi), psi0_(static_cast<double>(psi0)) {
        ExtendRight(kFirstReach);
        ExtendLeft(kFirstReach);
    }

    // The sums at psi = psi0 e^logRho; false when they overflow (a psi far
    // from every solution).
    bool Evaluate(Ext logRho, Sums& s) {
        const double rho = std::exp(static_cast<double>(logRho));
        if (!(rho > 0) || !std::isfinite(rho)) return false;
        for (int guard = 0; guard < 64; ++guard) {
            s = Sums{};
            double lastRight = 0, lastLeft = 0;
            SumSide(right_, rho, s.above, s.kAbove, s.k2, lastRight);
            SumSide(left_, 1 / rho, s.below, s.kBelow, s.k2, lastLeft);
            s.total = 1 + s.above + s.below;
            if (!std::isfinite(s.total) || !std::isfinite(s.k2)) return false;
            // Is what lies beyond the weights negligible at this psi?
            bool extended = false;
            const double rightEnd = A_ + static_cast<double>(right_.size());
            if (rightEnd < hi_) {
                const double q = Up(rightEnd) * psi0_ * rho;
                if (q >= 1 || lastRight * q > kNegligible * s.total * (1 - q)) {
                    ExtendRight(0);
                    extended = true;
                }
            }
            const double leftEnd = A_ - static_cast<double>(left_.size());
            if (leftEnd > lo_) {
                const double q = Down(leftEnd) / psi0_ / rho;
                if (q >= 1 || lastLeft * q > kNegligible * s.total * (1 - q)) {
                    ExtendLeft(0);
                    extended = true;
                }
            }
            if (!extended) return true;
        }
        return false;
    }

private:
    // h(x + 1) / h(x) and h(x - 1) / h(x).
    double Up(double x) const { return ((m1_ - x) * (n1_ - x)) / ((x + 1) * (rest_ + x + 1)); }
    double Down(double x) const { return (x * (rest_ + x)) / ((m1_ - x + 1) * (n1_ - x + 1)); }

    // Sums w = u(A +- k) r^k over one side, four terms at a time.
    static void SumSide(const std::vector<double>& u, double r, double& sum, double& kSum, double& k2Sum,
                        double& last) {
        const std::size_t n = u.size();
        double f[4] = {r, r * r, r * r * r, r * r * r * r};
        const double r4 = f[3];
        double s[4] = {}, s1[4] = {}, s2[4] = {};
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            for (int j = 0; j < 4; ++j) {
                const double k = static_cast<double>(i + static_cast<std::size_t>(j) + 1);
                const double w = u[i + static_cast<std::size_t>(j)] * f[j];
                s[j] += w;
                s1[j] += k * w;
                s2[j] += k * k * w;
                f[j] *= r4;
            }
        }
        double w = 0;
        for (int j = 0; i < n; ++i, ++j) {
            const double k = static_cast<double>(i + 1);
            w = u[i] * f[j];
            s[0] += w;
            s1[0] += k * w;
            s2[0] += k * k * w;
        }
        if (n > 0 && n % 4 == 0) w = u[n - 1] * (f[3] / r4);
        last = w;
        sum = (s[0] + s[1]) + (s[2] + s[3]);
        kSum = (s1[0] + s1[1]) + (s1[2] + s1[3]);
        k2Sum += (s2[0] + s2[1]) + (s2[2] + s2[3]);
    }

    // Adds weights until they fall below `reach` (0: doubles the side).
    void ExtendRight(Ext reach) {
        const std::size_t target = reach > 0 ? std::numeric_limits<std::size_t>::max() : 2 * right_.size() + 64;
        double x = A_ + static_cast<double>(right_.size());
        while (x < hi_ && right_.size() < target) {
            const Ext ratio = static_cast<Ext>(Up(x)) * psi0_;
            rightValue_ *= ratio;
            right_.push_back(static_cast<double>(rightValue_));
            x += 1;
            if (reach > 0 && rightValue_ < reach && ratio < 1) break;
        }
    }
    void ExtendLeft(Ext reach) {
        const std::size_t target = reach > 0 ? std::numeric_limits<std::size_t>::max() : 2 * left_.size() + 64;
        double x = A_ - static_cast<double>(left_.size());
        while (x > lo_ && left_.size() < target) {
            const Ext ratio = static_cast<Ext>(Down(x)) / psi0_;
            leftValue_ *= ratio;
            left_.push_back(static_cast<double>(leftValue_));
            x -= 1;
            if (reach > 0 && leftValue_ < reach && ratio < 1) break;
        }
    }

    double rest_, m1_, n1_, A_, lo_, hi_, psi0_;
    std::vector<double> right_, left_;  // u(A + k), u(A - k) for k = 1, 2, ...
    Ext rightValue_ = 1, leftValue_ = 1;
};

// Which probability a limit sets to alpha/2.
enum class Tail { AtLeast, AtMost, MidAbove, MidBelow };

// Solves g(theta) = 0 for g increasing (or decreasing, `increasing` false)
// by Newton's method from `theta`, within the bracket the signs of g give.
// `eval` returns g and its derivative, or false where the sums overflow.
template <typename Eval>
Ext Solve(Ext theta, bool increasing, Eval eval) {
    Ext below = -std::numeric_limits<Ext>::infinity(), above = std::numeric_limits<Ext>::infinity();
    Ext lastGood = theta, previousStep = std::numeric_limits<Ext>::infinity();
    bool anyGood = false;
    for (int iteration = 0; iteration < 200; ++iteration) {
        double g = 0, slope = 0, maxStep = 0;
        if (!eval(theta, g, slope, maxStep)) {
            // Too far out to sum: back towards the last theta that summed.
            if (!anyGood) return std::numeric_limits<Ext>::quiet_NaN();
            theta = (theta + lastGood) / 2;
            continue;
        }
        anyGood = true;
        lastGood = theta;
        if (g == 0) return theta;
        // theta lies below the root where g has the sign of "too small".
        ((g < 0) == increasing ? below : above) = theta;
        Ext step = -static_cast<Ext>(g) / slope;
        if (!std::isfinite(static_cast<double>(step))) step = (g < 0) == increasing ? maxStep : -maxStep;
        step = std::clamp<Ext>(step, -maxStep, maxStep);
        Ext next = theta + step;
        if (!(next > below && next < above)) {
            if (std::isfinite(static_cast<double>(below)) && std::isfinite(static_cast<double>(above))) {
                next = (below + above) / 2;
            } else {
                next = std::isfinite(static_cast<double>(below)) ? theta + maxStep : theta - maxStep;
            }
        }
        const Ext scale = std::max<Ext>(1, std::fabs(theta));
        const Ext moved = std::fabs(next - theta);
        // (The bracket's width only once it has two finite ends: arithmetic on
        // infinities costs a microcode assist in extended precision.)
        const bool bracketed = std::isfinite(static_cast<double>(below)) && std::isfinite(static_cast<double>(above));
        if (moved <= 2e-16L * scale || (bracketed && above - below <= 2e-16L * scale)) return next;
        // Steps that no longer shrink are the rounding of the sums: done.
        if (moved <= 1e-12L * scale && moved > previousStep / 2) return next;
        previousStep = moved;
        theta = next;
    }
    return theta;
}

}  // namespace

ConditionalOddsRatio ConditionalOddsRatioOf(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d,
                                            long double halfAlpha) {
    const double N = static_cast<double>(a + b + c + d);
    const double m1 = static_cast<double>(a + b), n1 = static_cast<double>(a + c);
    const double lo = std::max(0.0, m1 + n1 - N), hi = std::min(m1, n1);
    const double A = static_cast<double>(a);
    if (lo == hi) return {kNaN, kNaN, kNaN, kNaN, kNaN};

    const auto half = [](std::uint64_t v) { return static_cast<Ext>(v) + 0.5L; };
    const Ext psi0 = half(a) * half(d) / (half(b) * half(c));
    const Ext theta0 = std::log(psi0);
    TiltedLaw law(N, m1, n1, A, lo, hi, psi0);
    // A step moves the law's mean by at most three standard deviations.
    const auto maxStep = [](const Sums& s) {
        const double v = s.Variance();
        return v > 0 ? std::min(50.0, 3 / std::sqrt(v)) : 50.0;
    };

    ConditionalOddsRatio out{};
    Ext thetaHat = theta0;
    double sdHat = 0;
    if (A == lo) {
        out.estimate = 0;
    } else if (A == hi) {
        out.estimate = kInf;
    } else {
        thetaHat = Solve(theta0, true, [&](Ext theta, double& g, double& slope, double& step) {
            Sums s;
            if (!law.Evaluate(theta - theta0, s)) return false;
            g = s.Mean();
            slope = s.Variance();
            step = maxStep(s);
            return true;
        });
        out.estimate = std::exp(static_cast<double>(thetaHat));
        Sums s;
        if (law.Evaluate(thetaHat - theta0, s)) sdHat = std::sqrt(s.Variance());
    }

    const double logTarget = std::log(static_cast<double>(halfAlpha));
    // The normal point of the tail, for starting values only.
    const Ext z = std::sqrt(2.0) * Guarded([&] {
                      return boost::math::erfc_inv(static_cast<double>(2 * halfAlpha), QuietDoublePolicy());
                  });
    // Each limit as theta.
    const auto limit = [&](Tail tail, Ext start) {
        const bool increasing = tail == Tail::AtLeast || tail == Tail::MidAbove;
        return Solve(start, increasing, [&](Ext t, double& g, double& slope, double& step) {
            Sums s;
            if (!law.Evaluate(t - theta0, s)) return false;
            // P(X in S) / total, and sum over S of k w (k = x - A).
            double p = 0, kSum = 0;
            switch (tail) {
                case Tail::AtLeast: p = s.above + 1; kSum = s.kAbove; break;
                case Tail::MidAbove: p = s.above + 0.5; kSum = s.kAbove; break;
                case Tail::AtMost: p = s.below + 1; kSum = -s.kBelow; break;
                case Tail::MidBelow: p = s.below + 0.5; kSum = -s.kBelow; break;
            }
            // d ln P(S) / d theta = E[X | S] - E[X]. (The logarithm in double
            // precision: the sums themselves are doubles.)
            g = std::log(p / s.total) - logTarget;
            slope = kSum / p - s.Mean();
            step = maxStep(s);
            return true;
        });
    };
    // From the normal approximation about the estimate where there is one.
    const auto normalStart = [&](bool increasing) {
        return sdHat > 0 ? thetaHat + (increasing ? -z : z) / sdHat : theta0;
    };
    const auto ratio = [](Ext theta) { return std::exp(static_cast<double>(theta)); };
    if (A == lo) {
        out.lower = out.midLower = 0;
    } else {
        out.lower = ratio(limit(Tail::AtLeast, normalStart(true)));
        out.midLower = ratio(limit(Tail::MidAbove, normalStart(true)));
    }
    if (A == hi) {
        out.upper = out.midUpper = kInf;
    } else {
        out.upper = ratio(limit(Tail::AtMost, normalStart(false)));
        out.midUpper = ratio(limit(Tail::MidBelow, normalStart(false)));
    }
    return out;
}

}  // namespace quorvane
