#pragma once

class QPoint;
class QRect;
class QSize;
class QWidget;

namespace window {

// Where a window of size stands beside other (a frame) within area (the screen's free space): to
// its right where that fits, else to its left, else below it, else above it; with no such room,
// at the area's right edge, as far from other as the area allows. Always wholly inside area
// when it fits there.
QPoint placeBeside(const QSize& size, const QRect& other, const QRect& area);

// Moves window beside other on the screen where other's middle lies (see above).
void placeBeside(QWidget& window, const QRect& other);

} // namespace window
