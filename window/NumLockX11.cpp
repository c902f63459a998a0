#include "window/NumLock.h"

#include <QKeyEvent>

#include <xcb/xcb.h>

namespace window {

// The X server's modifier state comes with every key event; NumLock is the second modifier.
bool numLockOn(const QKeyEvent& event)
{
    return (event.nativeModifiers() & XCB_MOD_MASK_2) != 0;
}

} // namespace window
