#pragma once

// One error policy for every special function the engine calls (chi-square
// and normal tails, normal quantiles, incomplete beta functions and their
// inverses): a domain, pole, overflow or evaluation error sets errno and
// returns NaN, which the front ends show as "n/a" with the reason; nothing is
// thrown. Some of Boost.Math's root finders raise their own errors with the
// default policy whatever policy they are given, so every call also goes
// through Guarded, which turns anything thrown into NaN: no exception leaves
// the computation of one table.

#include <boost/math/policies/policy.hpp>
#include <limits>

namespace quorvane {

namespace math_policy {
using namespace boost::math::policies;
using Quiet =
    policy<domain_error<errno_on_error>, pole_error<errno_on_error>, overflow_error<errno_on_error>,
           underflow_error<ignore_error>, evaluation_error<errno_on_error>,
           rounding_error<errno_on_error>, indeterminate_result_error<errno_on_error>>;
// The same in double precision throughout: Boost's default promotes a double
// argument to long double, which costs several times as much where a double
// result is all that is kept.
using QuietDouble = policy<domain_error<errno_on_error>, pole_error<errno_on_error>,
                           overflow_error<errno_on_error>, underflow_error<ignore_error>,
                           evaluation_error<errno_on_error>, rounding_error<errno_on_error>,
                           indeterminate_result_error<errno_on_error>, promote_double<false>>;
}  // namespace math_policy

using QuietPolicy = math_policy::Quiet;
using QuietDoublePolicy = math_policy::QuietDouble;

// f(), or NaN when it throws.
template <typename F>
double Guarded(F&& f) noexcept {
    try {
        return static_cast<double>(f());
    } catch (...) {
        return std::numeric_limits<double>::quiet_NaN();
    }
}

}  // namespace quorvane
