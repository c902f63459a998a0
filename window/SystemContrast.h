#pragma once

#include <QObject>

#include <optional>

namespace window {

// What the system says about high contrast, and news when it changes. One implementation per
// system, chosen by the build: the desktop settings portal over D-Bus, Windows' system parameters.
class SystemContrast : public QObject {
    Q_OBJECT
public:
    // Starts asking the system at once; the answer may come later, with changed().
    static SystemContrast* create(QObject* parent);

    // Nothing while the system has not said, or has no way to say it.
    std::optional<bool> highContrast() const { return m_highContrast; }

signals:
    void changed();

protected:
    using QObject::QObject;
    // Takes what the system said; changed() only when it differs from before.
    void take(std::optional<bool> highContrast);

private:
    std::optional<bool> m_highContrast;
};

} // namespace window
