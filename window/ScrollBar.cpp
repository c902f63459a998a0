#include "window/ScrollBar.h"

#include <QKeyEvent>

namespace window {

ScrollBar::ScrollBar(QWidget* parent)
    : QScrollBar(Qt::Vertical, parent)
{
    setRange(0, Maximum);
    setSingleStep(1);
    setPageStep(1);
    setValue(0);
    setFocusPolicy(Qt::StrongFocus);
}

void ScrollBar::keyPressEvent(QKeyEvent* event)
{
    if (!m_keys.press(*event))
        QScrollBar::keyPressEvent(event);
    event->accept(); // a key given to the scroll bar never reaches the window
}

void ScrollBar::keyReleaseEvent(QKeyEvent* event)
{
    if (!m_keys.release(*event))
        QScrollBar::keyReleaseEvent(event);
    event->accept();
}

} // namespace window
