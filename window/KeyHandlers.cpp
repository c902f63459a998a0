/*
 * Passes each key on as a virtual-key number; with no handler set, a press counts as not consumed.
 */
#include "window/KeyHandlers.h"

#include "window/KeyCodes.h"

#include <QKeyEvent>

namespace window {

bool KeyHandlers::press(const QKeyEvent& event) const
{
    return m_keyDown && m_keyDown(virtualKeyCode(event));
}

bool KeyHandlers::release(const QKeyEvent& event) const
{
    if (event.isAutoRepeat())
        return true;
    return m_keyUp && m_keyUp(virtualKeyCode(event));
}

} // namespace window
