#pragma once

#include "window/KeyHandlers.h"

#include <QKeyEvent>

namespace window {

// A focusable control whose keys go first to its key handlers. A key the handlers act on gets
// no ordinary handling, and no key given to the control ever reaches the window beneath it.
template <class Control> class KeyedControl : public Control {
public:
    using Control::Control;

    KeyHandlers& keyHandlers() { return m_keys; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!m_keys.press(*event) && !ignoresKey(*event))
            Control::keyPressEvent(event);
        event->accept();
    }

    void keyReleaseEvent(QKeyEvent* event) override
    {
        if (!m_keys.release(*event))
            Control::keyReleaseEvent(event);
        event->accept();
    }

    // A key that the control, unlike the toolkit's own one, has no ordinary handling for.
    virtual bool ignoresKey([[maybe_unused]] const QKeyEvent& event) const { return false; }

private:
    KeyHandlers m_keys;
};

} // namespace window
