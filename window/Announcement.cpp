#include "window/Announcement.h"

#include "window/Accessibility.h"

#include <QAccessibleWidget>

namespace window {
namespace {

QAccessibleInterface* notificationView(const QString& key, QObject* object)
{
    if (key == QLatin1String(Announcement::staticMetaObject.className()) && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

} // namespace

Announcement::Announcement(QWidget* parent)
    : QWidget(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(notificationView);
        return true;
    }();
    Q_UNUSED(installed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
    hide();
}

// A reader speaks a notification as it starts to show: shown again, the new words are spoken.
void Announcement::announce(const std::u16string& text)
{
    hide();
    if (text.empty())
        return;
    setAccessibleName(spokenText(text));
    show();
}

} // namespace window
