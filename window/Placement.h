#pragma once

class QRect;
class QWidget;

namespace window {

// Moves window beside other (a frame on the screen): to its right where that fits on other's
// screen, else to its left, and always wholly on that screen.
void placeBeside(QWidget& window, const QRect& other);

} // namespace window
