#include "Intervals.h"

#include <algorithm>
#include <boost/math/policies/policy.hpp>
#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "MathPolicy.h"
#include "Measures.h"

namespace quorvane {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr Ext kLargestN = 2147483647;

// Rounds an extended value to double without a fault, unlike the window's
// Store: the section never stops, so NaN stays NaN (shown "n/a") and a value
// beyond the double range becomes an infinity (shown "Infinite").
double ToDouble(Ext v) { return static_cast<double>(v); }

struct Estimate {
    double estimate = kNaN, lower = kNaN, upper = kNaN;
};

// Wilson score interval for x successes of n (no continuity correction),
// written so that nothing cancels: with S = x + z^2/2 + z sqrt(x(n-x)/n + z^2/4)
// the limits are x^2/(n S) and S/(n + z^2), exactly 0 at x = 0 and 1 at x = n.
struct WilsonLimits {
    Ext lower, upper;
};
WilsonLimits WilsonExt(Ext x, Ext n, Ext z) {
    const Ext z2 = z * z;
    const Ext S = x + z2 / 2 + z * std::sqrt(x * (n - x) / n + z2 / 4);
    return {x * x / (n * S), S / (n + z2)};
}
Estimate Wilson(Ext x, Ext n, Ext z) {
    if (n == 0) return {};
    const WilsonLimits w = WilsonExt(x, n, z);
    return {ToDouble(measures::Proportion(x, n)), ToDouble(w.lower), ToDouble(w.upper)};
}

// Clopper-Pearson exact interval for x of n: the limits leave alpha/2 in the
// binomial tail beyond x, from the beta quantiles (NaN, shown "n/a", where
// an evaluation fails).
Estimate ClopperPearson(Ext x, Ext n, Ext halfAlpha) {
    if (n == 0) return {};
    const double xd = static_cast<double>(x), nd = static_cast<double>(n), tail = static_cast<double>(halfAlpha);
    const double lower =
        x == 0 ? 0.0 : Guarded([&] { return boost::math::ibeta_inv(xd, nd - xd + 1, tail, QuietPolicy()); });
    const double upper =
        x == n ? 1.0 : Guarded([&] { return boost::math::ibetac_inv(xd + 1, nd - xd, tail, QuietPolicy()); });
    return {ToDouble(measures::Proportion(x, n)), lower, upper};
}
// The beta quantiles' cost grows with n (about 0.3 ms at most for n near
// 2^31, 30 ms near 1e14, and without bound beyond 2^53, where not every
// whole number is a double): Clopper-Pearson limits are worked out up to
// the exact tests' limit, and are n/a beyond it, where they and the Wilson
// limits agree to many digits anyway.
constexpr Ext kLargestExactCount = kLargestN;

// A ratio and its interval exp(ln r -+ z se). (The logarithm and the
// exponentials in double precision: good to an ulp or two, and several times
// faster than in extended precision.)
Estimate LogInterval(Ext ratio, Ext variance, Ext z) {
    const double half = static_cast<double>(z * std::sqrt(std::max<Ext>(variance, 0)));
    const double ln = std::log(static_cast<double>(ratio));
    return {ToDouble(ratio), std::exp(ln - half), std::exp(ln + half)};
}

bool Whole(double v) { return v == std::floor(v); }

}  // namespace

// ---------------------------------------------------------------------------
// Fisher's exact test
//
// Given the margins, A follows the hypergeometric law: the number of the m1
// tables of row 1 among the n1 of column 1, out of N. Its terms are worked
// out relative to the most probable one by the ratio of neighbouring terms,
// walking from the mode outward on each side (no factorials, nothing that
// overflows); the terms and sums are kept in extended precision. A side's
// walk stops once everything left on it is below 1e-19 of every sum it would
// add to: the law is log-concave, so the terms fall at least geometrically.

namespace {

struct Hypergeometric {
    double N, m1, n1;
    double lo, hi;

    // t(x + 1) / t(x) and t(x - 1) / t(x), each exact to a few units in the
    // last place.
    double Up(double x) const { return ((m1 - x) * (n1 - x)) / ((x + 1) * (N - m1 - n1 + x + 1)); }
    double Down(double x) const { return (x * (N - m1 - n1 + x)) / ((m1 - x + 1) * (n1 - x + 1)); }

    // ln of the term at x, up to a constant: for telling how far out a
    // term lies, not for its value.
    double RoughLogTerm(double x) const {
        return -(std::lgamma(x + 1) + std::lgamma(m1 - x + 1) + std::lgamma(n1 - x + 1) +
                 std::lgamma(N - m1 - n1 + x + 1));
    }
};

constexpr Ext kNegligible = 1e-19L;
// Up to this N every term is reached by walking from the mode; beyond it a
// table more than four standard deviations out starts its tail sums from
// its own probability (LogHypergeometric below), so that the walk stays
// short.
constexpr double kWalkToTailsUpTo = 1e8;
// A probability below e^-800 (about 1e-348) cannot change a double result,
// even summed over a whole tail.
constexpr Ext kFarOut = -800;

}  // namespace

// Sums the terms from x outward (dir), starting from t(x) = t, until what is
// left is below `negligible` of the sum.
Ext TailSum(const Hypergeometric& h, double x, int dir, Ext t, Ext negligible) {
    Ext sum = t;
    const double end = dir < 0 ? h.lo : h.hi;
    while (x != end) {
        const double r = dir < 0 ? h.Down(x) : h.Up(x);
        t *= r;
        x += dir;
        sum += t;
        if (r < 1 && t * r < negligible * sum * (1 - r)) break;
    }
    return sum;
}

// ln P(X = x) of the hypergeometric law, accurate to a few units of long
// double's last place however large N is: the binomial saddle-point form of
// Loader (2000), P(X = x) = b(x; m1, p) b(n1 - x; N - m1, p) / b(n1; N, p)
// with p = n1 / N, each binomial term from Stirling's remainder and the
// deviance x ln(x / np) + np - x summed without cancellation. (ln-gamma of
// numbers near 1e9 would lose nine digits to the difference of values
// near 2e10.)
namespace {

constexpr Ext kLnSqrt2Pi = 0.918938533204672741780329736405617640L;

// ln(n!) - ln(sqrt(2 pi n) (n/e)^n).
Ext StirlingRemainder(Ext n) {
    if (n <= 15) return std::lgamma(n + 1) - (n + 0.5L) * std::log(n) + n - kLnSqrt2Pi;
    const Ext nn = n * n;
    constexpr Ext s0 = 1.0L / 12, s1 = 1.0L / 360, s2 = 1.0L / 1260, s3 = 1.0L / 1680, s4 = 1.0L / 1188;
    if (n > 500) return (s0 - s1 / nn) / n;
    if (n > 80) return (s0 - (s1 - s2 / nn) / nn) / n;
    if (n > 35) return (s0 - (s1 - (s2 - s3 / nn) / nn) / nn) / n;
    return (s0 - (s1 - (s2 - (s3 - s4 / nn) / nn) / nn) / nn) / n;
}

// ln of the binomial probability of x of n at p (q = 1 - p).
Ext LogBinomial(Ext x, Ext n, Ext p, Ext q) {
    if (x == 0) return n == 0 ? 0 : p < 0.1L ? -measures::Deviance(n, n * q) - n * p : n * std::log(q);
    if (x == n) return q < 0.1L ? -measures::Deviance(n, n * p) - n * q : n * std::log(p);
    const Ext lc = StirlingRemainder(n) - StirlingRemainder(x) - StirlingRemainder(n - x) -
                   measures::Deviance(x, n * p) - measures::Deviance(n - x, n * q);
    return lc - 0.5L * (2 * kLnSqrt2Pi + std::log(x) + std::log1p(-x / n));
}

Ext LogHypergeometric(const Hypergeometric& h, Ext x) {
    const Ext N = h.N, m1 = h.m1, n1 = h.n1;
    const Ext p = n1 / N, q = (N - n1) / N;
    return LogBinomial(x, m1, p, q) + LogBinomial(n1 - x, N - m1, p, q) - LogBinomial(n1, N, p, q);
}

}  // namespace

// A table more than four standard deviations out, with N above
// kWalkToTailsUpTo: the tail beyond A and the opposite tail of terms as
// extreme as A are summed outward from their first terms, each worked out
// as a probability by LogHypergeometric (so no walk from the mode).
FisherResult FarTail(const Hypergeometric& h, double A, double mode, Ext logA) {
    const int away = A < mode ? -1 : 1;
    const Ext tA = std::exp(logA);
    const Ext tailOfA = TailSum(h, A, away, tA, kNegligible);  // A and beyond
    // The first term on the other side at most as probable as A: the law is
    // unimodal, so a bisection on its logarithm finds it.
    const Ext logThreshold = logA + std::log1p(1e-7L);
    double inside = mode, outside = away < 0 ? h.hi : h.lo;
    Ext otherTail = 0;
    if (LogHypergeometric(h, outside) <= logThreshold) {
        while (std::fabs(outside - inside) > 1) {
            const double mid = std::floor((inside + outside) / 2);
            (LogHypergeometric(h, mid) <= logThreshold ? outside : inside) = mid;
        }
        otherTail = TailSum(h, outside, -away, std::exp(LogHypergeometric(h, outside)), kNegligible);
    }
    const Ext p = std::min<Ext>(1, tailOfA + otherTail);
    const Ext midP = std::min<Ext>(1, 2 * (tailOfA - tA / 2));
    // A's own tail, and the rest of the law with A's term (A belongs to both
    // one-sided sums).
    const Ext ownTail = std::min<Ext>(1, tailOfA);
    const Ext rest = std::min<Ext>(1, 1 - (tailOfA - tA));
    return {static_cast<double>(p), static_cast<double>(midP), static_cast<double>(away < 0 ? ownTail : rest),
            static_cast<double>(away < 0 ? rest : ownTail)};
}

// Sums the terms relative to the mode: all terms; those below and above A;
// and those at most as probable as A (the two-sided p). Each side's terms
// fall from the mode outward, so on a side the terms beyond A, and those as
// extreme as A, each start at some step and go on to the end; each has its
// own sum, so a tail far smaller than the whole keeps its precision. The
// terms between the mode and A lie on the other side of A: they belong to
// the opposite tail.
//
// A's side is walked first: its product of ratios at A is t(A) itself, and
// with it the bound for "as extreme" (t(A) (1 + 1e-7), ties included). The
// terms before A are larger; none counts as extreme unless the one next to A
// is within that bound, a plateau which only a very wide law has: then this
// returns nothing, and the caller works out t(A) first and passes it in.
std::optional<FisherResult> WalkFromTheMode(const Hypergeometric& h, double A, double mode, Ext knownTA) {
    const int towardA = A < mode ? -1 : 1;
    Ext tA = A == mode ? 1 : knownTA;
    Ext threshold = tA < 0 ? -1 : tA * (1 + 1e-7L);  // negative until known
    Ext total = 1, below = mode < A ? 1 : 0, above = mode > A ? 1 : 0;
    Ext asExtreme = threshold >= 1 ? 1 : 0;  // the mode itself (known by the time it matters)
    for (int dir : {towardA, -towardA}) {
        Ext t = 1, sum = 0, beyondA = 0, betweenModeAndA = 0, extremeSum = 0;
        bool pastA = dir != towardA, extreme = false;
        double x = mode;
        int step = 1;
        if (threshold < 0) {
            // Up to A nothing is extreme yet.
            Ext previous = t;
            for (; x != A; ++step) {
                previous = t;
                t *= dir < 0 ? h.Down(x) : h.Up(x);
                x += dir;
                sum += t;
                if (x != A) betweenModeAndA += t;
            }
            tA = t;
            threshold = tA * (1 + 1e-7L);
            if (previous <= threshold) return std::nullopt;
            extreme = true;
            extremeSum = t;
        }
        double r = dir < 0 ? h.Down(x) : h.Up(x);
        const double end = dir < 0 ? h.lo : h.hi;
        for (; x != end; ++step) {
            t *= r;
            x += dir;
            sum += t;
            pastA = pastA || x == A + dir;
            if (pastA) {
                beyondA += t;
            } else if (x != A) {
                betweenModeAndA += t;
            }
            extreme = extreme || t <= threshold;
            if (extreme) extremeSum += t;
            r = dir < 0 ? h.Down(x) : h.Up(x);
            // What is left is at most t r / (1 - r) once the ratio is below 1;
            // stop when that cannot matter to the smallest sum it adds to.
            if ((step & 15) == 0 && extreme && pastA && r < 1) {
                const Ext smallest = std::min({total + sum, asExtreme + extremeSum, beyondA});
                if (t * r < kNegligible * smallest * (1 - r)) break;
            }
        }
        total += sum;
        (dir < 0 ? below : above) += beyondA;
        (dir < 0 ? above : below) += betweenModeAndA;
        asExtreme += extremeSum;
    }

    const Ext pA = tA / total;
    const Ext p = std::min<Ext>(1, asExtreme / total);
    const Ext lower = below / total + pA / 2;  // P(X < A) + P(X = A) / 2
    const Ext upper = above / total + pA / 2;  // P(X > A) + P(X = A) / 2
    const Ext midP = std::min<Ext>(1, 2 * std::min(lower, upper));
    return FisherResult{static_cast<double>(p), static_cast<double>(midP),
                        static_cast<double>(std::min<Ext>(1, (below + tA) / total)),
                        static_cast<double>(std::min<Ext>(1, (above + tA) / total))};
}

// A table so far out that its own tail is below every double: the
// two-sided and A's one-sided p are 0, the other one-sided p is 1.
FisherResult BeyondEveryDouble(double A, double mode) {
    return A < mode ? FisherResult{0, 0, 0, 1} : FisherResult{0, 0, 1, 0};
}

FisherResult FisherExact(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) {
    Hypergeometric h{};
    h.N = static_cast<double>(a + b + c + d);
    h.m1 = static_cast<double>(a + b);
    h.n1 = static_cast<double>(a + c);
    h.lo = std::max(0.0, h.m1 + h.n1 - h.N);
    h.hi = std::min(h.m1, h.n1);
    const double A = static_cast<double>(a);
    if (h.lo == h.hi) return {1, 1, 1, 1};

    const double mode = std::clamp(std::floor((h.m1 + 1) * (h.n1 + 1) / (h.N + 2)), h.lo, h.hi);
    const Ext variance = Ext{h.m1} * (h.N - h.m1) * h.n1 * (h.N - h.n1) / (Ext{h.N} * h.N * (h.N - 1));
    const Ext sigma = std::sqrt(variance);
    const double distance = std::fabs(A - mode);
    // Far out (the law falls off like exp(-k^2 / 2) at k standard
    // deviations): first tell whether A is beyond every double.
    if (distance > 4 * sigma) {
        if (h.N > kWalkToTailsUpTo) {
            const Ext logA = LogHypergeometric(h, A);
            if (logA < kFarOut) return BeyondEveryDouble(A, mode);
            return FarTail(h, A, mode, logA);
        }
        // Only whether A lies beyond every double matters here, and either
        // way of deciding a table right at the edge gives 0: ln-gamma in
        // double precision is plenty, and several times faster. Nearer than
        // 30 standard deviations it is not asked: the walk below gives the
        // same 0 for such a table, only more slowly, and most tables that
        // far out are nowhere near it.
        if (distance > 30 * sigma && h.RoughLogTerm(A) - h.RoughLogTerm(mode) < kFarOut) {
            return BeyondEveryDouble(A, mode);
        }
    }

    if (const auto p = WalkFromTheMode(h, A, mode, -1)) return *p;
    // A plateau at the top of a very wide law: t(A) walked on its own first.
    const int towardA = A < mode ? -1 : 1;
    Ext tA = 1;
    for (double x = mode; x != A; x += towardA) tA *= towardA < 0 ? h.Down(x) : h.Up(x);
    return *WalkFromTheMode(h, A, mode, tA);
}

double McNemarExact(std::uint64_t b, std::uint64_t c) {
    const std::uint64_t n = b + c;
    if (n == 0) return 1;
    const std::uint64_t k = std::min(b, c);
    if (2 * k >= n) return 1;
    if (n <= 1000 && k <= 64) {
        // A short sum: C(n, i) / 2^n for i = 0..k, by the ratio of neighbours.
        Ext t = std::ldexp(Ext{1}, -static_cast<int>(n)), sum = t;
        for (std::uint64_t i = 0; i < k; ++i) {
            t = t * static_cast<Ext>(n - i) / static_cast<Ext>(i + 1);
            sum += t;
        }
        return static_cast<double>(std::min<Ext>(1, 2 * sum));
    }
    if (n <= 4096) {
        // The terms rise towards k (k < n/2): start from C(n, k) / 2^n, worked
        // out with ln-gamma in extended precision (good to about 1e-15 at
        // these sizes), and sum downwards by the ratio of neighbours until
        // the rest, which falls at least geometrically, cannot matter.
        // Several times faster than the incomplete beta below.
        const Ext ln2 = 0.693147180559945309417232121458176568L;
        Ext t = std::exp(std::lgamma(Ext(n) + 1) - std::lgamma(Ext(k) + 1) - std::lgamma(Ext(n - k) + 1) -
                         Ext(n) * ln2);
        Ext sum = t;
        for (std::uint64_t i = k; i > 0; --i) {
            const double r = static_cast<double>(i) / static_cast<double>(n - i + 1);  // t(i - 1) / t(i)
            t *= r;
            sum += t;
            if (t * r < 1e-19L * sum * (1 - r)) break;
        }
        return static_cast<double>(std::min<Ext>(1, 2 * sum));
    }
    // P(X <= k) for X ~ Bin(n, 1/2) is the regularised incomplete beta
    // I_{1/2}(n - k, k + 1).
    return McNemarFromTail(Guarded([&] {
        return boost::math::ibeta(static_cast<double>(n - k), static_cast<double>(k + 1), 0.5, QuietPolicy());
    }));
}

double McNemarFromTail(double tail) {
    // A failed evaluation (NaN, or anything outside [0, 1]) is no probability:
    // std::min(1.0, NaN) would make it 1.
    if (!(tail >= 0 && tail <= 1)) return kNaN;
    return std::min(1.0, 2 * tail);
}

// ---------------------------------------------------------------------------

// ---------------------------------------------------------------------------
// Levels and methods

namespace {

// A per cent as typed, in units of 10^-decimals per cent: blanks and a
// per-cent sign allowed, at most `decimals` decimals, at most three whole
// digits.
std::string_view TrimBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<int> ParsePerCent(std::string_view text, std::size_t decimals) {
    text = TrimBlanks(text);
    if (!text.empty() && text.back() == '%') text = TrimBlanks(text.substr(0, text.size() - 1));
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto digits = [](std::string_view v) {
        return std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (whole.empty() || whole.size() > 3 || !digits(whole) || fraction.size() > decimals || !digits(fraction)) return {};
    if (point != std::string_view::npos && fraction.empty()) return {};
    int units = 0;
    std::from_chars(whole.data(), whole.data() + whole.size(), units);
    for (std::size_t i = 0; i < decimals; ++i) units = units * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    return units;
}

// "97.5" from 975 tenths, "0.05" from 5 hundredths: the decimals that are not 0.
std::string PerCentText(int units, int scale) {
    std::string text = std::to_string(units / scale);
    int rest = units % scale;
    if (rest == 0) return text;
    std::string decimals;
    for (int s = scale / 10; s > 0; s /= 10) {
        decimals += static_cast<char>('0' + rest / s);
        rest %= s;
    }
    while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
    return text + "." + decimals;
}

}  // namespace

std::optional<int> ParseLevel(std::string_view text) {
    const std::optional<int> tenths = ParsePerCent(text, 1);
    if (!tenths || *tenths < kLowestLevelTenths || *tenths > kHighestLevelTenths) return {};
    return tenths;
}

std::optional<int> ParsePrevalence(std::string_view text) {
    std::string lower(TrimBlanks(text));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "study") return kStudyPrevalence;
    const std::optional<int> hundredths = ParsePerCent(text, 2);
    if (!hundredths || *hundredths < kLowestPrevalence || *hundredths > kHighestPrevalence) return {};
    return hundredths;
}

std::string PrevalenceText(int hundredths) {
    return hundredths == kStudyPrevalence ? "study" : PerCentText(hundredths, 100);
}

std::string LevelText(int tenths) { return PerCentText(tenths, 10); }

const char* ProportionMethodKey(ProportionMethod method) {
    return method == ProportionMethod::Wilson ? "wilson" : "clopper-pearson";
}

const char* ProportionMethodText(ProportionMethod method) {
    return method == ProportionMethod::Wilson ? "Wilson score" : "Clopper-Pearson exact";
}

long double NormalPoint(int levelTenths) {
    // z = sqrt(2) erfc^-1(alpha), to the precision of long double: worked
    // out for a level when it is first asked for (a batch asks for one level
    // a million times; a page that starts at once asks for one).
    const int level = std::clamp(levelTenths, kLowestLevelTenths, kHighestLevelTenths);
    thread_local int cachedLevel = -1;
    thread_local long double cachedZ = 0;
    if (level != cachedLevel) {
        const long double alpha = static_cast<long double>(1000 - level) / 1000;
        cachedZ = std::sqrt(2.0L) * boost::math::erfc_inv(alpha, QuietPolicy());
        cachedLevel = level;
    }
    return cachedZ;
}

// ---------------------------------------------------------------------------

IntervalSection ComputeIntervals(double A, double B, double C, double D, const IntervalOptions& options) {
    IntervalSection out;
    ComputeIntervals(out, A, B, C, D, options);
    return out;
}

namespace {

// One table's section being worked out: the counts and what every group
// shares, and each row written by its key.
class Section {
public:
    Section(IntervalSection& out, double Ad, double Bd, double Cd, double Dd, const IntervalOptions& options)
        : out_(out), options_(options), Ad(Ad), Bd(Bd), Cd(Cd), Dd(Dd) {
        out.levelTenths = options.levelTenths;
        out.proportions = options.proportions;
        out.prevalence = options.prevalence;
    }

    void Set(std::size_t row, const Estimate& e, MethodNote note = MethodNote::None) {
        IntervalRow& r = out_.rows[row];
        r.estimate = e.estimate;
        r.lower = e.lower;
        r.upper = e.upper;
        r.note = note;
    }
    // Rows the caller did not ask for are skipped where they cost anything
    // and left empty at the end.
    bool Wanted(std::size_t row) const { return (options_.rows & IntervalRowBit(row)) != 0; }
    template <typename... Rows>
    bool AnyWanted(Rows... rows) const {
        return (Wanted(rows) || ...);
    }
    void LeaveOutTheRest() {
        for (std::size_t r = 0; r < kIntervalRows.size(); ++r) {
            if (!Wanted(r)) Set(r, {}, MethodNote::NotComputed);
        }
    }

    IntervalSection& out_;
    const IntervalOptions& options_;
    const double Ad, Bd, Cd, Dd;
    const Ext A = Ad, B = Bd, C = Cd, D = Dd;
    const Ext n1 = A + C, n0 = B + D, m1 = A + B, m0 = C + D, N = n1 + n0;
    // A D - B C to long double precision: exact for whole counts up to about
    // 4e9, so a table without association gives exactly 0 (not a red -0.0000).
    const Ext delta = measures::Delta(Ad, Bd, Cd, Dd);
    const Ext z = NormalPoint(options_.levelTenths);
    const Ext halfAlpha = static_cast<Ext>(1000 - options_.levelTenths) / 2000;
    const bool anyMarginZero = n1 == 0 || n0 == 0 || m1 == 0 || m0 == 0;
    const bool whole = Whole(Ad) && Whole(Bd) && Whole(Cd) && Whole(Dd);
};

// The accuracy proportions: Wilson score, or Clopper-Pearson for whole counts.
void Proportions(Section& s) {
    struct Of {
        std::size_t row;
        Ext x, n;
    };
    const Of proportions[] = {{IntervalIndex("sensitivity"), s.A, s.n1}, {IntervalIndex("specificity"), s.D, s.n0},
                              {IntervalIndex("ppv"), s.A, s.m1},         {IntervalIndex("npv"), s.D, s.m0},
                              {IntervalIndex("accuracy"), s.A + s.D, s.N}, {IntervalIndex("prevalence"), s.n1, s.N}};
    for (const Of& p : proportions) {
        if (!s.Wanted(p.row)) continue;
        const Ext x = p.x, n = p.n;
        if (s.options_.proportions == ProportionMethod::Wilson) {
            s.Set(p.row, Wilson(x, n, s.z));
        } else if (!Whole(static_cast<double>(x)) || !Whole(static_cast<double>(n - x))) {
            s.Set(p.row, {n == 0 ? kNaN : ToDouble(measures::Proportion(x, n))}, MethodNote::NeedsWholeCounts);
        } else if (n > kLargestExactCount) {
            s.Set(p.row, {ToDouble(measures::Proportion(x, n))}, MethodNote::CountTooLarge);
        } else {
            errno = 0;
            const Estimate e = ClopperPearson(x, n, s.halfAlpha);
            const bool failed = n != 0 && (std::isnan(e.lower) || std::isnan(e.upper));
            s.Set(p.row, e, failed ? MethodNote::EvaluationFailed : MethodNote::ClopperPearson);
        }
    }
}

// What the ratio rows share: 0.5 added to every count (Haldane-Anscombe)
// when one is zero, for the estimate and its interval.
struct HalfAdded {
    bool added;
    Ext a, b, c, d;
    MethodNote note;
};
HalfAdded HalfAddedCounts(Section& s) {
    const bool zero = s.A == 0 || s.B == 0 || s.C == 0 || s.D == 0;
    s.out_.halfAdded = zero && !s.anyMarginZero;
    const Ext h = zero ? 0.5L : 0;
    return {s.out_.halfAdded, s.A + h, s.B + h, s.C + h, s.D + h,
            s.out_.halfAdded ? MethodNote::HalfAdded : MethodNote::None};
}
// The Katz variance of ln RR.
Ext RiskRatioVariance(const HalfAdded& h) { return 1 / h.a - 1 / (h.a + h.b) + 1 / h.c - 1 / (h.c + h.d); }

// Ratios on the log scale.
void Ratios(Section& s, const HalfAdded& h) {
    constexpr std::size_t kLrPos = IntervalIndex("lr_pos"), kLrNeg = IntervalIndex("lr_neg"),
                          kDor = IntervalIndex("dor"), kRr = IntervalIndex("rr");
    if (!s.AnyWanted(kLrPos, kLrNeg, kDor, kRr)) return;
    const Ext a = h.a, b = h.b, c = h.c, d = h.d;
    const auto set = [&](std::size_t row, const Estimate& e) { s.Set(row, s.anyMarginZero ? Estimate{} : e, h.note); };
    set(kLrPos, LogInterval((a / (a + c)) / (b / (b + d)), 1 / a - 1 / (a + c) + 1 / b - 1 / (b + d), s.z));
    set(kLrNeg, LogInterval((c / (a + c)) / (d / (b + d)), 1 / c - 1 / (a + c) + 1 / d - 1 / (b + d), s.z));
    set(kDor, LogInterval(measures::OddsRatio(a, b, c, d), 1 / a + 1 / b + 1 / c + 1 / d, s.z));
    set(kRr, LogInterval(measures::RelativeRisk(a, b, c, d), RiskRatioVariance(h), s.z));
}

// Cohen's kappa with the large-sample standard error of Fleiss, Cohen and
// Everitt (1969), and the point measures.
void Agreement(Section& s) {
    constexpr std::size_t kKappa = IntervalIndex("kappa");
    if (s.Wanted(kKappa)) {
        const Ext agreementDenominator = s.m1 * s.n0 + s.m0 * s.n1;
        Estimate k;
        if (agreementDenominator != 0) {
            const Ext kappa = measures::Kappa(s.delta, s.A, s.B, s.C, s.D);
            k.estimate = ToDouble(kappa);
            if (!s.anyMarginZero) {
                // The Fleiss-Cohen-Everitt variance, multiplied out over the
                // counts: 4 (B+C) N P / ((A+B)(B+D) + (C+D)(A+C))^4 with P a
                // sum of non-negative terms (the few negative monomials
                // gather into squares). Its textbook form subtracts two
                // numbers near 1 when a table is lopsided (0, 1, 1, 1.2e8),
                // where it lost every digit of the limits.
                const Ext A = s.A, B = s.B, C = s.C, D = s.D;
                const Ext bc = (B - C) * (B - C) + B * C;  // B^2 - BC + C^2
                const Ext P = A * A * A * (B * D + C * D + D * D) +
                              A * A * (B * B * D + 4 * B * C * D + 2 * B * D * D + C * C * D + 2 * C * D * D + D * D * D) +
                              A * (4 * B * B * C * D + B * B * D * D + 4 * B * C * C * D + 4 * B * C * D * D + B * D * D * D +
                                   C * C * D * D + C * D * D * D) +
                              A * B * C * bc + B * C * (B + C) * (B - C) * (B - C) + B * C * D * bc;
                const Ext den = agreementDenominator;
                const Ext var = 4 * (B + C) * s.N * P / (den * den * den * den);
                const Ext half = s.z * std::sqrt(std::max<Ext>(var, 0));
                k.lower = ToDouble(std::max<Ext>(-1, kappa - half));
                k.upper = ToDouble(std::min<Ext>(1, kappa + half));
            }
        }
        s.Set(kKappa, k);
    }
    const Ext A = s.A, B = s.B, C = s.C;
    s.Set(IntervalIndex("youden_j"), {s.n1 == 0 || s.n0 == 0 ? kNaN : ToDouble(s.delta / (s.n1 * s.n0))});
    s.Set(IntervalIndex("f1"), {2 * A + B + C == 0 ? kNaN : ToDouble(2 * A / (2 * A + B + C))});
    s.Set(IntervalIndex("mcc"), {s.anyMarginZero ? kNaN : ToDouble(measures::Phi(s.delta, A, B, C, s.D))});
}

// The risk difference, the number needed to treat and the attributable
// fraction.
void RiskDifference(Section& s, const HalfAdded& halfAdded) {
    const Ext A = s.A, C = s.C, m1 = s.m1, m0 = s.m0, z = s.z, delta = s.delta;
    const Ext a = halfAdded.a, b = halfAdded.b, c = halfAdded.c, d = halfAdded.d, h = halfAdded.added ? 0.5L : 0;
    const bool anyMarginZero = s.anyMarginZero;
    const MethodNote ratioNote = halfAdded.note;
    const Ext rrVariance = RiskRatioVariance(halfAdded);
    // The risk difference p1 - p2 (p1 = A/(A+B), p2 = C/(C+D)) with Newcombe's
    // hybrid score interval (his method 10): the distances from each
    // proportion to its Wilson limits, combined in quadrature.
    constexpr std::size_t kRd = IntervalIndex("risk_difference"), kNnt = IntervalIndex("nnt"),
                          kAf = IntervalIndex("attributable_fraction");
    if (!s.Wanted(kRd) && !s.Wanted(kNnt) && !s.Wanted(kAf)) {
        // not asked for
    } else if (m1 == 0 || m0 == 0) {
        s.Set(kRd, {});
        s.Set(kNnt, {});
        s.Set(kAf, {});
    } else {
        const Ext p1 = A / m1, p2 = C / m0;
        const Ext rd = delta / (m1 * m0);  // p1 - p2 without cancellation
        // The Wilson limits kept in extended precision: near RD = 0 the limits
        // of p1 - p2 are differences of nearly equal numbers.
        const WilsonLimits w1 = WilsonExt(A, m1, z), w2 = WilsonExt(C, m0, z);
        const auto sq = [](Ext v) { return v * v; };
        const Ext lower = rd - std::sqrt(sq(p1 - w1.lower) + sq(w2.upper - p2));
        const Ext upper = rd + std::sqrt(sq(w1.upper - p1) + sq(p2 - w2.lower));
        s.Set(kRd, {ToDouble(rd), ToDouble(lower), ToDouble(upper)});
        // The number needed to treat, 1/RD, with Altman's limits: the
        // reciprocals of the RD limits. An RD interval that holds 0 gives an
        // NNT interval through infinity (from the benefit to the harm side).
        const double inf = std::numeric_limits<double>::infinity();
        const auto reciprocal = [inf](Ext v) { return v == 0 ? inf : ToDouble(1 / v); };
        s.Set(kNnt, {reciprocal(rd), reciprocal(upper), reciprocal(lower)},
            lower <= 0 && upper >= 0 ? MethodNote::IncludesInfinity : MethodNote::None);
        // The attributable fraction among the exposed, (RR - 1)/RR, with the
        // Katz interval of RR mapped the same way (0.5 added as for RR).
        // 1 - 1/RR as -expm1(-ln RR): no cancellation near RR = 1.
        if (anyMarginZero) {
            s.Set(kAf, {});
        } else {
            const Ext lnRr = std::log((a / (a + b)) / (c / (c + d)));
            const Ext half = z * std::sqrt(std::max<Ext>(rrVariance, 0));
            // (-expm1 in double precision, as the ratio intervals exponentiate:
            // good to an ulp or two, and several times faster.)
            const auto fraction = [](Ext lnRatio) { return -std::expm1(-static_cast<double>(lnRatio)); };
            // The estimate exactly, as (AD - BC) / (A (C + D)) where nothing was added.
            const double af = h == 0 ? ToDouble(delta / (A * m0)) : fraction(lnRr);
            s.Set(kAf, {af, fraction(lnRr - half), fraction(lnRr + half)}, ratioNote);
        }
    }

}

// Yates' continuity-corrected chi-square.
void Yates(Section& s) {
    const Ext N = s.N, m1 = s.m1, m0 = s.m0, n1 = s.n1, n0 = s.n0, delta = s.delta;
    const bool anyMarginZero = s.anyMarginZero;
    // Yates' continuity-corrected chi-square, as R's chisq.test computes it:
    // every |O - E| (the same in all four cells, |AD - BC| / N) less
    // min(0.5, |O - E|), squared over E; sum of 1/E = N^3 / (m1 m0 n1 n0).
    constexpr std::size_t kYates = IntervalIndex("yates_chi_square"), kYatesP = IntervalIndex("yates_p");
    if (!s.Wanted(kYates) && !s.Wanted(kYatesP)) {
        // not asked for
    } else if (anyMarginZero) {
        s.Set(kYates, {});
        s.Set(kYatesP, {});
    } else {
        const Ext deviation = std::fabs(delta) / N;
        const Ext corrected = deviation - std::min<Ext>(0.5L, deviation);
        const Ext statistic = corrected * corrected * (N * N * N / (m1 * m0 * n1 * n0));
        const double stored = ToDouble(statistic);
        s.Set(kYates, {stored});
        // The upper tail of chi-square with 1 df: erfc(sqrt(x/2)).
        s.Set(kYatesP, {std::isfinite(stored) ? std::erfc(std::sqrt(stored / 2)) : 0.0});
    }

}

// The exact tests and the conditional maximum-likelihood odds ratio.
void ExactTests(Section& s) {
    const Ext B = s.B, C = s.C, N = s.N;
    const double Ad = s.Ad, Bd = s.Bd, Cd = s.Cd, Dd = s.Dd;
    const bool whole = s.whole, anyMarginZero = s.anyMarginZero;
    const Ext halfAlpha = s.halfAlpha;
    // Exact tests: whole counts, N within the 32-bit range.
    {
        constexpr std::size_t kFisher = IntervalIndex("fisher_p"), kMidP = IntervalIndex("fisher_midp"),
                              kMcNemar = IntervalIndex("mcnemar_p"), kGreater = IntervalIndex("fisher_p_greater"),
                              kLess = IntervalIndex("fisher_p_less"), kCmle = IntervalIndex("odds_ratio_cmle"),
                              kMidOr = IntervalIndex("odds_ratio_midp");
        const bool fits = N <= kLargestN;
        const bool possible = whole && fits && N > 0;
        const auto u = [](double v) { return static_cast<std::uint64_t>(v); };
        // (All zero and whole: nothing to test, and no note, the window's own rule.)
        const auto note = [&](double value) {
            return !whole                       ? MethodNote::NeedsWholeCounts
                   : !fits                      ? MethodNote::TooLarge
                   : N > 0 && std::isnan(value) ? MethodNote::EvaluationFailed
                                                : MethodNote::None;
        };
        FisherResult f{kNaN, kNaN, kNaN, kNaN};
        double mcnemar = kNaN;
        if (possible && (s.Wanted(kFisher) || s.Wanted(kMidP) || s.Wanted(kGreater) || s.Wanted(kLess))) {
            f = FisherExact(u(Ad), u(Bd), u(Cd), u(Dd));
        }
        // McNemar's test depends on B and C alone: its limit is on B + C.
        const bool pairFits = B + C <= kLargestN;
        if (whole && pairFits && N > 0 && s.Wanted(kMcNemar)) mcnemar = McNemarExact(u(Bd), u(Cd));
        s.Set(kFisher, {f.p}, note(f.p));
        s.Set(kMidP, {f.midP}, note(f.midP));
        s.Set(kMcNemar, {mcnemar},
            !whole                         ? MethodNote::NeedsWholeCounts
            : !pairFits                    ? MethodNote::PairTooLarge
            : N > 0 && std::isnan(mcnemar) ? MethodNote::EvaluationFailed
                                           : MethodNote::None);
        s.Set(kGreater, {f.greater}, note(f.greater));
        s.Set(kLess, {f.less}, note(f.less));

        ConditionalOddsRatio cor{kNaN, kNaN, kNaN, kNaN, kNaN};
        if (possible && (s.Wanted(kCmle) || s.Wanted(kMidOr))) {
            cor = ConditionalOddsRatioOf(u(Ad), u(Bd), u(Cd), u(Dd), halfAlpha);
        }
        const bool support = possible && !anyMarginZero;  // a zero margin: A's support is one point
        const auto orNote = [&](double value) { return !support && whole && fits ? MethodNote::None : note(value); };
        s.Set(kCmle, {cor.estimate, cor.lower, cor.upper}, orNote(cor.lower));
        s.Set(kMidOr, {cor.estimate, cor.midLower, cor.midUpper}, orNote(cor.midLower));
    }

}

// The predictive values at a prevalence p the user gives (the study's own,
// (A+C)/N, by default), by Bayes' theorem from the sensitivity and the
// specificity: PPV = Se p / (Se p + (1 - Sp)(1 - p)), NPV = Sp (1 - p) /
// (Sp (1 - p) + (1 - Se) p), and the probability of the condition after a
// negative result, 1 - NPV. These are what a case-control study can say
// about a population whose prevalence it did not sample.
//
// The intervals are those of Mercaldo, Lau and Zhou (Statistics in Medicine
// 2007): on the logit scale, where logit PPV = ln(Se / (1 - Sp)) + logit p
// and, with Se and Sp binomial proportions of n1 = A+C and n0 = B+D,
// Var(logit PPV) = (1 - Se) / (Se n1) + Sp / ((1 - Sp) n0) = C/(A n1) + D/(B n0)
// and Var(logit NPV) = A/(C n1) + B/(D n0); the prevalence is taken as known.
// Where a count is 0 (Se or Sp at 0 or 1) the logit or its variance is not
// finite, and their adjusted interval replaces each proportion x/n by
// (x + z^2/2)/(n + z^2) and n by n + z^2; an estimate of exactly 0 or 1 is
// then the limit on its own side.
void AtPrevalence(Section& s) {
    constexpr std::size_t kPpv = IntervalIndex("ppv_at_prevalence"), kNpv = IntervalIndex("npv_at_prevalence"),
                          kNegative = IntervalIndex("post_test_negative");
    if (!s.AnyWanted(kPpv, kNpv, kNegative)) return;
    if (s.n1 == 0 || s.n0 == 0) {  // no sensitivity or no specificity
        s.Set(kPpv, {});
        s.Set(kNpv, {});
        s.Set(kNegative, {});
        return;
    }
    const int given = s.options_.prevalence;
    // p and 1 - p, each without cancellation.
    const Ext p = given == kStudyPrevalence ? s.n1 / s.N : static_cast<Ext>(given) / 10000;
    const Ext q = given == kStudyPrevalence ? s.n0 / s.N : static_cast<Ext>(10000 - given) / 10000;
    const bool adjusted = s.A == 0 || s.B == 0 || s.C == 0 || s.D == 0;
    const Ext add = adjusted ? s.z * s.z / 2 : 0;
    // The counts the variances are worked out from (adjusted or not).
    const Ext a = s.A + add, b = s.B + add, c = s.C + add, d = s.D + add;
    const Ext n1 = s.n1 + 2 * add, n0 = s.n0 + 2 * add;
    const MethodNote note = adjusted ? MethodNote::AdjustedLogit : MethodNote::None;
    const auto expit = [](Ext x) { return ToDouble(1 / (1 + std::exp(-x))); };
    // A probability num / (num + other) with its logit interval, the logit
    // worked out from the (possibly adjusted) counts.
    const auto predictive = [&](Ext num, Ext other, Ext logit, Ext variance) {
        if (num + other == 0) return Estimate{};
        Estimate e{ToDouble(num / (num + other))};
        const Ext half = s.z * std::sqrt(variance);
        e.lower = std::min(e.estimate, expit(logit - half));
        e.upper = std::max(e.estimate, expit(logit + half));
        return e;
    };
    // Se p against (1 - Sp) q, as A/n1 p against B/n0 q.
    const Ext ppvLogit = std::log((a / n1) * p) - std::log((b / n0) * q);
    const Estimate ppv = predictive(s.A / s.n1 * p, s.B / s.n0 * q, ppvLogit, c / (a * n1) + d / (b * n0));
    // Sp q against (1 - Se) p.
    const Ext npvLogit = std::log((d / n0) * q) - std::log((c / n1) * p);
    const Ext npvVariance = a / (c * n1) + b / (d * n0);
    const Estimate npv = predictive(s.D / s.n0 * q, s.C / s.n1 * p, npvLogit, npvVariance);
    // 1 - NPV: the same interval from the other side, without cancellation.
    const Estimate negative = predictive(s.C / s.n1 * p, s.D / s.n0 * q, -npvLogit, npvVariance);
    s.Set(kPpv, ppv, note);
    s.Set(kNpv, npv, note);
    s.Set(kNegative, negative, note);
}

}  // namespace

void ComputeIntervals(IntervalSection& out, double Ad, double Bd, double Cd, double Dd, const IntervalOptions& options) {
    Section s(out, Ad, Bd, Cd, Dd, options);
    Proportions(s);
    const HalfAdded halfAdded = HalfAddedCounts(s);
    Ratios(s, halfAdded);
    Agreement(s);
    RiskDifference(s, halfAdded);
    Yates(s);
    ExactTests(s);
    AtPrevalence(s);
    s.LeaveOutTheRest();
}

}  // namespace quorvane
