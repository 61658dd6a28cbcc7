#pragma once

// What the WebAssembly build's standard library (emscripten's libc++) lacks
// and the engine uses: std::bit_cast, and std::to_chars / std::from_chars
// for floating-point numbers. Included before every source of that build
// only; the native build uses its standard library as it is.

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace std {

template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

namespace web_compat {

template <typename Float>
from_chars_result FromChars(const char* first, const char* last, Float& value) {
    char buf[512];
    const size_t n = static_cast<size_t>(last - first);
    if (n == 0 || n >= sizeof buf) return {first, errc::invalid_argument};
    memcpy(buf, first, n);
    buf[n] = '\0';
    char* end = nullptr;
    errno = 0;
    const long double v = strtold(buf, &end);
    if (end == buf) return {first, errc::invalid_argument};
    const Float stored = static_cast<Float>(v);
    // As the native library: out of range when the value overflows or
    // underflows to zero; the value is then left as it was.
    if ((errno == ERANGE && (std::isinf(v) || v == 0)) || std::isinf(stored) ||
        (stored == 0 && v != 0 && sizeof(Float) < sizeof(long double))) {
        return {first + (end - buf), errc::result_out_of_range};
    }
    value = stored;
    return {first + (end - buf), errc{}};
}

template <typename Float>
to_chars_result ToChars(char* first, char* last, Float value, chars_format format, int precision) {
    const bool isLong = sizeof(Float) == sizeof(long double);
    const char* pattern = format == chars_format::scientific ? (isLong ? "%.*Le" : "%.*e")
                                                          : (isLong ? "%.*Lf" : "%.*f");
    const int n = isLong ? snprintf(first, static_cast<size_t>(last - first), pattern, precision,
                                    static_cast<long double>(value))
                         : snprintf(first, static_cast<size_t>(last - first), pattern, precision,
                                    static_cast<double>(value));
    if (n < 0 || n >= last - first) return {last, errc::value_too_large};
    return {first + n, errc{}};
}

}  // namespace web_compat

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return web_compat::FromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, long double& value,
                                    chars_format = chars_format::general) {
    return web_compat::FromChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
    return web_compat::ToChars(first, last, value, format, precision);
}
inline to_chars_result to_chars(char* first, char* last, long double value, chars_format format,
                                int precision) {
    return web_compat::ToChars(first, last, value, format, precision);
}
// The shortest text that reads back to the same double (the engine asks for
// it only for whole numbers beyond 2^53, which it writes with all digits).
inline to_chars_result to_chars(char* first, char* last, double value) {
    if (std::floor(value) == value && std::fabs(value) < 1e300) {
        return web_compat::ToChars(first, last, value, chars_format::fixed, 0);
    }
    for (int precision = 1; precision <= 17; ++precision) {
        char buf[64];
        snprintf(buf, sizeof buf, "%.*g", precision, value);
        if (strtod(buf, nullptr) == value) {
            const size_t n = strlen(buf);
            if (n > static_cast<size_t>(last - first)) return {last, errc::value_too_large};
            memcpy(first, buf, n);
            return {first + n, errc{}};
        }
    }
    return web_compat::ToChars(first, last, value, chars_format::scientific, 16);
}

}  // namespace std
