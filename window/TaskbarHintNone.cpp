#include "window/TaskbarHint.h"

namespace window {

// Built where the toolkit has no X11 connection to hint through.
void leaveOutOfTaskbar(QWidget&)
{
}

} // namespace window
