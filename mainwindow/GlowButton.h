#pragma once

#include <QPushButton>

namespace quorvane {

// Two-part button faces: each half a vertical gradient, with their own
// colours under the mouse, pressed and disabled.
enum class GlowFace { Silver, Green };

// A push button with a glow face and a bold 13-pixel caption, operated with
// the mouse only (it takes no keyboard focus).
QPushButton* MakeGlowButton(const QString& caption, GlowFace face, QWidget* parent);

}  // namespace quorvane
