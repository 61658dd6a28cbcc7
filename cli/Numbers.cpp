#include "Numbers.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/NumberFormat.h"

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

// Eight decimal digits of x (below 10^8) as ASCII, the most significant in
// the lowest byte, so that a little-endian store writes them in order: both
// halves split at once in one 64-bit word (four, then two, then one digit
// per lane), multiplications in place of divisions.
[[gnu::always_inline]] inline std::uint64_t Ascii8(std::uint32_t x) {
    const std::uint64_t y = (x / 10000) | (static_cast<std::uint64_t>(x % 10000) << 32);
    const std::uint64_t hundreds = ((y * 10486) >> 20) & 0x0000007F0000007FULL;  // y / 100 in each 32-bit lane
    const std::uint64_t pairs = hundreds | ((y - hundreds * 100) << 16);
    const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000FULL;  // / 10 in each 16-bit lane
    return (tens | ((pairs - tens * 10) << 8)) | 0x3030303030303030ULL;
}

constexpr const auto& kPow10 = kPowersOfTen;

// The number of decimal digits of s (1 to 17).
int DigitCount(std::uint64_t s) {
    const auto guess = static_cast<int>((std::bit_width(s | 1) * 1233) >> 12);  // log10 from log2, at most one too small
    return guess + (s >= kPow10[guess] ? 1 : 0);
}

[[gnu::always_inline]] inline void Store8(char* p, std::uint64_t v) { std::memcpy(p, &v, 8); }

using Digits16 = unsigned __int128;

// Sixteen digits of s (below 10^16, with leading zeros) as ASCII, the most
// significant in the lowest byte.
[[gnu::always_inline]] inline Digits16 Ascii16(std::uint64_t s) {
    return Digits16{Ascii8(static_cast<std::uint32_t>(s % 100000000))} << 64 |
           Ascii8(static_cast<std::uint32_t>(s / 100000000));
}

// Writes the n digits of s (n <= 17, s < 10^n) at `out`, with a point after
// the first `point` of them (none when point < 0 or point >= n); returns the
// end. The digits are laid out in registers and stored in one or two wide
// stores, the point shifted in: few branches, and no byte written and read
// back. It may write up to 17 bytes of scratch past the end.
char* DigitsWithPoint(char* out, std::uint64_t s, int n, int point) {
    if (point >= n) point = -1;
    if (n == 17) {
        const std::uint64_t top = s / 10000000000000000;
        *out++ = static_cast<char>('0' + top);
        s -= top * 10000000000000000;
        n = 16;
        if (point >= 0) --point;  // 0: the point comes first
    }
    const Digits16 digits = Ascii16(s) >> (8 * (16 - n));  // the n digits in the low bytes
    if (point < 0) {
        std::memcpy(out, &digits, 16);
        return out + n;
    }
    const int k = point;  // 0 to 15
    const Digits16 kept = digits & ((Digits16{1} << (8 * k)) - 1);
    const Digits16 moved = digits >> (8 * k);
    const Digits16 laid = kept | (Digits16{'.'} << (8 * k)) | (k < 15 ? moved << (8 * (k + 1)) : 0);
    std::memcpy(out, &laid, 16);
    // Sixteen digits and a point are seventeen bytes: the last one apart.
    if (n == 16) out[16] = static_cast<char>(moved >> (8 * (15 - k)));
    return out + n + 1;
}

// The shortest text that reads back to v (finite), laid out as std::to_chars
// lays it out: plain digits or the exponent form "d.ddde+XX", whichever is
// shorter, plain on a tie. The digits come from fmt's Dragonbox search, which
// takes a third of the time of the standard library's conversion; the layout
// is ours, written in place in 8-byte blocks.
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
    const auto decimal = fmt::detail::dragonbox::to_decimal(v);
    const std::uint64_t significand = decimal.significand;  // below 10^17
    const int n = DigitCount(significand);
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
        if (n + e > 0) return DigitsWithPoint(p, significand, n, n + e);  // digits, a point (none when e is 0), digits
        const int zeros = -(n + e);  // "0.", zeros, the digits
        Store8(p, 0x3030303030302E30ULL);  // "0.000000"
        if (zeros > 6) std::memset(p + 8, '0', static_cast<std::size_t>(zeros - 6));
        return DigitsWithPoint(p + 2 + zeros, significand, n, -1);
    }
    p = DigitsWithPoint(p, significand, n, 1);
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
