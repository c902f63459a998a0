#include "window/Picture.h"

#include "window/MouseButton.h"

#include <QMouseEvent>
#include <QPainter>

namespace window {

Picture::Picture(QWidget* parent, const QPixmap& pixmap)
    : QWidget(parent)
    , m_pixmap(pixmap)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Picture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), m_pixmap);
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
