#pragma once

#include "mainwindow/MainWindow.h"
#include "report/ReportWindow.h"

namespace quorvane {

// The application's two windows, wired together: the main window and the
// report window (hidden until the report command shows it).
struct AppWindows {
    MainWindow mainWindow;
    ReportWindow reportWindow{&mainWindow.ReportData(), &mainWindow};

    AppWindows();
    // Shows the main window centred on its screen with the focus in count A
    // (the designer's countA).
    void ShowMain();
};

// Where a window of `window` size goes on a screen area: centred, and never
// beyond the area's left or top edge.
QPoint PlaceOnScreen(const QSize& window, const QRect& area);

}  // namespace quorvane
