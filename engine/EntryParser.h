#pragma once

#include <cstdint>
#include <string_view>

namespace quorvane {

enum class EntryStatus : std::uint8_t {
    Empty,      // no text, or blanks only
    Malformed,  // not entirely a number
    Number,
};

// What an entry's text holds: its status and, for a Number, its value in
// extended precision (0 otherwise).
struct ParsedEntry {
    EntryStatus status = EntryStatus::Empty;
    long double value = 0;
};

// Reads an entry's text in one pass. A count is written as: optional sign,
// decimal digits with an optional full-stop fraction (at least one digit in
// all), and an optional exponent (E or e, optional sign, digits). Blanks
// (U+0020) before and after the number are ignored; no other white space is.
// The decimal point is the full stop whatever the user's locale, so the text
// means the same number on every machine. A magnitude beyond the extended
// range comes back as infinity (the caller reports the overflow when it
// stores the count); one below it as zero.
ParsedEntry ParseEntry(std::string_view text);

}  // namespace quorvane
