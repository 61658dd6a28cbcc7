#pragma once

#include <cstdint>

namespace quorvane {

// Colours are 24-bit values in blue-green-red order (the low byte is red), as
// the design tables give them. The windows convert them to RGB in one place.
using Colour = std::uint32_t;

namespace colours {
inline constexpr Colour WarningRed = 4920823;  // 0x4B15F7: a bright red
inline constexpr Colour Blue = 16711680;
inline constexpr Colour Black = 0;
inline constexpr Colour White = 16777215;
inline constexpr Colour Navy = 8388608;
inline constexpr Colour Yellow = 65535;
inline constexpr Colour Maroon = 128;
inline constexpr Colour PanelGrey = 15592683;
inline constexpr Colour LightGreen = 14614239;
inline constexpr Colour Silver = 12632256;
}  // namespace colours

}  // namespace quorvane
