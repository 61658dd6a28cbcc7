#pragma once

// Checked extended-precision arithmetic.
//
// Every formula is evaluated with `long double` intermediates (a 64-bit
// significand on x86) and rounded to double when the result is stored. The
// three faults a statistics command must not survive silently are detected
// explicitly here, at the operation that causes them, so that the command ends
// at exactly that point with the matching message:
//   - a division of zero by zero, the square root or logarithm of a negative
//     number: an invalid operation;
//   - a division of a non-zero number by zero, the logarithm of zero: a
//     division by zero;
//   - a value too large for a double when it is stored: an overflow.
// Underflow (a stored value that becomes subnormal or zero) is not a fault.

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace quorvane {

using Ext = long double;

enum class FloatFault : std::uint8_t { InvalidOperation, DivisionByZero, Overflow };

class FloatingPointError : public std::runtime_error {
public:
    explicit FloatingPointError(FloatFault fault);
    FloatFault fault() const noexcept { return fault_; }

private:
    FloatFault fault_;
};

[[noreturn]] void RaiseFault(FloatFault fault);

// The smallest magnitude that rounds to infinity when converted to double:
// DBL_MAX plus half a unit in its last place. It is exact in long double.
inline constexpr Ext kDoubleOverflowThreshold = 0x1.fffffffffffff8p1023L;

// Rounds an extended value to double, as storing into a variable or a record
// field does, and raises the fault the window reports for NaN or a value
// beyond the double range (the window's computation stops there; the
// interval section rounds without a fault instead).
inline double Store(Ext v) {
    // One comparison for the common case: it is false for NaN too.
    if (!(std::fabs(v) < kDoubleOverflowThreshold)) [[unlikely]] {
        RaiseFault(std::isnan(v) ? FloatFault::InvalidOperation : FloatFault::Overflow);
    }
    return static_cast<double>(v);
}

inline Ext Div(Ext numerator, Ext denominator) {
    if (denominator == 0) {
        RaiseFault(numerator == 0 || std::isnan(numerator) ? FloatFault::InvalidOperation
                                                           : FloatFault::DivisionByZero);
    }
    return numerator / denominator;
}

inline Ext Sqrt(Ext v) {
    if (v < 0 || std::isnan(v)) RaiseFault(FloatFault::InvalidOperation);
    return std::sqrt(v);
}

inline Ext Ln(Ext v) {
    if (v < 0 || std::isnan(v)) RaiseFault(FloatFault::InvalidOperation);
    if (v == 0) RaiseFault(FloatFault::DivisionByZero);
    return std::log(v);
}

inline Ext Exp(Ext v) {
    const Ext r = std::exp(v);
    if (std::isinf(r)) RaiseFault(FloatFault::Overflow);
    return r;  // a tiny result underflows quietly to zero
}

}  // namespace quorvane
