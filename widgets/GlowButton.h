#pragma once

#include <QPushButton>

namespace quorvane {

// Two-part button faces: each half a vertical gradient, with their own
// colours under the mouse, pressed and disabled.
enum class GlowFace { Silver, Green };

// A push button with a glow face and a bold 13-pixel caption. It takes the
// keyboard focus from Tab (and from a click), shows it with a dotted frame
// inside its border, and Space, Return or Enter press it. Painted directly:
// faster to create than a style sheet, and it looks the same under every
// style.
class GlowButton : public QPushButton {
    Q_OBJECT

public:
    GlowButton(const QString& caption, GlowFace face, QWidget* parent = nullptr);

    GlowFace Face() const { return face_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    GlowFace face_;
};

}  // namespace quorvane
