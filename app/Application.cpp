#include "Application.h"

#include <QScreen>

#include "ErrorBox.h"

namespace quorvane {

Windows::Windows() {
    Form1.SetReportWindow(&Form2);
    Form1.SetErrorHandler([this](const QString& message) { ShowErrorBox(&Form1, message); });
}

void Windows::ShowMain() {
    if (const QScreen* screen = Form1.screen()) {
        const QRect area = screen->availableGeometry();
        Form1.move(area.center() - QPoint(Form1.width() / 2, Form1.height() / 2));
    }
    Form1.show();
    Form1.activateWindow();
    Form1.Edit1->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace quorvane
