#pragma once

// Readable, stable names for the cases of parameterised tests: the case's
// position and a text that describes it, with everything but letters and
// digits turned into underscores.

#include <cctype>
#include <string>
#include <string_view>

namespace quorvane::testing {

inline std::string CaseName(std::size_t index, std::string_view description) {
    std::string name = "c" + std::to_string(index);
    bool gap = true;
    for (char ch : description) {
        if (std::isalnum(static_cast<unsigned char>(ch))) {
            if (gap) name += '_';
            name += ch;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}

}  // namespace quorvane::testing
