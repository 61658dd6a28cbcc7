#include "NumberFormat.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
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

std::string FixedText(double x, int width, int decimals) {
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
