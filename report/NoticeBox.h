#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class QPropertyAnimation;

namespace quorvane {

// How long a notice stays: at least `minimumMs` once the user has been active
// (a key, a mouse button, or the pointer moved `moveThreshold` pixels), at
// most `maximumMs` in any case, tested every `tickMs`; it fades in and out in
// `fadeMs`.
struct NoticeTiming {
    int minimumMs = 2000;
    int maximumMs = 4000;
    int tickMs = 100;
    int fadeMs = 250;
    int moveThreshold = 20;
    // Milliseconds on a monotonic clock; none means the system's. Tests put
    // their own clock here to tell the timing apart from a busy machine.
    std::function<qint64()> clock;
};

// One transient notice: a frameless, translucent box that never takes the
// focus and destroys itself once it has faded out.
class Notice : public QWidget {
    Q_OBJECT

public:
    Notice(const QString& text, const NoticeTiming& timing);

    QString Text() const { return text_; }
    bool Leaving() const { return leaving_; }
    void NoteActivity() { active_ = true; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Tick();
    void FadeOut();

    QString text_;
    NoticeTiming timing_;
    qint64 Now() const;

    QElapsedTimer monotonic_;
    qint64 shownAt_ = 0;
    QPoint pointerAtStart_;
    QTimer tick_;
    bool active_ = false;
    bool leaving_ = false;
};

// The notices of the report window: each new one is centred on the screen,
// or placed just below those still showing.
class NoticeBox : public QObject {
    Q_OBJECT

public:
    explicit NoticeBox(QObject* parent = nullptr);

    Notice* Show(const QString& text);
    QList<Notice*> Showing() const;
    void SetTiming(const NoticeTiming& timing) { timing_ = timing; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    NoticeTiming timing_;
    QList<QPointer<Notice>> notices_;
};

}  // namespace quorvane
