#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QWidget>

// Becomes true once the watched widget has handled a paint event.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Runs the event loop until widget has painted; the milliseconds on clock by then.
inline double untilPainted(QWidget* widget, const QElapsedTimer& clock)
{
    PaintWatch watch(widget);
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents(); // the paint itself has run when the loop comes back
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}
