#pragma once

#include <QDialog>

namespace quorvane {

// The summary report window, shown modally by the main window's Generate a
// Report command. Closing it only hides it.
class TForm2 : public QDialog {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);
};

}  // namespace quorvane
