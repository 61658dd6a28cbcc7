#pragma once

#include <QRect>
#include <QSize>

class QScreen;
class QScrollArea;
class QWidget;

namespace quorvane {

// Windows designed at a fixed size, on any screen. Each window holds its
// designed content in a scroll area: where the design fits the screen, the
// window has the designed size (and cannot be made smaller) and nothing
// scrolls; where it does not (a small screen, a large scale factor), the
// window opens at the screen's size, can be made smaller still, and the
// design scrolls inside it, every control within reach.

// Puts `content` (the window's designed surface) in a frameless scroll area
// filling `window`. With `stretch`, a content that has a layout grows with the
// window beyond its minimum; without, the content keeps its own size.
QScrollArea* ScrollingContent(QWidget* window, QWidget* content, bool stretch);

// The size a window opens at and its minimum, for a design of `design`
// (the window's inside) on `room` (the available area less the window
// frame), with scroll bars `scrollBar` wide.
struct Fit {
    QSize size;
    QSize minimum;
    bool scrolls;
};
Fit FitDesign(QSize design, QSize room, int scrollBar);
// A design whose layout can give: it needs `minimum` and would like
// `preferred`. Where the minimum fits, the window opens at the preferred size
// as far as the room allows and does not scroll; else as FitDesign(minimum).
Fit FitDesign(QSize preferred, QSize minimum, QSize room, int scrollBar);

// The smallest a window that scrolls may be made.
inline constexpr QSize kSmallestWindow{320, 240};

// The screen's available area in whole device pixels. At a fractional scale
// the logical area is rounded from the device's, and can end half a logical
// pixel beyond the screen's last row or column.
QRect UsableArea(const QScreen& screen);

// Applies FitDesign to `window` on the available area `area` of its screen,
// less the window manager's frame: the window's own once it has been shown,
// before that `frameHint` (a shown window's, as the same manager frames
// every window alike).
void FitToScreen(QWidget* window, QSize design, const QRect& area, QSize frameHint = QSize(0, 0));
void FitToScreen(QWidget* window, QSize preferred, QSize minimum, const QRect& area, QSize frameHint = QSize(0, 0));
// A shown window's frame: what the window manager adds around its inside.
QSize FrameOf(const QWidget& window);
// The same on the window's own screen.
void FitToScreen(QWidget* window, QSize design);

}  // namespace quorvane
