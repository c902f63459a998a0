#include "window/ReaderKeys.h"

#include "window/Accessibility.h"
#include "window/NumLock.h"

#include <QApplication>
#include <QKeyEvent>

namespace window {

namespace {

// A reader that claims a key too late (the toolkit waits for it only briefly) would otherwise
// leave the press and the release to the program: keypad Enter, the reader's "where am I", would
// open the selected topic now and then.
class ReaderKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride)
            && isScreenReaderKey(static_cast<const QKeyEvent&>(*event))) {
            event->accept(); // for ShortcutOverride: no shortcut either
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Keys that read the same whether NumLock is on or off.
bool sameEitherWay(int key)
{
    switch (key) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Plus:
    case Qt::Key_Minus:
    case Qt::Key_Asterisk:
    case Qt::Key_Slash: return true;
    default: return false;
    }
}

bool keypadDigitOrPoint(int key)
{
    return (key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Period || key == Qt::Key_Comma;
}

} // namespace

bool isScreenReaderKey(const QKeyEvent& event)
{
    if (!event.modifiers().testFlag(Qt::KeypadModifier) || !screenReaderActive())
        return false;
    const int key = event.key();
    if (keypadDigitOrPoint(key))
        return false; // NumLock on: the keypad types digits, which keep their bindings
    return !sameEitherWay(key) || !numLockOn(event);
}

void keepScreenReaderKeysAway()
{
    static ReaderKeyFilter* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new ReaderKeyFilter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace window
