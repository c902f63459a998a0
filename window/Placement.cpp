#include "window/Placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace window {

static constexpr int Gap = 4;

void placeBeside(QWidget& window, const QRect& other)
{
    const QScreen* screen = QGuiApplication::screenAt(other.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = window.frameGeometry().size();
    int left = other.right() + 1 + Gap;
    if (left + size.width() > area.right() + 1)
        left = other.left() - Gap - size.width();
    left = std::clamp(left, area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    const int top = std::clamp(other.top(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    window.move(left, top);
}

} // namespace window
