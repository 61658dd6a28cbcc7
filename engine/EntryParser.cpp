#include "EntryParser.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace quorvane {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimBlanks(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

// The decimal exponent of the first non-zero digit of a well-formed number, or
// nothing when every digit is zero. Used only to tell an overflowing literal
// from an underflowing one; the exponent saturates rather than wrapping.
bool LeadingExponent(std::string_view s, std::int64_t& exponent) {
    std::size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    std::int64_t position = 0;  // exponent of the next digit, relative to the units digit + 1
    std::int64_t intDigits = 0;
    bool seenPoint = false;
    bool found = false;
    std::int64_t firstNonZero = 0;
    for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
        if (s[i] == '.') {
            seenPoint = true;
            continue;
        }
        if (!seenPoint) ++intDigits;
        if (!found && s[i] != '0') {
            found = true;
            firstNonZero = position;
        }
        ++position;
    }
    if (!found) return false;
    std::int64_t explicitExp = 0;
    if (i < s.size()) {
        ++i;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
        constexpr std::int64_t cap = std::numeric_limits<std::int64_t>::max() / 20;
        for (; i < s.size(); ++i) {
            if (explicitExp < cap) explicitExp = explicitExp * 10 + (s[i] - '0');
        }
        if (negative) explicitExp = -explicitExp;
    }
    exponent = intDigits - 1 - firstNonZero + explicitExp;
    return true;
}

}  // namespace

namespace {

EntryStatus Classify(std::string_view s) {
    if (s.empty()) return EntryStatus::Empty;
    std::size_t i = 0;
    if (s[i] == '+' || s[i] == '-') ++i;
    std::size_t mantissaDigits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++mantissaDigits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return EntryStatus::Malformed;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && IsDigit(s[i])) ++i, ++expDigits;
        if (expDigits == 0) return EntryStatus::Malformed;
    }
    return i == s.size() ? EntryStatus::Number : EntryStatus::Malformed;
}

}  // namespace

ParsedEntry ParseEntry(std::string_view text) {
    std::string_view s = TrimBlanks(text);
    const EntryStatus status = Classify(s);
    if (status != EntryStatus::Number) return {status, 0};
    // Plain whole counts, the usual entry, are exact: no general conversion.
    if (s.size() <= 18 && s[0] != '+' && s[0] != '-') {
        std::uint64_t whole = 0;
        bool plain = true;
        for (const char c : s) {
            if (!IsDigit(c)) {
                plain = false;
                break;
            }
            whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
        }
        if (plain) return {EntryStatus::Number, static_cast<long double>(whole)};
    }
    // A well-formed number has at least one character, so s[0] exists.
    const bool negative = s[0] == '-';
    if (s[0] == '+') s.remove_prefix(1);  // from_chars takes no plus sign
    long double value = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        std::int64_t exponent = 0;
        const bool huge = LeadingExponent(s, exponent) && exponent > 0;
        value = huge ? std::numeric_limits<long double>::infinity() : 0.0L;
        if (negative) value = -value;
    }
    return {EntryStatus::Number, value};
}

}  // namespace quorvane
