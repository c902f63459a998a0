/*
 * Translates the toolkit's key events into virtual-key numbers by trying keypad digits, then named
 * keys, then letters and digits. Each helper answers 0 for a key it does not know, which sends the
 * search on to the next; 0 from the last means the key has no code here.
 */
#include "window/KeyCodes.h"

#include <QKeyEvent>

namespace window {

static int keypadCode(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return VirtualKey::Numpad0 + (key - Qt::Key_0);
    return 0;
}

static int letterOrDigitCode(int key)
{
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key; // the virtual-key numbers of digits and letters are their upper-case ASCII codes
    return 0;
}

static int namedKeyCode(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VirtualKey::Enter;
    case Qt::Key_Escape: return VirtualKey::Escape;
    case Qt::Key_Space: return VirtualKey::Space;
    case Qt::Key_Tab:
    // The toolkit reports Shift+Tab as Backtab; the shift state has to be read from the modifiers.
    case Qt::Key_Backtab: return VirtualKey::Tab;
    case Qt::Key_PageUp: return VirtualKey::PageUp;
    case Qt::Key_PageDown: return VirtualKey::PageDown;
    case Qt::Key_End: return VirtualKey::End;
    case Qt::Key_Home: return VirtualKey::Home;
    case Qt::Key_Left: return VirtualKey::Left;
    case Qt::Key_Up: return VirtualKey::Up;
    case Qt::Key_Right: return VirtualKey::Right;
    case Qt::Key_Down: return VirtualKey::Down;
    case Qt::Key_Shift: return VirtualKey::Shift;
    case Qt::Key_Control: return VirtualKey::Control;
    case Qt::Key_Alt: return VirtualKey::Alt;
    default: break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VirtualKey::F1 + (key - Qt::Key_F1);
    return 0;
}

int virtualKeyCode(const QKeyEvent& event)
{
    const int key = event.key();
    // Comes first because a keypad 7 and the 7 of the main row share Key_7: the modifier makes it
    // Numpad0 + 7, without it the result is 55. Keypad Enter and arrows fall through to the named
    // keys.
    if (event.modifiers().testFlag(Qt::KeypadModifier)) {
        if (const int code = keypadCode(key))
            return code;
    }
    if (const int code = namedKeyCode(key))
        return code;
    return letterOrDigitCode(key);
}

} // namespace window
