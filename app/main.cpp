// Quorvane: statistics of one 2x2 table.

#include <QApplication>
#include <QIcon>

#include "Application.h"
#include "ErrorBox.h"
#include "widgets/Fonts.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationName(quorvane::kApplicationTitle);
    QApplication::setDesktopFileName(QStringLiteral("quorvane"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quorvane.png")));
    quorvane::InstallFontSubstitutes();

    quorvane::Windows windows;
    windows.ShowMain();
    QApplication::exec();
    return 0;
}
