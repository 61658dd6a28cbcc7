#include "Application.h"

#include <QScreen>
#include <algorithm>

#include "ErrorBox.h"
#include "widgets/ScreenFit.h"

namespace quorvane {

Windows::Windows() {
    Form1.SetReportWindow(&Form2);
    Form1.SetErrorHandler([this](const QString& message) { ShowErrorBox(&Form1, message); });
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

void Windows::ShowMain() {
    const auto fitAndPlace = [this] {
        if (const QScreen* screen = Form1.screen()) {
            FitToScreen(&Form1, TForm1::kDesignSize, UsableArea(*screen));
            Form1.move(PlaceOnScreen(Form1.size() + FrameOf(Form1), UsableArea(*screen)));
        }
    };
    fitAndPlace();
    Form1.show();
    // Once shown, the window manager's frame is known: fit again with it.
    if (FrameOf(Form1) != QSize(0, 0)) fitAndPlace();
    Form1.activateWindow();
    Form1.Edit1->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace quorvane
