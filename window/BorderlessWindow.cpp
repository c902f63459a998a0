#include "window/BorderlessWindow.h"

#include "window/MouseButton.h"
#include "window/Program.h"
#include "window/TaskbarHint.h"
#include "window/Twips.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWindow>

namespace window {

BorderlessWindow::BorderlessWindow(Taskbar taskbar, const QSize& size)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_taskbar(taskbar)
{
    setFixedSize(size);
    // Program decides when the last window has gone.
    setAttribute(Qt::WA_QuitOnClose, false);
}

void BorderlessWindow::setVisible(bool visible)
{
    if (visible && !isVisible() && m_taskbar == Taskbar::Hidden)
        leaveOutOfTaskbar(*this);
    QWidget::setVisible(visible);
}

double BorderlessWindow::leftTwips() const
{
    return twipsFromPixels(pos().x());
}

double BorderlessWindow::topTwips() const
{
    return twipsFromPixels(pos().y());
}

bool BorderlessWindow::setLeftTwips(double twips)
{
    const std::optional<int> pixels = placeablePixels(twips);
    if (!pixels)
        return false;
    move(*pixels, pos().y());
    return true;
}

bool BorderlessWindow::setTopTwips(double twips)
{
    const std::optional<int> pixels = placeablePixels(twips);
    if (!pixels)
        return false;
    move(pos().x(), *pixels);
    return true;
}

void BorderlessWindow::makeTopmost()
{
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    const bool wasVisible = isVisible();
    const QPoint place = pos();
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    move(place);
    if (wasVisible)
        show(); // changing the flags of a shown window hides it
}

void BorderlessWindow::beginInteractiveMove()
{
    QWindow* handle = windowHandle();
    if (handle && handle->startSystemMove())
        return;
    // No window manager move here: follow the pointer ourselves until the left button is up.
    m_pointerOffset = QCursor::pos() - pos();
    m_manualMove = true;
    QCoreApplication::instance()->installEventFilter(this);
}

void BorderlessWindow::moveOnLeftPress(int button)
{
    if (button == MouseButton::Left)
        beginInteractiveMove();
}

void BorderlessWindow::closeOnRightRelease(int button)
{
    if (button == MouseButton::Right)
        close();
}

void BorderlessWindow::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    Form_MouseDown(mouseButtonCode(event->button()));
}

void BorderlessWindow::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    Form_MouseUp(mouseButtonCode(event->button()));
}

bool BorderlessWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (m_manualMove) {
        if (event->type() == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->buttons().testFlag(Qt::LeftButton))
                move(mouse->globalPosition().toPoint() - m_pointerOffset);
            else
                endManualMove();
        } else if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            endManualMove();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BorderlessWindow::endManualMove()
{
    m_manualMove = false;
    QCoreApplication::instance()->removeEventFilter(this);
}

void BorderlessWindow::focusControl(QWidget* control)
{
    if (control && control->isVisible())
        control->setFocus(Qt::OtherFocusReason);
}

void BorderlessWindow::focusFirstControl()
{
    QWidget* control = nextInFocusChain();
    while (control && control != this) {
        if (control->isVisible() && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus)) {
            control->setFocus(Qt::TabFocusReason);
            return;
        }
        control = control->nextInFocusChain();
    }
}

void BorderlessWindow::closeEvent(QCloseEvent* event)
{
    if (m_manualMove)
        endManualMove();
    unload();
    event->accept();
    Program::endWhenNoWindowOpen();
}

} // namespace window
