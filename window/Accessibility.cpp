#include "window/Accessibility.h"

#include "window/AccessiblePresentation.h"
#include "window/AccessibleViews.h"
#include "window/BorderlessWindow.h"
#include "window/FocusAnnouncer.h"
#include "window/Label.h"
#include "window/ReaderKeys.h"
#include "window/ScrollBar.h"
#include "window/Text.h"
#include "window/TextBox.h"

#include <QAccessible>
#include <QScrollBar>
#include <QWidget>

namespace window {

void keepAccessibilityOn()
{
    // Without it the bridge stays off unless the desktop said a reader runs when the program started.
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
}

static bool assumedActive = false;

bool screenReaderActive()
{
    return assumedActive || QAccessible::isActive();
}

void assumeScreenReaderActive(bool active)
{
    assumedActive = active;
}

void installAccessibleViews()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(&accessibleView);
    FocusAnnouncer::instance().install();
    keepScreenReaderKeysAway();
}

// A heading's marker and a title's ornaments: shapes and stars that a screen reader would read out
// by their English names in the middle of Japanese words.
static bool isDecoration(QChar character)
{
    const char16_t code = character.unicode();
    return (code >= 0x25A0 && code <= 0x25FF) || code == 0x2605 || code == 0x2606 || code == 0x00D7
        || character.isSpace();
}

QString spokenText(const std::u16string& text)
{
    const QString words = displayText(text).simplified();
    qsizetype first = 0;
    qsizetype end = words.size();
    while (first < end && isDecoration(words[first]))
        ++first;
    while (end > first && isDecoration(words[end - 1]))
        --end;
    return words.mid(first, end - first);
}

// ---- What the windows say about their controls ----

AccessiblePresentation::AccessiblePresentation(QObject* control)
    : QObject(control)
{
}

AccessiblePresentation* AccessiblePresentation::of(const QObject* control)
{
    return control ? control->findChild<AccessiblePresentation*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

AccessiblePresentation& AccessiblePresentation::on(QObject& control)
{
    AccessiblePresentation* presentation = of(&control);
    return presentation ? *presentation : *new AccessiblePresentation(&control);
}

ReadingFace* AccessiblePresentation::face() const
{
    return faces[static_cast<size_t>(currentFace)];
}

ReadingFace* AccessiblePresentation::turnFace()
{
    currentFace = 1 - currentFace;
    return face();
}

QString AccessiblePresentation::headingName() const
{
    return heading ? spokenText(heading->caption()) : QString();
}

void nameControl(QWidget& control, const std::u16string& name, const std::u16string& description)
{
    control.setAccessibleName(spokenText(name));
    control.setAccessibleDescription(spokenText(description));
}

void presentLabel(Label& label, SpokenRole role, const std::u16string& name, const std::u16string& keyHint)
{
    AccessiblePresentation& presentation = AccessiblePresentation::on(label);
    presentation.role = role;
    presentation.keyHint = spokenText(keyHint);
    nameControl(label, name);
    label.setFocusPolicy(role == SpokenRole::Link ? Qt::TabFocus : Qt::NoFocus);
}

void presentWindow(
    BorderlessWindow& window, SpokenRole role, const std::u16string& name, const std::u16string& description)
{
    AccessiblePresentation::on(window).role = role;
    nameControl(window, name);
    window.setAccessibleDescription(spokenText(description));
}

// A scroll moves the caret; the first line of a new text is told with its focus instead, since a
// caret move just after a key would be heard as a move by one character.
static void announceCaret(ScrollBar* keys)
{
    if (!screenReaderActive() || FocusAnnouncer::instance().renewalPending(keys))
        return;
    const AccessiblePresentation* presentation = AccessiblePresentation::of(keys);
    if (!presentation || !presentation->readText || !presentation->face())
        return;
    QAccessibleTextCursorEvent moved(presentation->face(), firstVisibleLineOffset(*presentation->readText));
    QAccessible::updateAccessibility(&moved);
}

void presentAsReading(ScrollBar& keys, TextBox& text, const Label& heading)
{
    AccessiblePresentation& presentation = AccessiblePresentation::on(keys);
    presentation.readText = &text;
    presentation.heading = &heading;
    for (QPointer<ReadingFace>& face : presentation.faces)
        face = new ReadingFace(&keys);
    QObject::connect(text.verticalScrollBar(), &QScrollBar::valueChanged, &keys, [&keys] { announceCaret(&keys); });
    // Whether the scroll bar holds the focus is asked after the event: opening a topic writes the
    // text before it moves the focus.
    QObject::connect(
        &text, &TextBox::textReplaced, &keys, [&keys] { FocusAnnouncer::instance().announceRenewed(&keys); });
}

} // namespace window
