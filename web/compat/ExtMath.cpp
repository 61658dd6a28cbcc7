// The long double elementary functions of the WebAssembly build.
//
// In WebAssembly long double is IEEE binary128 (113-bit significand), but
// emscripten's C library implements expl, expm1l, logl, log1pl, lgammal and
// powl by calling the double functions: logl(3.5e-325L) is -inf, expl(-800)
// is 0, and every result carries a double's rounding error. The engine's
// extended-precision arithmetic (and Boost.Math, which promotes to long
// double) relies on them being as precise as their type, as they are on the
// desktop's 80-bit long double. These definitions replace the library's at
// link time: argument reduction and series, accurate to a few units of
// binary128's last place (about 1e-33), far beyond the 64-bit significand
// the desktop computes with, so both builds round their results alike.

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace {

using Quad = long double;
static_assert(LDBL_MANT_DIG == 113, "for binary128 long double only");

// ln 2 in two parts: the first with its low bits zero, so that k * kLn2High
// is exact for |k| < 2^20.
constexpr Quad kLn2 = 0.693147180559945309417232121458176568075500134360255254120680009L;
constexpr Quad kLn2High = 0.693147180559945309417232121457898616790771484375L;  // 2^-40 multiple
constexpr Quad kLn2Low = kLn2 - kLn2High;
constexpr Quad kLnSqrt2Pi = 0.918938533204672741780329736405617639861397473637783412817151540L;

// ln(m) for m in [sqrt(1/2), sqrt(2)]: 2 atanh(s), s = (m - 1) / (m + 1),
// |s| <= 0.172, by its series (each term 0.0295 of the one before).
Quad LogNearOne(Quad numerator, Quad denominator) {
    const Quad s = numerator / denominator;
    const Quad s2 = s * s;
    Quad term = s, sum = s;
    for (int k = 3; k < 200; k += 2) {
        term *= s2;
        const Quad next = sum + term / k;
        if (next == sum) break;
        sum = next;
    }
    return 2 * sum;
}

// e^r for |r| <= ln(2)/2: the series of e^(r/256), then squared eight times.
Quad ExpReduced(Quad r) {
    const Quad x = r / 256;
    Quad term = 1, sum = 1;
    for (int k = 1; k < 60; ++k) {
        term *= x / k;
        const Quad next = sum + term;
        if (next == sum) break;
        sum = next;
    }
    for (int i = 0; i < 8; ++i) sum *= sum;
    return sum;
}

// e^r - 1 for |r| <= 0.5, by its series (no cancellation).
Quad Expm1Small(Quad r) {
    Quad term = r, sum = r;
    for (int k = 2; k < 100; ++k) {
        term *= r / k;
        const Quad next = sum + term;
        if (next == sum) break;
        sum = next;
    }
    return sum;
}

}  // namespace

extern "C" {

long double logl(long double x) {
    if (std::isnan(x) || x < 0) return std::numeric_limits<long double>::quiet_NaN();
    if (x == 0) return -std::numeric_limits<long double>::infinity();
    if (std::isinf(x)) return x;
    int e = 0;
    Quad m = std::frexp(x, &e);  // x = m 2^e, m in [1/2, 1)
    if (m < 0.70710678118654752440084436210484903928L) {
        m *= 2;
        --e;
    }
    return LogNearOne(m - 1, m + 1) + e * kLn2High + e * kLn2Low;
}

long double log1pl(long double x) {
    if (std::isnan(x) || x < -1) return std::numeric_limits<long double>::quiet_NaN();
    if (x == -1) return -std::numeric_limits<long double>::infinity();
    // ln(1 + x) = 2 atanh(x / (2 + x)), without forming 1 + x.
    if (std::fabs(x) < 0.4L) return LogNearOne(x, 2 + x);
    return logl(1 + x);
}

long double expl(long double x) {
    if (std::isnan(x)) return x;
    if (x > 11357) return std::numeric_limits<long double>::infinity();
    if (x < -11500) return 0;
    const Quad k = std::nearbyint(x / kLn2);
    const Quad r = (x - k * kLn2High) - k * kLn2Low;
    return std::ldexp(ExpReduced(r), static_cast<int>(k));
}

long double expm1l(long double x) {
    if (std::isnan(x)) return x;
    if (std::fabs(x) <= 0.5L) return Expm1Small(x);
    if (x < -80) return -1;
    return expl(x) - 1;
}

long double powl(long double x, long double y) {
    if (y == 0) return 1;
    if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<long double>::quiet_NaN();
    if (x == 1) return 1;
    const bool integer = std::floor(y) == y;
    if (integer && std::fabs(y) <= 64) {
        // By squaring: exact where the powers are.
        Quad base = y < 0 ? 1 / x : x, result = 1;
        for (auto n = static_cast<std::uint64_t>(std::fabs(y)); n > 0; n >>= 1) {
            if (n & 1) result *= base;
            base *= base;
        }
        return result;
    }
    if (x < 0) {
        if (!integer) return std::numeric_limits<long double>::quiet_NaN();
        const Quad magnitude = expl(y * logl(-x));
        return std::fmod(std::fabs(y), 2) == 1 ? -magnitude : magnitude;
    }
    if (x == 0) return y > 0 ? 0 : std::numeric_limits<long double>::infinity();
    return expl(y * logl(x));
}

// ln |Gamma(x)| for x > 0 (the engine's only use): Stirling's series from
// x >= 40, reached by the recurrence Gamma(x + 1) = x Gamma(x).
long double lgammal(long double x) {
    if (std::isnan(x)) return x;
    if (x <= 0) {
        if (std::floor(x) == x) return std::numeric_limits<long double>::infinity();
        // Reflection: Gamma(x) Gamma(1 - x) = pi / sin(pi x).
        const Quad pi = 3.14159265358979323846264338327950288419716939937510582097494459L;
        return logl(pi / std::fabs(std::sin(static_cast<double>(pi * x)))) - lgammal(1 - x);
    }
    if (std::isinf(x)) return x;
    if (x == 1 || x == 2) return 0;
    Quad shift = 0, product = 1;
    while (x < 40) {
        product *= x;
        x += 1;
        if (product > 1e4000L) {
            shift += logl(product);
            product = 1;
        }
    }
    shift += logl(product);
    // B_2k / (2k (2k - 1)) for k = 1 .. 17.
    static constexpr Quad kCoefficients[] = {1.0L / 12,
                                             -1.0L / 360,
                                             1.0L / 1260,
                                             -1.0L / 1680,
                                             1.0L / 1188,
                                             -691.0L / 360360,
                                             1.0L / 156,
                                             -3617.0L / 122400,
                                             43867.0L / 244188,
                                             -174611.0L / 125400,
                                             77683.0L / 5796,
                                             -236364091.0L / 1506960,
                                             657931.0L / 300,
                                             -3392780147.0L / 93960,
                                             1723168255201.0L / 2492028,
                                             -7709321041217.0L / 505920,
                                             151628697551.0L / 396};
    const Quad inverse = 1 / x, inverse2 = inverse * inverse;
    Quad power = inverse, series = 0;
    for (const Quad c : kCoefficients) {
        series += c * power;
        power *= inverse2;
    }
    return (x - 0.5L) * logl(x) - x + kLnSqrt2Pi + series - shift;
}

}  // extern "C"
