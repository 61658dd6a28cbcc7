#pragma once

#include <cstdint>
#include <string_view>

namespace quorvane {

enum class EntryStatus : std::uint8_t {
    Empty,      // no text, or blanks only
    Malformed,  // not entirely a number
    Number,
};

// Classifies an entry's text. A count is written as: optional sign, decimal
// digits with an optional full-stop fraction (at least one digit in all), and
// an optional exponent (E or e, optional sign, digits). Blanks (U+0020) before
// and after the number are ignored; no other white space is. The decimal point
// is the full stop whatever the user's locale, so the text means the same
// number on every machine.
EntryStatus ClassifyEntry(std::string_view text);

// The value of an entry that ClassifyEntry accepted as a Number, in extended
// precision. A magnitude beyond the extended range comes back as infinity (the
// caller reports the overflow when it stores the count); one below it as zero.
long double EntryValue(std::string_view text);

}  // namespace quorvane
