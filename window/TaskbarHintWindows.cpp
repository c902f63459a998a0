#include "window/TaskbarHint.h"

#include <QWidget>

#include <windows.h>

namespace window {

// A tool window has no taskbar button and no place in Alt+Tab. The toolkit sets the window's
// styles afresh when its flags change, and shows it again afterwards, which calls this again.
void leaveOutOfTaskbar(QWidget& window)
{
    const auto handle = reinterpret_cast<HWND>(window.winId());
    const LONG_PTR style = GetWindowLongPtrW(handle, GWL_EXSTYLE);
    SetWindowLongPtrW(handle, GWL_EXSTYLE, (style | WS_EX_TOOLWINDOW) & ~LONG_PTR(WS_EX_APPWINDOW));
}

} // namespace window
