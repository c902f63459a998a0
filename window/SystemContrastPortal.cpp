#include "window/SystemContrast.h"

#include "window/ContrastRules.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace window {

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString SettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString AppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString ContrastKey = QStringLiteral("contrast");

// The portal's Read wraps the value in a variant, older portals in two; unwraps every layer.
QVariant unwrapped(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

std::optional<bool> contrastOf(const QVariant& value)
{
    bool number = false;
    const quint32 contrast = unwrapped(value).toUInt(&number);
    return number ? highContrastFromPortal(contrast) : std::nullopt;
}

// Asks the desktop settings portal, and follows its SettingChanged signal. Without a session bus
// or a portal the system says nothing, and the reader's setting alone decides. The question is
// asked without waiting, so a desktop without a portal costs the start nothing.
class PortalContrast : public SystemContrast {
    Q_OBJECT
public:
    explicit PortalContrast(QObject* parent)
        : SystemContrast(parent)
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        bus.connect(PortalService, PortalPath, SettingsInterface, QStringLiteral("SettingChanged"), this,
            SLOT(settingChanged(QString, QString, QDBusVariant)));
        QDBusMessage read
            = QDBusMessage::createMethodCall(PortalService, PortalPath, SettingsInterface, QStringLiteral("Read"));
        read << AppearanceNamespace << ContrastKey;
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
            const QDBusPendingReply<QDBusVariant> reply = *call;
            // A change signalled meanwhile is newer than this answer.
            if (!reply.isError() && !m_changeSeen)
                take(contrastOf(QVariant::fromValue(reply.value())));
            call->deleteLater();
        });
    }

private slots:
    void settingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value)
    {
        if (nameSpace != AppearanceNamespace || key != ContrastKey)
            return;
        m_changeSeen = true;
        take(contrastOf(value.variant()));
    }

private:
    bool m_changeSeen = false;
};

} // namespace

SystemContrast* SystemContrast::create(QObject* parent)
{
    return new PortalContrast(parent);
}

} // namespace window

#include "SystemContrastPortal.moc"
