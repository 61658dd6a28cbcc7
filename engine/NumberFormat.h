#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane {

// 10^0 to 10^19, the powers of ten a 64-bit unsigned integer holds.
inline constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
    std::array<std::uint64_t, 20> p{};
    std::uint64_t v = 1;
    for (std::uint64_t& x : p) {
        x = v;
        v *= 10;
    }
    return p;
}();

// The text of x rounded to `decimals` places in plain fixed notation with a
// full stop as decimal point, padded on the left with blanks to at least
// `width` characters and never cut.
//
// Rounding works on the value's decimal form with 18 significant digits: the
// digit after the last kept place decides, 5 or more rounding away from zero,
// so 0.03125 gives "0.0313" with four places (not the "0.0312" of rounding
// half to even). A value whose double lies just below a half, such as 2.675
// (2.67499999999999982...), rounds down. A negative
// value keeps its sign when it rounds to zero ("-0.0000"); a negative zero is
// not negative. Magnitudes of 2^119 (about 6.6e35) and above are written in
// exponent form, "d.ddddE+nn", with `decimals` places in the mantissa.
std::string FixedText(double x, int width, int decimals);

// The same text in a buffer of its own, for the formatting that runs dozens
// of times per table: no allocation. Widths up to 20 and up to 8 decimals;
// the text is then at most 47 characters (fixed notation stops below 2^119).
struct FixedChars {
    static constexpr int kMaxWidth = 20;
    static constexpr int kMaxDecimals = 8;
    std::array<char, 64> chars;
    std::size_t size = 0;
    std::string_view View() const { return {chars.data(), size}; }
};
void FixedDigits(FixedChars& out, double x, int width, int decimals);
inline FixedChars FixedDigits(double x, int width, int decimals) {
    FixedChars out;
    FixedDigits(out, x, width, decimals);
    return out;
}

// The same text, always worked out from the 18-digit decimal form (FixedText
// takes an exact integer shortcut where it gives the same text).
std::string FixedTextGeneral(double x, int width, int decimals);

// The general number text of the margin entries: at most 15 significant digits
// (rounded half away from zero on the 18-digit decimal form), no trailing
// zeros, the given decimal separator only when a fraction remains, no digit
// grouping, '0' for zero. Magnitudes from 0.0001 up to below 1e15 are written
// plainly, others as the digits with the separator after the first, 'E', a
// minus sign only for a negative exponent and the exponent without leading
// zeros ("1E15", "2E-5").
std::string GeneralText(long double x, std::string_view decimalSeparator);

}  // namespace quorvane
