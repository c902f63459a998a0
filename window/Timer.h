#pragma once

#include <QObject>
#include <QTimer>

namespace window {

// A timer that ticks every interval while enabled; the first tick comes one interval after
// enabling.
class Timer : public QObject {
    Q_OBJECT
public:
    Timer(QObject* parent, int intervalMilliseconds);

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_timer.isActive(); }
    int interval() const { return m_timer.interval(); }

signals:
    void tick();

private:
    QTimer m_timer;
};

} // namespace window
