#pragma once

class QWidget;

namespace window {

// Asks the desktop to leave a top-level window out of its taskbar and pager. Call while the
// window is not shown; on a platform without such a hint it does nothing.
void leaveOutOfTaskbar(QWidget& window);

} // namespace window
