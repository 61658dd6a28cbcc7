#include "ScreenFit.h"

#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace quorvane {

QScrollArea* ScrollingContent(QWidget* window, QWidget* content, bool stretch) {
    auto* area = new QScrollArea(window);
    area->setFrameShape(QFrame::NoFrame);
    // Not a stop of its own on the Tab path: a control that takes the focus
    // is scrolled into view.
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(stretch);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setWidget(content);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    return area;
}

Fit FitDesign(QSize design, QSize room, int scrollBar) {
    if (design.width() <= room.width() && design.height() <= room.height()) return {design, design, false};
    // As much of the design as the room takes; a dimension that scrolls
    // leaves room for its scroll bar along the other.
    int width = std::min(design.width(), room.width());
    int height = std::min(design.height(), room.height());
    if (width < design.width()) height = std::min(design.height() + scrollBar, room.height());
    if (height < design.height()) width = std::min(design.width() + scrollBar, room.width());
    const QSize minimum(std::min(kSmallestWindow.width(), width), std::min(kSmallestWindow.height(), height));
    return {QSize(width, height), minimum, true};
}

Fit FitDesign(QSize preferred, QSize minimum, QSize room, int scrollBar) {
    if (minimum.width() > room.width() || minimum.height() > room.height()) return FitDesign(minimum, room, scrollBar);
    return {preferred.expandedTo(minimum).boundedTo(room), minimum, false};
}

QSize FrameOf(const QWidget& window) { return window.frameGeometry().size() - window.geometry().size(); }

void FitToScreen(QWidget* window, QSize design, const QRect& area, QSize frameHint) {
    FitToScreen(window, design, design, area, frameHint);
}

void FitToScreen(QWidget* window, QSize preferred, QSize minimum, const QRect& area, QSize frameHint) {
    // The frame is known once the window has been shown (none before, or
    // without a window manager).
    QSize frame = FrameOf(*window);
    if (frame == QSize(0, 0)) frame = frameHint;
    const int scrollBar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
    const Fit fit = FitDesign(preferred, minimum, area.size() - frame, scrollBar);
    window->setMinimumSize(fit.minimum);
    window->resize(fit.size);
}

QRect UsableArea(const QScreen& screen) {
    QRect area = screen.availableGeometry();
    const qreal ratio = screen.devicePixelRatio();
    if (ratio != std::floor(ratio)) area.setSize(area.size() - QSize(1, 1));
    return area;
}

void FitToScreen(QWidget* window, QSize design) {
    if (const QScreen* screen = window->screen()) FitToScreen(window, design, UsableArea(*screen));
}

}  // namespace quorvane
