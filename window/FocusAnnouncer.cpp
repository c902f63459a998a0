#include "window/FocusAnnouncer.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QGuiApplication>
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

void FocusAnnouncer::scheduleCheck()
{
    if (QAccessible::isActive())
        m_check.request();
}

static int currentEntry(QObject* focused)
{
    const auto* list = qobject_cast<QAbstractItemView*>(focused);
    return list && list->currentIndex().isValid() ? list->currentIndex().row() : -1;
}

void FocusAnnouncer::announceFocus()
{
    QObject* focused = QGuiApplication::focusObject();
    const bool renewed = focused && focused == m_renewed;
    m_renewed = nullptr;
    if (!focused || !focused->isWidgetType() || !QAccessible::isActive())
        return;
    const int entry = currentEntry(focused);
    if (!renewed && focused == m_announced && entry == m_announcedChild)
        return;
    if (renewed) {
        QAccessibleEvent nameChanged(focused, QAccessible::NameChanged);
        passOn(nameChanged);
    }
    QAccessibleEvent focus(focused, QAccessible::Focus);
    if (entry >= 0)
        focus.setChild(entry);
    passOn(focus);
    m_announced = focused;
    m_announcedChild = entry;
}

} // namespace window
