#pragma once

#include "mainwindow/TForm1.h"
#include "report/TForm2.h"

namespace quorvane {

// The two windows of the application, wired together: Form1 is the main
// window, Form2 the report window (hidden until the report command shows it).
struct Windows {
    TForm1 Form1;
    TForm2 Form2{&Form1.ReportData(), &Form1};

    Windows();
    // Shows the main window centred on its screen with the focus in Edit1.
    void ShowMain();
};

// Where a window of `window` size goes on a screen area: centred, and never
// beyond the area's left or top edge.
QPoint PlaceOnScreen(const QSize& window, const QRect& area);

}  // namespace quorvane
