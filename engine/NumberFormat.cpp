#include "NumberFormat.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string_view>

namespace quorvane {

namespace {

// A finite non-zero value as sign, significant digits and decimal exponent:
// value = (negative ? -1 : 1) * d1.d2d3... * 10^exponent. The digits live in
// a fixed buffer: formatting runs some forty times per computation.
struct Decimal {
    bool negative = false;
    std::array<char, 24> digits{};
    int count = 0;
    int exponent = 0;

    std::string_view Digits() const { return {digits.data(), static_cast<std::size_t>(count)}; }
};

template <typename Float>
Decimal DecimalForm(Float x, int significantDigits) {
    std::array<char, 64> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), x,
                                   std::chars_format::scientific, significantDigits - 1);
    const char* p = buf.data();
    Decimal out;
    if (*p == '-') {
        out.negative = true;
        ++p;
    }
    for (; p < res.ptr && *p != 'e'; ++p) {
        if (*p != '.') out.digits[static_cast<std::size_t>(out.count++)] = *p;
    }
    ++p;  // 'e'
    const bool negativeExponent = *p++ == '-';
    int e = 0;
    for (; p < res.ptr; ++p) e = e * 10 + (*p - '0');
    out.exponent = negativeExponent ? -e : e;
    return out;
}

// 18 significant digits of an extended value. Values that are exactly doubles
// (sums of ordinary counts) take the faster double conversion; the digits
// are the same.
Decimal DecimalForm18(long double x) {
    const auto d = static_cast<double>(x);
    if (static_cast<long double>(d) == x) return DecimalForm(d, 18);
    return DecimalForm(x, 18);
}

// Keeps the first `keep` digits of `d` (keep >= 0), rounding half away from
// zero on the digit that follows. A carry out of the first digit makes the
// digits "1" and raises the exponent.
void RoundDigits(Decimal& d, int keep) {
    if (keep >= d.count) return;
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.count = keep;
    if (!up) return;
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
        d.digits[static_cast<std::size_t>(i)] = '0';
        --i;
    }
    if (i >= 0) {
        ++d.digits[static_cast<std::size_t>(i)];
    } else {
        // 99..9 became 100..0: one digit more, so drop the last zero.
        d.digits[0] = '1';
        for (int j = 1; j < keep; ++j) d.digits[static_cast<std::size_t>(j)] = '0';
        if (keep == 0) d.count = 1;
        ++d.exponent;
    }
}

std::string PadLeft(std::string s, int width) {
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    return s;
}

constexpr double kFixedLimit = 0x1p119;  // about 6.6e35

std::string ExponentText(double x, int decimals) {
    Decimal d = DecimalForm(x, 18);
    RoundDigits(d, decimals + 1);
    std::string s = d.negative ? "-" : "";
    s += d.digits[0];
    if (decimals > 0) {
        s += '.';
        s += d.Digits().substr(1);
    }
    s += d.exponent < 0 ? "E-" : "E+";
    const int e = std::abs(d.exponent);
    if (e < 10) s += '0';
    s += std::to_string(e);
    return s;
}

}  // namespace

namespace {

constexpr const auto& kPow10 = kPowersOfTen;

// The number of decimal digits of v, for 0 < v < 10^18: from its bit
// width (1233 / 4096 is just above log10 2), corrected by one comparison.
int DigitCount(std::uint64_t v) {
    const int estimate = (static_cast<int>(std::bit_width(v)) * 1233) >> 12;  // digits - 1 or digits
    return estimate + (v >= kPow10[estimate] ? 1 : 0);
}

// The rounding of FixedText worked out exactly in integers, for the values
// where that is quick: |x| between about 1e-18 and 2^60, up to 8 decimals.
// With x = m 2^e, x 10^(d+1) = m 5^(d+1) 2^(e+d+1) is split into its whole
// part W and fraction. The 18-digit decimal form agrees with x on every digit
// of W unless rounding it at the 18th significant digit carries into W,
// which needs the fraction to be all nines that far; those rare values, and
// values with 18 or more significant digits in W, go the general way.
// Returns false when it does not apply.
bool FastScaled(double x, int decimals, std::uint64_t& scaled) {
    if (decimals < 0 || decimals > 8) return false;
    const double ax = std::fabs(x);
    if (!(ax >= 0x1p-60 && ax < 0x1p60)) return false;
    // ax = mant 2^e (a normal double here: ax >= 2^-60).
    const auto bits = std::bit_cast<std::uint64_t>(ax);
    const std::uint64_t mant = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int e = static_cast<int>(bits >> 52) - 1075;
    const int p = decimals + 1;
    static constexpr std::uint64_t kPow5[] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125};
    const std::uint64_t five = kPow5[p];
    unsigned __int128 n = static_cast<unsigned __int128>(mant) * five;  // < 2^76
    const int shift = e + p;                                            // x 10^p = n 2^shift
    if (shift > 40 || shift < -120) return false;
    const unsigned __int128 whole = shift >= 0 ? n << shift : n >> -shift;
    if (whole >= kPow10[17]) return false;  // 18 or more significant digits
    const int digits = whole == 0 ? 0 : DigitCount(static_cast<std::uint64_t>(whole));
    if (shift < 0) {
        // The 18th significant digit lies q = 18 - digits places after W's
        // last; rounding there carries into W only if the fraction is within
        // 0.5 10^-q of 1. Within 10^-q, let the general way decide.
        const unsigned __int128 one = static_cast<unsigned __int128>(1) << -shift;
        const unsigned __int128 gap = one - (n & (one - 1));  // (1 - fraction) 2^s
        // gap <= one 10^-q, compared in extended precision with a margin
        // (no 128-bit division): the doubtful side goes the general way.
        const double gapValue = static_cast<double>(static_cast<std::uint64_t>(gap >> 64)) * 0x1p64 +
                                static_cast<double>(static_cast<std::uint64_t>(gap));
        const double scaledGap = gapValue * static_cast<double>(kPow10[18 - digits]);
        // 2^s built directly (s <= 120): no library call on this path.
        const auto oneValue = std::bit_cast<double>(static_cast<std::uint64_t>(1023 - shift) << 52);
        if (scaledGap <= oneValue * 1.000001) return false;
    }
    const auto w = static_cast<std::uint64_t>(whole);
    scaled = w / 10 + (w % 10 >= 5 ? 1 : 0);
    return true;
}

// Writes the text of the scaled integer into `out` (room for 64 characters)
// and returns its length.
std::size_t FixedFromScaled(char* out, bool negative, std::uint64_t scaled, int width, int decimals) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char buf[48];
    char* end = buf + sizeof buf;
    char* p = end;
    // The decimals two at a time, then the whole part.
    int left = decimals;
    for (; left >= 2; left -= 2) {
        const std::size_t at = std::size_t{2} * (scaled % 100);
        scaled /= 100;
        *--p = kPairs[at + 1];
        *--p = kPairs[at];
    }
    if (left == 1) {
        *--p = static_cast<char>('0' + scaled % 10);
        scaled /= 10;
    }
    if (decimals > 0) *--p = '.';
    while (scaled >= 100) {
        const std::size_t at = std::size_t{2} * (scaled % 100);
        scaled /= 100;
        *--p = kPairs[at + 1];
        *--p = kPairs[at];
    }
    if (scaled >= 10) {
        *--p = kPairs[2 * scaled + 1];
        *--p = kPairs[2 * scaled];
    } else {
        *--p = static_cast<char>('0' + scaled);
    }
    if (negative) *--p = '-';
    const auto length = static_cast<std::size_t>(end - p);
    const std::size_t pad = width > static_cast<int>(length) ? static_cast<std::size_t>(width) - length : 0;
    // (Byte loops: the texts are a few characters, shorter than a library call.)
    for (std::size_t i = 0; i < pad; ++i) out[i] = ' ';
    for (std::size_t i = 0; i < length; ++i) out[pad + i] = p[i];
    return pad + length;
}

}  // namespace

void FixedDigits(FixedChars& out, double x, int width, int decimals) {
    std::uint64_t scaled = 0;
    if (width <= FixedChars::kMaxWidth && decimals <= FixedChars::kMaxDecimals) {
        if (x == 0) {
            out.size = FixedFromScaled(out.chars.data(), false, 0, width, decimals);
            return;
        }
        if (FastScaled(x, decimals, scaled)) {
            out.size = FixedFromScaled(out.chars.data(), x < 0, scaled, width, decimals);
            return;
        }
    }
    const std::string text = FixedTextGeneral(x, width, decimals);
    out.size = std::min(text.size(), out.chars.size());
    std::memcpy(out.chars.data(), text.data(), out.size);
}

std::string FixedText(double x, int width, int decimals) {
    if (width > FixedChars::kMaxWidth || decimals > FixedChars::kMaxDecimals) {
        return FixedTextGeneral(x, width, decimals);
    }
    return std::string(FixedDigits(x, width, decimals).View());
}

std::string FixedTextGeneral(double x, int width, int decimals) {
    if (!std::isfinite(x)) {
        // Every stored value is checked before it can be formatted, so this
        // only guards the function itself.
        return PadLeft(std::isnan(x) ? "NAN" : (x < 0 ? "-INF" : "INF"), width);
    }
    if (std::fabs(x) >= kFixedLimit) return PadLeft(ExponentText(x, decimals), width);

    // The scaled integer round(|x| * 10^decimals), as decimal digits.
    std::string scaled = "0";
    if (x != 0) {
        Decimal d = DecimalForm(x, 18);
        const int keep = d.exponent + 1 + decimals;  // digits at or above the last kept place
        if (keep >= 0) {
            RoundDigits(d, keep);
            const int kept = d.exponent + 1 + decimals;
            if (kept > 0) {
                scaled = d.Digits();
                scaled.append(static_cast<std::size_t>(kept) - scaled.size(), '0');
            }
        }
    }
    if (static_cast<int>(scaled.size()) <= decimals) {
        scaled.insert(0, static_cast<std::size_t>(decimals + 1) - scaled.size(), '0');
    }
    std::string s = x < 0 ? "-" : "";
    s.append(scaled, 0, scaled.size() - static_cast<std::size_t>(decimals));
    if (decimals > 0) {
        s += '.';
        s.append(scaled, scaled.size() - static_cast<std::size_t>(decimals), std::string::npos);
    }
    return PadLeft(std::move(s), width);
}

std::string GeneralText(long double x, std::string_view decimalSeparator) {
    if (x == 0 || !std::isfinite(x)) {
        if (x == 0) return "0";
        return std::isnan(x) ? "NAN" : (x < 0 ? "-INF" : "INF");
    }
    // A whole number below 10^15 (any sum of ordinary counts) is its digits.
    // (Tested in double: the extended-precision rounding instructions are slow.)
    const auto asDouble = static_cast<double>(x);
    if (static_cast<long double>(asDouble) == x && std::fabs(asDouble) < 1e15) {
        const auto whole = static_cast<long long>(asDouble);
        if (static_cast<double>(whole) == asDouble) {
            char buf[24];
            const auto res = std::to_chars(buf, buf + sizeof buf, whole);
            return std::string(buf, res.ptr);
        }
    }
    Decimal d = DecimalForm18(x);
    RoundDigits(d, 15);
    while (d.count > 1 && d.digits[static_cast<std::size_t>(d.count - 1)] == '0') --d.count;

    std::string s = d.negative ? "-" : "";
    const int e = d.exponent;
    const int n = d.count;
    const std::string_view digits = d.Digits();
    if (e >= -4 && e < 15) {
        if (e < 0) {
            s += '0';
            s += decimalSeparator;
            s.append(static_cast<std::size_t>(-e - 1), '0');
            s += digits;
        } else if (n <= e + 1) {
            s += digits;
            s.append(static_cast<std::size_t>(e + 1 - n), '0');
        } else {
            const auto integerDigits = static_cast<std::size_t>(e) + 1;
            s += digits.substr(0, integerDigits);
            s += decimalSeparator;
            s += digits.substr(integerDigits);
        }
        return s;
    }
    s += digits[0];
    if (n > 1) {
        s += decimalSeparator;
        s += digits.substr(1);
    }
    s += 'E';
    s += std::to_string(e);  // carries its own minus sign
    return s;
}

}  // namespace quorvane
