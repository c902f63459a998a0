#include "window/Cursors.h"

#include "assets/AssetPaths.h"

#include <QPixmap>

namespace window {

QCursor handCursor()
{
    static const QCursor hand(QPixmap(QString::fromLatin1(assets::HandCursor)), 12, 1);
    return hand;
}

} // namespace window
