/*
 * Builds Qt style sheets for the two button faces and applies them to new push buttons.
 * GlowStyleSheet composes four gradients (normal, hover, pressed, disabled) through Gradient and
 * fills them into one QPushButton sheet. MakeGlowButton creates the button, sets that sheet, and
 * turns off keyboard focus and auto-default.
 */
#include "GlowButton.h"

#include "QtColour.h"

namespace quorvane {

namespace {

// A face: the upper half from u1 to u2, the lower half from l1 to l2.
QString Gradient(Colour u1, Colour u2, Colour l1, Colour l2) {
    // The stops at 0.5 and 0.5001 make a hard edge at the middle, so the two halves do not blend
    // into each other.
    return QStringLiteral(
               "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:0.5 %2,"
               " stop:0.5001 %3, stop:1 %4)")
        .arg(CssColour(u1), CssColour(u2), CssColour(l1), CssColour(l2));
}

QString GlowStyleSheet(GlowFace face) {
    constexpr Colour white = 16777215;
    constexpr Colour silver = 12632256;
    constexpr Colour green = 12189119;
    constexpr Colour disabledGrey = 15921906;
    // The faces differ only in their normal and pressed gradients; hover and disabled look the
    // same for both, and both borders use silver.
    const QString normal = face == GlowFace::Silver ? Gradient(white, white, silver, white)
                                                    : Gradient(green, white, green, white);
    const QString hover = Gradient(16117985, 16372402, 16107693, 16775412);
    const QString pressed = face == GlowFace::Silver ? Gradient(16111818, 16367008, 16102556, 16768988)
                                                     : Gradient(16372402, 16367008, 16102556, 16768988);
    const QString disabled = Gradient(disabledGrey, disabledGrey, 11974326, disabledGrey);
    // The five arguments fill %1 to %5 in order: the four backgrounds, then the border colour.
    return QStringLiteral(
               "QPushButton { background: %1; border: 1px solid %5; border-radius: 2px;"
               " font-family: 'Segoe UI', Tahoma; font-size: 13px; font-weight: bold;"
               " color: black; padding: 0px; }"
               "QPushButton:hover { background: %2; }"
               "QPushButton:pressed { background: %3; }"
               "QPushButton:disabled { background: %4; color: #a0a0a0; }")
        .arg(normal, hover, pressed, disabled, CssColour(silver));
}

}  // namespace

QPushButton* MakeGlowButton(const QString& caption, GlowFace face, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setStyleSheet(GlowStyleSheet(face));
    button->setFocusPolicy(Qt::NoFocus);
    // With auto-default off, the button never becomes the dialog's default button that Return
    // presses.
    button->setAutoDefault(false);
    return button;
}

}  // namespace quorvane
