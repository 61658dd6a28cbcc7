/*
 * Turns a floating-point fault into a thrown FloatingPointError, whose message is chosen by the
 * fault and which keeps the fault for callers to inspect.
 */
#include "FloatChecks.h"

namespace quorvane {

namespace {
const char* FaultMessage(FloatFault fault) {
    switch (fault) {
        case FloatFault::InvalidOperation: return "Invalid floating point operation";
        case FloatFault::DivisionByZero: return "Floating point division by zero";
        case FloatFault::Overflow: return "Floating point overflow";
    }
    // Reached only for a value outside the three enumerators, which gets the invalid-operation
    // message.
    return "Invalid floating point operation";
}
}  // namespace

FloatingPointError::FloatingPointError(FloatFault fault)
    : std::runtime_error(FaultMessage(fault)), fault_(fault) {}

// Always throws.
void RaiseFault(FloatFault fault) { throw FloatingPointError(fault); }

}  // namespace quorvane
