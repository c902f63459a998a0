/*
 * Offers key presses to a handler through one event filter, owned by the window and shared with
 * its controls.
 */
#include "window/KeyChords.h"

#include "window/KeyCodes.h"

#include <QKeyEvent>
#include <QWidget>

namespace window {

KeyChordFilter::KeyChordFilter(QObject* parent, Handler handler)
    : QObject(parent)
    , m_handler(std::move(handler))
{
}

void KeyChordFilter::install(QWidget& window, Handler handler)
{
    auto* filter = new KeyChordFilter(&window, std::move(handler));
    window.installEventFilter(filter);
    for (QWidget* control : window.findChildren<QWidget*>())
        control->installEventFilter(filter);
}

bool KeyChordFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto& press = static_cast<const QKeyEvent&>(*event);
    const KeyChord key{virtualKeyCode(press), press.modifiers().testFlag(Qt::ShiftModifier),
                       press.modifiers().testFlag(Qt::ControlModifier)};
    // A key without a code is never offered. After a refusal the handler may be asked again about
    // the same press, since a control that ignores it passes it to its parent, which is filtered
    // too.
    return key.virtualKey != 0 && m_handler(key);
}

} // namespace window
