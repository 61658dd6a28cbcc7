#include "Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <fmt/format.h>

namespace quorvane::cli {

namespace {

// The shortest round-trip text of a whole number below 2^53 in magnitude, as
// std::to_chars writes it: plain digits unless the exponent form ("1e+05")
// is shorter. Returns the length, or 0 when `v` is not such a number.
std::size_t WholeNumberText(double v, char* buf) {
    if (!(std::fabs(v) < 0x1p53)) return 0;
    const auto whole = static_cast<std::int64_t>(v);
    if (static_cast<double>(whole) != v || (whole == 0 && std::signbit(v))) return 0;
    char* const end = std::to_chars(buf, buf + 24, whole).ptr;
    const char* first = buf + (whole < 0 ? 1 : 0);
    const auto digits = static_cast<std::size_t>(end - first);
    std::size_t significant = digits;
    while (significant > 1 && first[significant - 1] == '0') --significant;
    const std::size_t exponentDigits = digits - 1 >= 100 ? 3 : 2;
    const std::size_t exponentForm = significant + (significant > 1 ? 1 : 0) + 2 + exponentDigits;
    if (digits > exponentForm) return 0;
    return static_cast<std::size_t>(end - buf);
}

// The decimal digits of n (below 10^17, at least one digit), right-aligned so
// that they end at `end`, two at a time; returns where they start.
char* Digits(std::uint64_t n, char* end) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char* q = end;
    const auto pair = [&q](std::uint32_t twoDigits) {
        const std::size_t at = std::size_t{2} * twoDigits;
        q -= 2;
        q[0] = kPairs[at];
        q[1] = kPairs[at + 1];
    };
    if (n >= 100000000) {
        // Eight digits as two fours as four pairs: a tree of divisions, not a chain.
        const auto low = static_cast<std::uint32_t>(n % 100000000);
        const std::uint32_t upper4 = low / 10000, lower4 = low % 10000;
        pair(lower4 % 100);
        pair(lower4 / 100);
        pair(upper4 % 100);
        pair(upper4 / 100);
        n /= 100000000;
    }
    auto high = static_cast<std::uint32_t>(n);  // below 10^9 now
    if (high >= 100000) {  // four more digits as two pairs, beside the rest
        const std::uint32_t four = high % 10000;
        high /= 10000;
        pair(four % 100);
        pair(four / 100);
    }
    while (high >= 100) {
        pair(high % 100);
        high /= 100;
    }
    if (high >= 10) {
        pair(high);
    } else {
        *--q = static_cast<char>('0' + high);
    }
    return q;
}

// The shortest text that reads back to v (finite), laid out as std::to_chars
// lays it out: plain digits or the exponent form "d.ddde+XX", whichever is
// shorter, plain on a tie. The digits come from fmt's Dragonbox search, which
// takes a third of the time of the standard library's conversion; the layout
// is ours, written in place byte by byte (reading back freshly written bytes
// in wider blocks would stall the processor).
char* ShortestText(char* p, double v) {
    if (v == 0) {
        if (std::signbit(v)) *p++ = '-';
        *p++ = '0';
        return p;
    }
    if (v < 0) {
        *p++ = '-';
        v = -v;
    }
    static constexpr std::uint64_t kPow10[] = {1,           10,           100,           1000,
                                               10000,       100000,       1000000,       10000000,
                                               100000000,   1000000000,   10000000000,   100000000000,
                                               1000000000000, 10000000000000, 100000000000000,
                                               1000000000000000, 10000000000000000};
    const auto decimal = fmt::detail::dragonbox::to_decimal(v);
    const std::uint64_t significand = decimal.significand;  // below 10^17
    int n = 17;
    while (n > 1 && significand < kPow10[n - 1]) --n;
    const int e = decimal.exponent;  // v = significand x 10^e
    const int exponent = e + n - 1;  // of the exponent form
    const int exponentDigits = std::abs(exponent) >= 100 ? 3 : 2;
    const int exponentForm = n + (n > 1 ? 1 : 0) + 2 + exponentDigits;
    const int plain = e >= 0 ? n + e : (n + e > 0 ? n + 1 : 2 - e);
    if (plain <= exponentForm) {
        if (e > 0) {
            // A whole number beyond 2^53 (smaller ones never get here): the
            // standard library writes all its exact digits.
            return std::to_chars(p, p + 32, v).ptr;
        }
        if (e == 0) {
            Digits(significand, p + n);
            return p + n;
        }
        if (n + e > 0) {  // digits, a point, digits
            const int whole = n + e;
            Digits(significand, p + n + 1);
            for (int i = 0; i < whole; ++i) p[i] = p[i + 1];
            p[whole] = '.';
            return p + n + 1;
        }
        const int zeros = -(n + e);  // "0.", zeros, the digits
        *p++ = '0';
        *p++ = '.';
        for (int i = 0; i < zeros; ++i) *p++ = '0';
        Digits(significand, p + n);
        return p + n;
    }
    Digits(significand, p + n + 1);
    p[0] = p[1];
    if (n > 1) p[1] = '.';
    p += n > 1 ? n + 1 : 1;
    *p++ = 'e';
    *p++ = exponent < 0 ? '-' : '+';
    int magnitude = std::abs(exponent);
    if (magnitude >= 100) {
        *p++ = static_cast<char>('0' + magnitude / 100);
        magnitude %= 100;
    }
    *p++ = static_cast<char>('0' + magnitude / 10);
    *p++ = static_cast<char>('0' + magnitude % 10);
    return p;
}

}  // namespace

// Writes the text at `p` and returns its end. Whole numbers, the counts and
// totals among them, skip the digit search.
char* WriteShortest(char* p, double v) {
    if (!std::isfinite(v)) return p;
    const std::size_t whole = WholeNumberText(v, p);
    return whole > 0 ? p + whole : ShortestText(p, v);
}

void AppendShortest(std::string& out, double v) {
    char buf[64];
    out.append(buf, WriteShortest(buf, v));
}

std::string ShortestNumber(double v) {
    std::string out;
    AppendShortest(out, v);
    return out;
}

}  // namespace quorvane::cli
