#include "GlowButton.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>

#include "Fonts.h"
#include "QtColour.h"

namespace quorvane {

namespace {

// A face: the upper half from u1 to u2, the lower half from l1 to l2.
struct FaceColours {
    Colour u1, u2, l1, l2;
};

constexpr Colour kWhite = colours::White;
constexpr Colour kSilver = colours::Silver;
constexpr Colour kGreen = 12189119;
constexpr Colour kDisabledGrey = 15921906;

FaceColours ColoursFor(GlowFace face, bool enabled, bool down, bool hover) {
    if (!enabled) return {kDisabledGrey, kDisabledGrey, 11974326, kDisabledGrey};
    if (down) {
        return face == GlowFace::Silver ? FaceColours{16111818, 16367008, 16102556, 16768988}
                                        : FaceColours{16372402, 16367008, 16102556, 16768988};
    }
    if (hover) return {16117985, 16372402, 16107693, 16775412};
    return face == GlowFace::Silver ? FaceColours{kWhite, kWhite, kSilver, kWhite}
                                    : FaceColours{kGreen, kWhite, kGreen, kWhite};
}

void FillHalf(QPainter& p, const QRect& r, Colour top, Colour bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, ToQColor(top));
    g.setColorAt(1, ToQColor(bottom));
    p.fillRect(r, g);
}

}  // namespace

GlowButton::GlowButton(const QString& caption, GlowFace face, QWidget* parent)
    : QPushButton(caption, parent), face_(face) {
    setFont(WindowFont(QStringLiteral("Segoe UI"), 13, true));
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    setAttribute(Qt::WA_Hover);
}

void GlowButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const FaceColours c = ColoursFor(face_, isEnabled(), isDown(), underMouse());
    const QRect r = rect().adjusted(1, 1, -1, -1);
    const int middle = r.top() + r.height() / 2;
    FillHalf(p, QRect(r.left(), r.top(), r.width(), middle - r.top()), c.u1, c.u2);
    FillHalf(p, QRect(r.left(), middle, r.width(), r.bottom() - middle + 1), c.l1, c.l2);
    p.setPen(ToQColor(kSilver));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(isEnabled() ? QColor(Qt::black) : QColor(0xa0, 0xa0, 0xa0));
    p.setFont(font());
    // As a push button shows its caption: "&&" is one ampersand, a single
    // "&" marks an access key and is not drawn.
    QString caption;
    const QString raw = text();
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'&' && i + 1 < raw.size()) ++i;
        caption += raw[i];
    }
    p.drawText(rect(), Qt::AlignCenter, caption);
    if (hasFocus()) {
        // The keyboard focus: a dotted navy frame two pixels inside the border.
        QPen focus(ToQColor(colours::Navy), 1, Qt::DotLine);
        p.setPen(focus);
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}

void GlowButton::keyPressEvent(QKeyEvent* event) {
    // A push button outside a dialog answers only Space; Return and Enter
    // press it too, as a keyboard user expects.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

}  // namespace quorvane
