/*
 * Passes a precise QTimer's timeouts on as tick; enabling a running timer does nothing, so a
 * repeated call never restarts the interval.
 */
#include "window/Timer.h"

namespace window {

Timer::Timer(QObject* parent, int intervalMilliseconds)
    : QObject(parent)
{
    m_timer.setInterval(intervalMilliseconds);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Timer::tick);
}

void Timer::setEnabled(bool enabled)
{
    if (enabled == m_timer.isActive())
        return;
    if (enabled)
        m_timer.start();
    else
        m_timer.stop();
}

} // namespace window
