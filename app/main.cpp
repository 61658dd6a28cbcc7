// Quorvane: statistics of one 2x2 table.

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstring>

#include "Application.h"
#include "ErrorBox.h"
#include "widgets/Accessibility.h"
#include "widgets/Fonts.h"

int main(int argc, char* argv[]) {
    // Answered before any window system is needed.
    for (int i = 1; i < argc; ++i) {
        // Any argument equal to --version counts, wherever it stands, and the program prints its
        // version and exits without starting the GUI.
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("quorvane %s\n", QUORVANE_VERSION);
            // Exit code 4 reports that writing the version to standard output could not be
            // completed.
            return std::fflush(stdout) == 0 ? 0 : 4;
        }
    }
    QApplication app(argc, argv);
    quorvane::InstallAccessibility();
    QApplication::setOrganizationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationName(quorvane::kApplicationTitle);
    QApplication::setDesktopFileName(QStringLiteral("quorvane"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quorvane.png")));
    quorvane::InstallFontSubstitutes();

    // The windows live on the stack until main returns, so they outlive the event loop.
    quorvane::AppWindows windows;
    windows.ShowMain();
    QApplication::exec();
    // The exit code is 0 whatever exec returns.
    return 0;
}
