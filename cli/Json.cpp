/*
 * Writes JSON strings and numbers. A string is scanned once: printable ASCII and well-formed UTF-8
 * stay in place, and each run is appended in one piece when an escape, a replacement or the end is
 * reached.
 */
#include "Json.h"

#include <cmath>
#include <cstdint>

#include "Numbers.h"
#include "Utf8.h"

namespace quorvane::cli {


void AppendJsonString(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t plain = 0;  // the start of a run copied as it is
    std::size_t i = 0;
    const auto flush = [&] { out.append(s.data() + plain, i - plain); };
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            // A zero length marks a byte that does not start a well-formed sequence. Only that
            // byte becomes U+FFFD, and scanning resumes at the next byte.
            const std::size_t length = Utf8Sequence(s, i);
            if (length > 0) {
                i += length;
                continue;
            }
            flush();
            out += kReplacementCharacter;
            plain = ++i;
            continue;
        }
        flush();
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 15];
        }
        plain = ++i;
    }
    flush();
    out += '"';
}

void AppendJsonNumber(std::string& out, double v) {
    if (std::isfinite(v)) {
        AppendShortest(out, v);
    } else {
        out += "null";
    }
}

}  // namespace quorvane::cli
