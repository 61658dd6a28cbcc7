#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvane::cli {

// The length of the well-formed UTF-8 sequence of two to four bytes that
// starts at s[i], or 0 when the bytes there are not one (RFC 3629: no
// overlong forms, no surrogates, nothing above U+10FFFF).
inline std::size_t Utf8Sequence(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return length;
}

inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

// Whether `s` is well-formed UTF-8, and without NUL unless allowed (CSV and
// TSV write a field as it is only then: pandas refuses a file that is not
// UTF-8, and R reads a row with a NUL as missing values).
inline bool ValidUtf8(std::string_view s, bool nulAllowed) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == 0 && !nulAllowed) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = Utf8Sequence(s, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// Appends `s` with U+FFFD for each byte that is not part of well-formed
// UTF-8, and for each NUL.
inline void AppendValidUtf8(std::string& out, std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t length = c == 0 ? 0 : c < 0x80 ? 1 : Utf8Sequence(s, i);
        if (length == 0) {
            out += kReplacementCharacter;
            ++i;
        } else {
            out.append(s.data() + i, length);
            i += length;
        }
    }
}

}  // namespace quorvane::cli
