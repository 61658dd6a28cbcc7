#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QSize>
#include <QStringList>
#include <QString>
#include <QTimer>
#include <functional>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace quorvane::testing {

// The headless screen's size in device pixels: 1280 x 1024, or
// QUORVANE_TEST_SCREEN ("1024x768").
inline QSize TestScreenSize() {
    const QStringList parts = qEnvironmentVariable("QUORVANE_TEST_SCREEN").split(QLatin1Char('x'));
    if (parts.size() == 2 && parts[0].toInt() > 0 && parts[1].toInt() > 0) return {parts[0].toInt(), parts[1].toInt()};
    return {1280, 1024};
}

// Answers the next modal window: polls for it and hands it to `handler`,
// which must close it. If none appears, or the handler leaves it open, the
// test fails and the box is closed so the test cannot hang.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget*)> handler, int timeoutMs = 5000)
        : handler_(std::move(handler)) {
        clock_.start();
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this, timeoutMs] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && !handled_) {
                handled_ = true;
                handler_(modal);
                return;
            }
            if (handled_ && modal) {
                if (clock_.elapsed() > timeoutMs) {
                    ADD_FAILURE() << "the modal window was not closed by the handler";
                    modal->close();
                    timer_.stop();
                }
                return;
            }
            if (handled_) {
                timer_.stop();
            } else if (clock_.elapsed() > timeoutMs) {
                ADD_FAILURE() << "no modal window appeared";
                timer_.stop();
            }
        });
        timer_.start();
    }

    bool Handled() const { return handled_; }

private:
    std::function<void(QWidget*)> handler_;
    QTimer timer_;
    QElapsedTimer clock_;
    bool handled_ = false;
};

// Clicks the button of a message box that has the given text.
inline void ClickButton(QWidget* modal, const QString& text) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr) << "the modal window is not a message box";
    for (QAbstractButton* b : box->buttons()) {
        if (b->text() == text) {
            b->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    box->close();
}

}  // namespace quorvane::testing
