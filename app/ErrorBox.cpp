/*
 * Shows an error message in a modal critical box captioned with the application title, after
 * ErrorBoxText settles its closing full stop.
 */
#include "ErrorBox.h"

#include <QMessageBox>

namespace quorvane {

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.') return message + u'.';
    return message;
}

void ShowErrorBox(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Critical, kApplicationTitle, ErrorBoxText(message),
                    QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace quorvane
