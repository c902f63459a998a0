/*
 * Reads the system's high-contrast flags and passes them to take(), which drops repeats. The
 * object is also a native event filter on the application, so a setting-change message triggers a
 * fresh read.
 */
#include "window/SystemContrast.h"

#include "window/ContrastRules.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <windows.h>

namespace window {

namespace {

std::optional<bool> systemHighContrast()
{
    HIGHCONTRASTW contrast{};
    // The system call checks this size and fails without it, which would read as no answer.
    contrast.cbSize = sizeof(contrast);
    if (!SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0))
        return std::nullopt;
    return highContrastFromFlags(contrast.dwFlags);
}

// Reads high contrast at start and again whenever a window of ours hears that a system setting
// changed.
class WindowsContrast : public SystemContrast, public QAbstractNativeEventFilter {
public:
    explicit WindowsContrast(QObject* parent)
        : SystemContrast(parent)
    {
        // This first changed() fires before a caller of create() can connect, so the caller has to
        // read highContrast() once itself.
        take(systemHighContrast());
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~WindowsContrast() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override
    {
        if (isSettingChangeMessage(static_cast<const MSG*>(message)->message))
            take(systemHighContrast());
        // False lets the message travel on to the toolkit and the windows, which may need it too.
        return false;
    }
};

} // namespace

SystemContrast* SystemContrast::create(QObject* parent)
{
    return new WindowsContrast(parent);
}

} // namespace window
