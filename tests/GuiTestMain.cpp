// main() for the GUI test programs: test discovery lists the tests without a
// display, so the QApplication is created only when tests actually run.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "GuiTestSupport.h"
#include "widgets/Accessibility.h"
#include "widgets/Fonts.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    // Headless unless the caller chose a platform (to watch a test on a
    // display), on one screen of 1280 x 1024 device pixels (the headless
    // platform's own is 800 x 800, where the windows would scroll), or of
    // QUORVANE_TEST_SCREEN ("1024x768").
    QTemporaryDir dir;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const QSize screen = quorvane::testing::TestScreenSize();
        const QString config = dir.filePath(QStringLiteral("screens.json"));
        QFile file(config);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QStringLiteral(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": %1, "height": %2,
                           "logicalDpi": 96, "logicalBase": 96, "dpr": 1}]})")
                           .arg(screen.width())
                           .arg(screen.height())
                           .toUtf8());
            file.close();
            qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
        } else {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    QApplication app(argc, argv);
    quorvane::InstallAccessibility();
    // Remembered choices (QSettings) in a directory of the run's own: no test
    // reads the user's, or another run's.
    QTemporaryDir settings;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvane tests"));
    quorvane::InstallFontSubstitutes();
    return RUN_ALL_TESTS();
}
