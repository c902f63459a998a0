/*
 * Tries four spots around a frame in a fixed order, slides each into the area and takes the first
 * that still clears the frame. The widget overload feeds this with the window's outer size and the
 * free space of a screen.
 */
#include "window/Placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace window {

static constexpr int Gap = 4;

static QPoint keptInside(QPoint place, const QSize& size, const QRect& area)
{
    // QRect::right() is left + width - 1, hence the + 1: in an area from 0 with width 1920, a
    // window 300 wide gets at most x = 1620. For a window larger than the area, std::max keeps the
    // clamp's bounds in order and the left or top edge wins.
    return {std::clamp(place.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())),
        std::clamp(place.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height()))};
}

QPoint placeBeside(const QSize& size, const QRect& other, const QRect& area)
{
    const QPoint candidates[] = {
        {other.right() + 1 + Gap, other.top()}, // right
        {other.left() - Gap - size.width(), other.top()}, // left
        {other.left(), other.bottom() + 1 + Gap}, // below
        {other.left(), other.top() - Gap - size.height()}, // above
    };
    for (const QPoint& candidate : candidates) {
        // Sliding a spot inside can push it back over other, so the overlap is tested after the
        // slide, not before.
        const QRect placed(keptInside(candidate, size, area), size);
        if (area.contains(placed) && !placed.intersects(other))
            return placed.topLeft();
    }
    return keptInside({area.right() + 1 - size.width(), other.top()}, size, area);
}

void placeBeside(QWidget& window, const QRect& other)
{
    const QScreen* screen = QGuiApplication::screenAt(other.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    window.move(placeBeside(window.frameGeometry().size(), other, screen->availableGeometry()));
}

} // namespace window
