#include "Application.h"

#include <QScreen>
#include <algorithm>

#include "ErrorBox.h"
#include "widgets/ScreenFit.h"

namespace quorvane {

AppWindows::AppWindows() {
    mainWindow.SetReportWindow(&reportWindow);
    mainWindow.SetErrorHandler([this](const QString& message) { ShowErrorBox(&mainWindow, message); });
}

QPoint PlaceOnScreen(const QSize& window, const QRect& area) {
    // Centred; where the window is larger than the area (a high scale
    // factor on a small screen), its top left corner stays on the screen,
    // so that the title bar and the entries can be reached.
    const auto place = [](int size, int start, int length) {
        const int centred = start + (length - size) / 2;
        return std::max(start, std::min(centred, start + length - size));
    };
    return {place(window.width(), area.x(), area.width()),
            place(window.height(), area.y(), area.height())};
}

void AppWindows::ShowMain() {
    const auto fitAndPlace = [this] {
        if (const QScreen* screen = mainWindow.screen()) {
            FitToScreen(&mainWindow, MainWindow::kDesignSize, UsableArea(*screen));
            mainWindow.move(PlaceOnScreen(mainWindow.size() + FrameOf(mainWindow), UsableArea(*screen)));
        }
    };
    fitAndPlace();
    mainWindow.show();
    // Once shown, the window manager's frame is known: fit again with it.
    if (FrameOf(mainWindow) != QSize(0, 0)) fitAndPlace();
    mainWindow.activateWindow();
    mainWindow.countA->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace quorvane
