#include "window/Cursors.h"

#include "assets/AssetPaths.h"

#include <QGuiApplication>
#include <QPixmap>

namespace window {

QCursor handCursor()
{
    static const QCursor hand(QPixmap(QString::fromLatin1(assets::HandCursor)), 12, 1);
    return hand;
}

BusyPointer::BusyPointer(std::chrono::milliseconds moment)
    : m_moment(moment)
{
}

void BusyPointer::run(const std::function<void()>& work)
{
    // The toolkit hands a changed pointer to the window system at once, so it shows while the
    // work holds the event loop.
    const bool busy = m_lastWasSlow;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto start = std::chrono::steady_clock::now();
    work();
    m_lastWasSlow = std::chrono::steady_clock::now() - start > m_moment;
    if (busy)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace window
