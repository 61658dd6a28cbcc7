#pragma once

#include <QString>

class QWidget;

namespace quorvane {

inline const QString kApplicationTitle = QStringLiteral("Quorvane");

// The text shown for an error: its message, with a full stop appended when
// the last character is a letter, a digit or anything else above the full
// stop in code order (so not after '.', ',', '-', ')', '!' or a blank).
QString ErrorBoxText(const QString& message);

// A modal critical message box captioned with the application title, with
// one OK button.
void ShowErrorBox(QWidget* parent, const QString& message);

}  // namespace quorvane
