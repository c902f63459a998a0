#include "window/Accessibility.h"

#include "window/AccessiblePresentation.h"
#include "window/AccessibleViews.h"
#include "window/BorderlessWindow.h"
#include "window/FocusAnnouncer.h"
#include "window/Label.h"
#include "window/ScrollBar.h"
#include "window/Text.h"
#include "window/TextBox.h"

#include <QAccessible>
#include <QScrollBar>

namespace window {

void keepAccessibilityOn()
{
    // Without it the bridge stays off unless the desktop said a reader runs when the program started.
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
}

void installAccessibleViews()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(&accessibleView);
    FocusAnnouncer::instance().install();
}

QString spokenText(const std::u16string& text)
{
    return displayText(text).simplified();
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

void nameControl(QWidget& control, const std::u16string& name)
{
    control.setAccessibleName(spokenText(name));
}

void presentLabel(Label& label, SpokenRole role, const std::u16string& name, const std::u16string& keyHint)
{
    AccessiblePresentation& presentation = AccessiblePresentation::on(label);
    presentation.role = role;
    presentation.keyHint = spokenText(keyHint);
    nameControl(label, name);
}

void presentWindow(
    BorderlessWindow& window, SpokenRole role, const std::u16string& name, const std::u16string& description)
{
    AccessiblePresentation::on(window).role = role;
    nameControl(window, name);
    window.setAccessibleDescription(spokenText(description));
}

static void announceCaret(ScrollBar* keys)
{
    if (!QAccessible::isActive())
        return;
    const AccessiblePresentation* presentation = AccessiblePresentation::of(keys);
    if (!presentation || !presentation->readText)
        return;
    QAccessibleTextCursorEvent moved(keys, firstVisibleLineOffset(*presentation->readText));
    QAccessible::updateAccessibility(&moved);
}

void presentAsReading(ScrollBar& keys, TextBox& text, const Label& heading)
{
    AccessiblePresentation& presentation = AccessiblePresentation::on(keys);
    presentation.readText = &text;
    presentation.heading = &heading;
    QObject::connect(text.verticalScrollBar(), &QScrollBar::valueChanged, &keys, [&keys] { announceCaret(&keys); });
    // Whether the scroll bar holds the focus is asked after the event: opening a topic writes the
    // text before it moves the focus.
    QObject::connect(
        &text, &TextBox::textReplaced, &keys, [&keys] { FocusAnnouncer::instance().announceRenewed(&keys); });
}

} // namespace window
