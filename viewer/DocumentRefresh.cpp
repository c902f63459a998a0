/*
 * Turns changes of help.txt into readings shown in the viewer, with at most one under way. The
 * worker queues its end back to this object's thread, where the result is shown, or dropped and
 * read again if the view has changed. Changes during a reading set one flag, so several cost a
 * single further reading.
 */
#include "viewer/DocumentRefresh.h"

#include "follow/DocumentFollower.h"

#include <QEvent>
#include <QWidget>

#include <utility>

DocumentRefresh::DocumentRefresh(std::filesystem::path directory, RefreshedView& view, QWidget& window)
    : QObject(&window)
    , m_directory(std::move(directory))
    , m_view(view)
    , m_follower(new follow::DocumentFollower(m_directory / "help.txt", this))
{
    connect(m_follower, &follow::DocumentFollower::documentChanged, this, &DocumentRefresh::documentChanged);
    window.installEventFilter(this);
}

DocumentRefresh::~DocumentRefresh()
{
    m_reading.reset(); // waits for the worker; its call back to us is dropped with us
}

void DocumentRefresh::followFrom(const std::optional<helpfile::fs::FileIdentity>& state)
{
    m_follower->followFrom(state);
}

bool DocumentRefresh::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        m_follower->look();
    return QObject::eventFilter(watched, event);
}

void DocumentRefresh::documentChanged()
{
    m_othersChanged = true;
    if (m_reading)
        m_readAgain = true;
    else
        startReading();
}

void DocumentRefresh::startReading()
{
    m_reading = std::make_unique<DocumentReading>(m_directory, m_view.shownView(),
        [this] { QMetaObject::invokeMethod(this, &DocumentRefresh::readingDone, Qt::QueuedConnection); });
}

void DocumentRefresh::readingDone()
{
    // Leaves m_reading empty, which documentChanged() takes to mean that no reading is under way.
    const std::unique_ptr<DocumentReading> reading = std::move(m_reading);
    reading->finish();
    if (reading->view() != m_view.shownView()) {
        // The reading started next begins after those changes and so covers them.
        m_readAgain = false;
        startReading();
        return;
    }
    m_view.showReading(*reading);
    emit shown();
    if (std::exchange(m_readAgain, false))
        startReading();
}
