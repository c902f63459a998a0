#include "window/BorderlessWindow.h"

#include "window/Accessibility.h"
#include "window/Contrast.h"
#include "window/MouseButton.h"
#include "window/Program.h"
#include "window/TaskbarHint.h"
#include "window/Twips.h"
#include "window/Zoom.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <utility>

namespace window {

BorderlessWindow::BorderlessWindow(Taskbar taskbar, const QSize& size)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_taskbar(taskbar)
    , m_designSize(size)
{
    setFixedSize(size);
    // Program decides when the last window has gone.
    setAttribute(Qt::WA_QuitOnClose, false);
    installAccessibleViews();
    Zoom::followReaderKeys();
    connect(&Zoom::instance(), &Zoom::changed, this, &BorderlessWindow::followZoom);
    connect(&Contrast::instance(), &Contrast::changed, this, [this] { drawInContrast(*this); });
}

void BorderlessWindow::applyZoom()
{
    if (!m_zoomApplied) {
        m_zoomApplied = true;
        const QPoint corner(m_askedLeft.value_or(pos().x()), m_askedTop.value_or(pos().y()));
        Zoom::instance().fitFirstWindow(m_designSize, workAreaAt(corner));
    }
    setFixedSize(zoomedSize(m_designSize, Zoom::factor()));
    layOutControlsAtZoom(*this);
}

// The top-left corner stays where the reader put it, unless the grown window would leave the
// screen there.
void BorderlessWindow::followZoom()
{
    if (!m_zoomApplied)
        return; // laid out when first shown
    applyZoom();
    if (isVisible())
        keepWhollyOnScreen();
}

void BorderlessWindow::keepWhollyOnScreen()
{
    const QPoint corner = cornerOnScreen(pos(), frameGeometry().size(), workAreaAt(pos()));
    if (corner != pos())
        move(corner);
}

void BorderlessWindow::setVisible(bool visible)
{
    if (visible && !m_shownBefore) {
        m_shownBefore = true;
        if (!m_zoomApplied)
            applyZoom();
        drawInContrast(*this);
        placeBeforeFirstShow();
    }
    if (visible && !isVisible() && m_taskbar == Taskbar::Hidden)
        leaveOutOfTaskbar(*this);
    QWidget::setVisible(visible);
    if (visible)
        runAfterFirstPicture();
}

// A window that was never moved is shown where the system places it (a window manager places it;
// bare X leaves it where it was made). With one axis asked for, the other is the system's: the
// asked one follows once the window stands where it was placed, that is when it is first exposed.
// A place asked for puts the whole window on the screen, not only its corner.
void BorderlessWindow::placeBeforeFirstShow()
{
    if (m_askedLeft && m_askedTop) {
        move(*m_askedLeft, *m_askedTop);
        keepWhollyOnScreen();
        m_askedLeft.reset();
        m_askedTop.reset();
    } else if (m_askedLeft || m_askedTop) {
        m_awaitingPlacement = true;
        create();
        windowHandle()->installEventFilter(this);
    }
}

void BorderlessWindow::placeAskedAxis()
{
    m_awaitingPlacement = false;
    windowHandle()->removeEventFilter(this);
    move(m_askedLeft.value_or(pos().x()), m_askedTop.value_or(pos().y()));
    keepWhollyOnScreen();
    m_askedLeft.reset();
    m_askedTop.reset();
}

double BorderlessWindow::leftTwips() const
{
    return twipsFromPixels(m_askedLeft.value_or(pos().x()));
}

double BorderlessWindow::topTwips() const
{
    return twipsFromPixels(m_askedTop.value_or(pos().y()));
}

bool BorderlessWindow::setLeftTwips(double twips)
{
    const std::optional<int> pixels = placeablePixels(twips);
    if (!pixels)
        return false;
    if (!m_shownBefore || m_awaitingPlacement)
        m_askedLeft = pixels;
    else
        move(*pixels, pos().y());
    return true;
}

bool BorderlessWindow::setTopTwips(double twips)
{
    const std::optional<int> pixels = placeablePixels(twips);
    if (!pixels)
        return false;
    if (!m_shownBefore || m_awaitingPlacement)
        m_askedTop = pixels;
    else
        move(pos().x(), *pixels);
    return true;
}

// Changing the widget's flags would make a new native window, shown again and placed anew.
void BorderlessWindow::makeTopmost()
{
    const Qt::WindowFlags flags = windowFlags() | Qt::WindowStaysOnTopHint;
    overrideWindowFlags(flags);
    if (QWindow* handle = windowHandle())
        handle->setFlags(flags);
}

static bool systemMoveAllowed = true;

void BorderlessWindow::setSystemMoveAllowed(bool allowed)
{
    systemMoveAllowed = allowed;
}

void BorderlessWindow::beginInteractiveMove()
{
    QWindow* handle = windowHandle();
    if (systemMoveAllowed && handle && handle->startSystemMove())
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
    if (m_awaitingPlacement && watched == windowHandle() && event->type() == QEvent::Expose
        && windowHandle()->isExposed())
        placeAskedAxis();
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

void BorderlessWindow::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!Contrast::high())
        return;
    QPainter painter(this);
    drawPlainBorder(painter, *this);
}

void BorderlessWindow::closeEvent(QCloseEvent* event)
{
    if (m_manualMove)
        endManualMove();
    const bool hadKeyboard = isActiveWindow();
    Zoom::instance().keepNow();
    unload();
    event->accept();
    Program::endWhenNoWindowOpen();
    if (hadKeyboard)
        Program::activateShownWindow();
}

void BorderlessWindow::setIconFiles(QStringList files)
{
    afterFirstPicture([this, files = std::move(files)] {
        QIcon icon;
        for (const QString& file : files)
            icon.addFile(file);
        setWindowIcon(icon);
    });
}

void BorderlessWindow::afterFirstPicture(std::function<void()> call)
{
    m_afterFirstPicture.push_back(std::move(call));
    if (isVisible())
        runAfterFirstPicture();
}

namespace {

// Runs a call once, right after the window's first picture has been drawn: the toolkit draws it
// while it handles the first exposure, and the call waits for the next turn of the event loop.
class AfterFirstPicture : public QObject {
public:
    AfterFirstPicture(QWindow& window, std::function<void()> call)
        : QObject(&window)
        , m_call(std::move(call))
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, watched, std::move(m_call));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_call;
};

} // namespace

void BorderlessWindow::runAfterFirstPicture()
{
    if (m_afterFirstPicture.empty() || !windowHandle())
        return;
    const auto runAll = [calls = std::exchange(m_afterFirstPicture, {})] {
        for (const auto& call : calls)
            call();
    };
    if (windowHandle()->isExposed())
        runAll();
    else
        new AfterFirstPicture(*windowHandle(), runAll);
}

} // namespace window
