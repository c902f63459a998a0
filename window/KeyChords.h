#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace window {

// A key with its shift and control state, for the few bindings that look at them (the find keys);
// the viewer's own key table ignores both.
struct KeyChord {
    int virtualKey = 0;
    bool shift = false;
    bool control = false;
};

// Sees every key press of a window and its controls before the control does; a handler that
// returns true takes the key, and the control never gets it.
class KeyChordFilter : public QObject {
public:
    using Handler = std::function<bool(const KeyChord& key)>;

    // Watches window and every control in it at the time of the call.
    static void install(QWidget& window, Handler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyChordFilter(QObject* parent, Handler handler);

    Handler m_handler;
};

} // namespace window
