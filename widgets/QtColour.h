#pragma once

#include <QColor>

#include "engine/Colours.h"

namespace quorvane {

// The one conversion from the stored blue-green-red values to Qt's colours.
inline QColor ToQColor(Colour bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

inline QString CssColour(Colour bgr) { return ToQColor(bgr).name(); }

}  // namespace quorvane
