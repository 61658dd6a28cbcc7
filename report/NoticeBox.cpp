/*
 * Shows short-lived notice windows that never take the focus, fade in, stay until the user has
 * been active for a minimum time or a maximum time has passed, then fade out and delete
 * themselves. NoticeBox creates each Notice with its current timing, places it below the notices
 * still showing, and keeps guarded pointers to them. Its event filter, installed on the whole
 * application, marks every showing notice active on a key or mouse-button event. Each Notice also
 * polls the pointer on its own timer, and an injected clock can replace the monotonic one.
 */
#include "NoticeBox.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QRegion>
#include <QScreen>

#include "widgets/Fonts.h"
#include "widgets/QtColour.h"

namespace quorvane {

namespace {

constexpr Colour kTop = colours::White;
constexpr Colour kBottom = 14405373;  // pale pink
constexpr Colour kBorder = 8421504;   // grey
// About 0.90 of full opacity: the level a notice fades in to.
constexpr double kOpacity = 230.0 / 255.0;
constexpr int kMargin = 6;
constexpr int kGap = 4;

// Window opacity needs a compositing desktop; the headless platform has none
// and warns on every frame, so notices there simply appear and disappear.
bool CanFade() { return QGuiApplication::platformName() != QLatin1String("offscreen"); }

constexpr qreal kCornerRadius = 5;

QPainterPath Outline(const QRect& rect) {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), kCornerRadius, kCornerRadius);
    return path;
}

}  // namespace

Notice::Notice(const QString& text, const NoticeTiming& timing)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus),
      text_(text),
      timing_(timing) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    setFont(WindowFont(QStringLiteral("Calibri"), 15, true));
    const QFontMetrics metrics(font());
    // With kMargin 6, a text 100 pixels wide gives a window 114 pixels wide.
    resize(metrics.horizontalAdvance(text_) + 2 * kMargin + 2, metrics.height() + 2 * kMargin + 2);
    // The rounded shape is cut out of the window itself, so the corners are
    // not there at all, with or without a compositing desktop (translucent
    // corners show black without one).
    setMask(QRegion(Outline(rect()).toFillPolygon().toPolygon()));

    // The clock and the pointer's position are taken at construction, so both the minimum and
    // maximum times and the movement test count from here.
    monotonic_.start();
    shownAt_ = Now();
    pointerAtStart_ = QCursor::pos();
    tick_.setInterval(timing_.tickMs);
    connect(&tick_, &QTimer::timeout, this, &Notice::Tick);
    tick_.start();

    if (CanFade()) {
        setWindowOpacity(0);
        auto* in = new QPropertyAnimation(this, "windowOpacity", this);
        in->setDuration(timing_.fadeMs);
        in->setStartValue(0.0);
        in->setEndValue(kOpacity);
        in->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

void Notice::Tick() {
    // Manhattan distance: a pointer moved by (15, 5) counts 20 and meets the default threshold.
    // Once set, active_ is never cleared.
    if ((QCursor::pos() - pointerAtStart_).manhattanLength() >= timing_.moveThreshold) active_ = true;
    const qint64 elapsed = Now() - shownAt_;
    // With the defaults, an active user sees the notice for at least 2 s and anyone for at most 4
    // s, each up to one 100 ms tick late.
    if ((elapsed >= timing_.minimumMs && active_) || elapsed >= timing_.maximumMs) FadeOut();
}

qint64 Notice::Now() const { return timing_.clock ? timing_.clock() : monotonic_.elapsed(); }

void Notice::FadeOut() {
    // Stopping the tick keeps later ticks from starting a second fade, and leaving_ drops the
    // notice from Showing, so new notices no longer stack below it and activity is no longer
    // passed to it.
    tick_.stop();
    leaving_ = true;
    if (!CanFade()) {
        close();
        return;
    }
    auto* out = new QPropertyAnimation(this, "windowOpacity", this);
    out->setDuration(timing_.fadeMs);
    // Starting from the current opacity lets a notice still fading in fade out from where it
    // stands.
    out->setStartValue(windowOpacity());
    out->setEndValue(0.0);
    // Closing deletes the widget (WA_DeleteOnClose), which nulls NoticeBox's guarded pointer to
    // it.
    connect(out, &QPropertyAnimation::finished, this, &QWidget::close);
    out->start(QAbstractAnimation::DeleteWhenStopped);
}

void Notice::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel antialiased border on pixel centres inside the
    // window.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, ToQColor(kTop));
    g.setColorAt(1, ToQColor(kBottom));
    QPainterPath path;
    path.addRoundedRect(box, kCornerRadius, kCornerRadius);
    p.fillRect(rect(), g);  // the mask keeps only the rounded shape
    p.setPen(ToQColor(kBorder));
    p.drawPath(path);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin), Qt::AlignCenter, text_);
}

NoticeBox::NoticeBox(QObject* parent) : QObject(parent) {
    if (qApp) qApp->installEventFilter(this);
}

QList<Notice*> NoticeBox::Showing() const {
    QList<Notice*> out;
    for (const QPointer<Notice>& n : notices_) {
        if (n && !n->Leaving()) out << n;
    }
    return out;
}

Notice* NoticeBox::Show(const QString& text) {
    auto* notice = new Notice(text, timing_);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A fixed area stands in when there is no primary screen.
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    QPoint pos(area.center().x() - notice->width() / 2, area.center().y() - notice->height() / 2);
    for (Notice* other : Showing()) {
        // bottom() is the last pixel row, so a notice whose bottom is 400 puts the new one at 405
        // or lower.
        pos.setY(std::max(pos.y(), other->geometry().bottom() + 1 + kGap));
    }
    notice->move(pos);
    // Deleted notices leave null pointers here; removing them keeps the list from growing.
    notices_.removeAll(nullptr);
    notices_ << notice;
    notice->show();
    return notice;
}

bool NoticeBox::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            for (Notice* n : Showing()) n->NoteActivity();
            break;
        default: break;
    }
    // Activity is only noted; the event is passed on, never consumed.
    return QObject::eventFilter(watched, event);
}

}  // namespace quorvane
