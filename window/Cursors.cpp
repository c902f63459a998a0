#include "window/Cursors.h"

#include "assets/AssetPaths.h"
#include "window/Picture.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <map>

namespace window {

QCursor handCursor()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return handCursor(screen ? screen->devicePixelRatio() : 1.0);
}

QCursor handCursor(qreal scale)
{
    // Made once per scale: the windows give it to several controls as they are made. Kept to the
    // end of the program, so that no pointer outlives the toolkit that drew it.
    static auto& made = *new std::map<qreal, QCursor>;
    if (const auto found = made.find(scale); found != made.end())
        return found->second;
    // The toolkit hands the hot spot to the window system as it is, in the picture's own pixels.
    const QPoint fingerTip(12, 1);
    const QCursor hand(pictureForScale(QString::fromLatin1(assets::HandCursor), scale), qRound(fingerTip.x() * scale),
        qRound(fingerTip.y() * scale));
    return made.emplace(scale, hand).first->second;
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
