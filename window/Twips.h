#pragma once

#include <optional>

class QSize;

namespace window {

// Positions and sizes in the design are twips; one logical pixel is 15 twips.
inline constexpr int TwipsPerPixel = 15;

// Whole logical pixels for a twips value; nothing when the platform cannot place it
// (not a finite number, or outside the 16-bit range of X11 coordinates).
std::optional<int> placeablePixels(double twips);

inline double twipsFromPixels(int pixels)
{
    return static_cast<double>(pixels) * TwipsPerPixel;
}

// The desktop's extent in twips: the right and bottom edges of all screens together, so that a
// window left on a second monitor is not taken for one beyond the screen.
QSize screenSizeTwips();

} // namespace window
