/*
 * Turns twips into whole pixels that can be placed, and measures the joined screens in twips.
 */
#include "window/Twips.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSize>

#include <cmath>
#include <cstdint>
#include <limits>

namespace window {

std::optional<int> placeablePixels(double twips)
{
    if (!std::isfinite(twips))
        return std::nullopt;
    const double pixels = std::round(twips / TwipsPerPixel);
    // Checked before the cast, since converting a double outside int's range is undefined.
    if (pixels < std::numeric_limits<std::int16_t>::min() || pixels > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<int>(pixels);
}

QSize screenSizeTwips()
{
    QRect desktop;
    for (const QScreen* screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    // QRect's right() is left + width - 1: one 1920 pixel wide screen at 0 gives 1919 + 1, hence
    // 28800 twips.
    const int right = desktop.isNull() ? 0 : desktop.right() + 1;
    const int bottom = desktop.isNull() ? 0 : desktop.bottom() + 1;
    return QSize(right * TwipsPerPixel, bottom * TwipsPerPixel);
}

} // namespace window
