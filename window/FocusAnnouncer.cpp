#include "window/FocusAnnouncer.h"

#include "window/Accessibility.h"
#include "window/AccessiblePresentation.h"
#include "window/TextBox.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QGuiApplication>
#include <QRegion>
#include <QWidget>

namespace window {

FocusAnnouncer::FocusAnnouncer()
    : m_check(this, [this] { announceFocus(); })
{
}

FocusAnnouncer& FocusAnnouncer::instance()
{
    static FocusAnnouncer announcer;
    return announcer;
}

void FocusAnnouncer::install()
{
    if (m_installed)
        return;
    m_installed = true;
    QAccessible::installUpdateHandler(&FocusAnnouncer::filterUpdate);
    connect(qGuiApp, &QGuiApplication::focusObjectChanged, this, &FocusAnnouncer::scheduleCheck);
}

// Called for every accessibility notice while a screen reader listens. The toolkit's focus notices
// only ask for a check after the event; everything else goes on to the reader unchanged.
void FocusAnnouncer::filterUpdate(QAccessibleEvent* event)
{
    switch (event->type()) {
    case QAccessible::Focus: instance().scheduleCheck(); return;
    // The toolkit has already applied it to the table's view, and this bridge passes it to no reader:
    // passing it on would apply it twice.
    case QAccessible::TableModelChanged: return;
    // The reading keys' own value is not what is read (their faces tell the caret instead).
    case QAccessible::ValueChanged:
        if (const AccessiblePresentation* presentation = AccessiblePresentation::of(event->object());
            presentation && presentation->face())
            return;
        passOn(*event);
        return;
    default: passOn(*event); return;
    }
}

void FocusAnnouncer::passOn(QAccessibleEvent& event)
{
    const QAccessible::UpdateHandler ours = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(&event);
    QAccessible::installUpdateHandler(ours);
}

void FocusAnnouncer::announceRenewed(QWidget* control)
{
    m_renewed = control;
    scheduleCheck();
}

bool FocusAnnouncer::renewalPending(const QWidget* control) const
{
    return control && m_renewed == control;
}

void FocusAnnouncer::scheduleCheck()
{
    if (screenReaderActive())
        m_check.request();
}

static int currentEntry(QObject* focused)
{
    const auto* list = qobject_cast<QAbstractItemView*>(focused);
    return list && list->currentIndex().isValid() ? list->currentIndex().row() : -1;
}

static qint64 areaOf(const QRegion& region)
{
    qint64 area = 0;
    for (const QRect& part : region)
        area += qint64(part.width()) * part.height();
    return area;
}

// A control that lies (all but a sliver) under visible controls stacked above it, as the topic's
// text under the contents list, is not where the user is: a reader hears nothing when Tab reaches
// it. The reading keys lie under the text they present, which does not count.
static bool isCovered(const QWidget* control, const QWidget* presented)
{
    const QWidget* parent = control->parentWidget();
    if (!parent)
        return false;
    QRegion shown(control->geometry());
    const qint64 whole = areaOf(shown);
    const QObjectList& siblings = parent->children();
    for (qsizetype index = siblings.indexOf(const_cast<QWidget*>(control)) + 1; index < siblings.size(); ++index) {
        const auto* above = qobject_cast<const QWidget*>(siblings[index]);
        if (above && above != presented && above->isVisible() && !above->isWindow())
            shown -= above->geometry();
    }
    return areaOf(shown) * 10 < whole;
}

void FocusAnnouncer::announceFocus()
{
    QObject* focused = QGuiApplication::focusObject();
    const bool renewed = focused && focused == m_renewed;
    m_renewed = nullptr;
    if (!focused || !focused->isWidgetType() || !screenReaderActive())
        return;
    const int entry = currentEntry(focused);
    AccessiblePresentation* presentation = AccessiblePresentation::of(focused);
    QObject* announced = presentation && presentation->face() ? presentation->face() : focused;
    if (!renewed && announced == m_announced && entry == m_announcedChild)
        return;
    if (isCovered(static_cast<QWidget*>(focused), presentation ? presentation->readText.data() : nullptr)) {
        m_announced = nullptr; // the control the focus comes back to is heard again
        return;
    }
    if (renewed && announced != focused) {
        announced = presentation->turnFace();
        // Drops what a reader remembers of the face's last name.
        QAccessibleEvent nameChanged(announced, QAccessible::NameChanged);
        passOn(nameChanged);
    }
    if (presentation && announced == presentation->face())
        presentation->face()->announcedName = presentation->headingName();
    QAccessibleEvent focus(announced, QAccessible::Focus);
    if (entry >= 0)
        focus.setChild(entry);
    passOn(focus);
    m_announced = announced;
    m_announcedChild = entry;
}

} // namespace window
