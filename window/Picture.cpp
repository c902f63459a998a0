#include "window/Picture.h"

#include "window/MouseButton.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace window {

static constexpr int LargestDrawnScale = 3;

static QString drawnAt(const QString& path, int scale)
{
    if (scale == 1)
        return path;
    const qsizetype dot = path.lastIndexOf(QChar(u'.'));
    return path.left(dot) + QStringLiteral("@%1x").arg(scale) + path.mid(dot);
}

QPixmap pictureForScale(const QString& path, qreal scale)
{
    const QSize shown = QImageReader(path).size();
    // A scale a hair above a whole number is that number, not the next one scaled down.
    const int drawn = std::clamp(static_cast<int>(std::ceil(scale - 0.01)), 1, LargestDrawnScale);
    QPixmap picture(drawnAt(path, drawn));
    // A picture drawn at one size only is scaled from that size, softer but never missing.
    if (picture.isNull())
        picture.load(path);
    const QSize wanted(qRound(shown.width() * scale), qRound(shown.height() * scale));
    if (!picture.isNull() && picture.size() != wanted)
        picture = picture.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(scale);
    return picture;
}

Picture::Picture(QWidget* parent, const QString& path)
    : QWidget(parent)
    , m_path(path)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Picture::paintEvent(QPaintEvent*)
{
    const qreal scale = devicePixelRatioF();
    if (m_shown.isNull() || m_shown.devicePixelRatio() != scale)
        m_shown = pictureForScale(m_path, scale);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), m_shown);
}

void Picture::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit mouseDown(mouseButtonCode(event->button()));
}

void Picture::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    emit mouseUp(mouseButtonCode(event->button()));
}

void Picture::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

} // namespace window
