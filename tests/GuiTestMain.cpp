// main() for the GUI test programs: test discovery lists the tests without a
// display, so the QApplication is created only when tests actually run.

#include <gtest/gtest.h>

#include <QApplication>

#include "widgets/Fonts.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    // Headless unless the caller chose a platform (to watch a test on a display).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    quorvane::InstallFontSubstitutes();
    return RUN_ALL_TESTS();
}
