#pragma once

#include <functional>

class QKeyEvent;

namespace window {

// The key-down and key-up handlers of one control. A handler gets the virtual-key number and
// returns true when it acted on the key, which then gets no ordinary handling by the control.
class KeyHandlers {
public:
    using Handler = std::function<bool(int virtualKey)>;

    void setKeyDown(Handler handler) { m_keyDown = std::move(handler); }
    void setKeyUp(Handler handler) { m_keyUp = std::move(handler); }

    // True when the press was consumed: acted on by the key-down handler.
    bool press(const QKeyEvent& event) const;
    // True when the release was consumed: an automatic repeat's release (X11 sends one for every
    // repeat; only the real release counts), or one the key-up handler acted on.
    bool release(const QKeyEvent& event) const;

private:
    Handler m_keyDown;
    Handler m_keyUp;
};

} // namespace window
