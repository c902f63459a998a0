#include "window/NumLock.h"

namespace window {

// Without the X server's modifier state, only a keypad key's own code tells its NumLock state.
bool numLockOn(const QKeyEvent&)
{
    return true;
}

} // namespace window
