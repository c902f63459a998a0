#include "window/Zoom.h"

#include "window/BorderlessWindow.h"
#include "window/ReaderSettings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace window {

namespace {

// Dynamic properties that hold what a window gave a control, in the design's sizes.
constexpr auto DesignPlaceProperty = "pallaviewDesignPlace";
constexpr auto DesignFontProperty = "pallaviewDesignFont";

int zoomed(int designPixels, qreal factor)
{
    return static_cast<int>(std::lround(designPixels * factor));
}

QFont zoomedFont(const QFont& design, qreal factor)
{
    QFont shown = design;
    if (design.pixelSize() > 0)
        shown.setPixelSize(std::max(1, zoomed(design.pixelSize(), factor)));
    else if (design.pointSizeF() > 0)
        shown.setPointSizeF(design.pointSizeF() * factor);
    return shown;
}

// The window of ours a key or wheel event is bound for, else null.
BorderlessWindow* windowOf(QObject* watched)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget ? qobject_cast<BorderlessWindow*>(widget->window()) : nullptr;
}

Qt::KeyboardModifiers modifierOf(int key)
{
    switch (key) {
    case Qt::Key_Control: return Qt::ControlModifier;
    case Qt::Key_Shift: return Qt::ShiftModifier;
    case Qt::Key_Alt: return Qt::AltModifier;
    case Qt::Key_Meta: return Qt::MetaModifier;
    default: return Qt::NoModifier;
    }
}

bool isModifierKey(int key)
{
    return modifierOf(key) != Qt::NoModifier;
}

// Before every control: no control of the program has a binding for these chords, and the focus
// may be anywhere, a text field included. The releases of the chord's Ctrl and Shift go nowhere
// either: a window that waits for a lone modifier's release (the About window closes on any key)
// did not get a lone one.
class ReaderZoomKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto& key = static_cast<const QKeyEvent&>(*event);
            const ZoomCommand command = zoomCommandForKey(key.key(), key.modifiers());
            if (!isModifierKey(key.key()))
                m_chordTaken = false;
            if (command == ZoomCommand::None || !windowOf(watched))
                break;
            m_chordTaken = true;
            Zoom::instance().step(command);
            return true;
        }
        case QEvent::KeyRelease: {
            const auto& key = static_cast<const QKeyEvent&>(*event);
            if (!m_chordTaken || !isModifierKey(key.key()))
                break;
            // Until the last modifier is up; some systems count the released key among the held.
            m_chordTaken = (key.modifiers() & ~modifierOf(key.key()) & ~Qt::KeypadModifier) != Qt::NoModifier;
            return true;
        }
        case QEvent::Wheel: {
            const auto& wheel = static_cast<const QWheelEvent&>(*event);
            if (!wheel.modifiers().testFlag(Qt::ControlModifier) || !windowOf(watched))
                break;
            m_chordTaken = true;
            Zoom::instance().turnWheel(wheel.angleDelta().y());
            return true;
        }
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_chordTaken = false;
};

} // namespace

Zoom& Zoom::instance()
{
    static Zoom* zoom = new Zoom(); // lives as long as the program; windows ask it as they go
    return *zoom;
}

// Steps in a row (a held key, a turned wheel) are kept once, after the last of them.
static constexpr int KeepAfterMilliseconds = 500;

Zoom::Zoom()
    : m_keeping(new QTimer(this))
{
    m_keeping->setSingleShot(true);
    m_keeping->setInterval(KeepAfterMilliseconds);
    connect(m_keeping, &QTimer::timeout, this, &Zoom::keepNow);
    if (qApp)
        connect(qApp, &QCoreApplication::aboutToQuit, this, &Zoom::keepNow);
    startFromSettings();
}

void Zoom::keepNow()
{
    m_keeping->stop();
    if (std::exchange(m_unkept, false))
        ReaderSettings::setZoomPercent(m_percent);
}

void Zoom::startFromSettings()
{
    m_keeping->stop();
    m_unkept = false;
    m_percent = ReaderSettings::zoomPercent();
    m_firstWindowFitted = false;
    m_wheel.forget();
}

// Half a notch left from a turn some time ago is not what the reader means now.
static constexpr qint64 WheelPauseMilliseconds = 1000;

void Zoom::turnWheel(int angleDelta)
{
    if (!m_sinceLastTurn.isValid() || m_sinceLastTurn.elapsed() > WheelPauseMilliseconds)
        m_wheel.forget();
    m_sinceLastTurn.start();
    for (int steps = m_wheel.add(angleDelta); steps != 0; steps -= steps > 0 ? 1 : -1)
        step(steps > 0 ? ZoomCommand::In : ZoomCommand::Out);
}

void Zoom::fitFirstWindow(const QSize& designSize, const QRect& screenArea)
{
    if (std::exchange(m_firstWindowFitted, true) || screenArea.isEmpty())
        return;
    const auto fits = [&](int percent) {
        const QSize size = zoomedSize(designSize, percent / 100.0);
        return size.width() <= screenArea.width() && size.height() <= screenArea.height();
    };
    while (m_percent != ZoomSteps.front() && !fits(m_percent))
        m_percent = zoomStepAfter(m_percent, ZoomCommand::Out);
}

bool Zoom::fitsEveryShownWindow(qreal factor) const
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const auto* window = qobject_cast<const BorderlessWindow*>(widget);
        if (!window || !window->isVisible())
            continue;
        const QSize size = zoomedSize(window->designSize(), factor);
        const QRect area = workAreaAt(window->frameGeometry().topLeft());
        if (size.width() > area.width() || size.height() > area.height())
            return false;
    }
    return true;
}

bool Zoom::step(ZoomCommand command)
{
    const int next = zoomStepAfter(m_percent, command);
    if (next == m_percent || !fitsEveryShownWindow(next / 100.0))
        return false;
    m_percent = next;
    m_unkept = true;
    m_keeping->start();
    emit changed();
    return true;
}

void Zoom::followReaderKeys()
{
    static ReaderZoomKeys* keys = nullptr;
    if (keys || !qApp)
        return;
    keys = new ReaderZoomKeys(qApp);
    qApp->installEventFilter(keys);
}

QSize zoomedSize(const QSize& designSize, qreal factor)
{
    return {zoomed(designSize.width(), factor), zoomed(designSize.height(), factor)};
}

QRect zoomedRect(const QRect& designRect, qreal factor)
{
    const QPoint topLeft(zoomed(designRect.left(), factor), zoomed(designRect.top(), factor));
    const QPoint end(
        zoomed(designRect.left() + designRect.width(), factor), zoomed(designRect.top() + designRect.height(), factor));
    return {topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y())};
}

void setDesignFont(QWidget& control, const QFont& font)
{
    control.setProperty(DesignFontProperty, font);
    control.setFont(zoomedFont(font, Zoom::factor()));
}

QFont designFontOf(const QWidget& control)
{
    const QVariant design = control.property(DesignFontProperty);
    return design.isValid() ? design.value<QFont>() : control.font();
}

// A control's place and font are taken as the design's the first time the window is laid out:
// windows place their controls in the design's pixels and never move them afterwards. Controls
// that a control lays out inside itself follow their parent.
void layOutControlsAtZoom(QWidget& window)
{
    const qreal factor = Zoom::factor();
    for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->isWindow())
            continue;
        QVariant place = control->property(DesignPlaceProperty);
        if (!place.isValid()) {
            place = control->geometry();
            control->setProperty(DesignPlaceProperty, place);
        }
        control->setGeometry(zoomedRect(place.toRect(), factor));
        if (control->testAttribute(Qt::WA_SetFont))
            setDesignFont(*control, designFontOf(*control));
    }
    QToolTip::setFont(zoomedFont(QApplication::font(), factor));
}

QPoint cornerOnScreen(const QPoint& corner, const QSize& size, const QRect& workArea)
{
    const int left
        = std::clamp(corner.x(), workArea.left(), std::max(workArea.left(), workArea.right() + 1 - size.width()));
    const int top
        = std::clamp(corner.y(), workArea.top(), std::max(workArea.top(), workArea.bottom() + 1 - size.height()));
    return {left, top};
}

QRect workAreaAt(const QPoint& point)
{
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace window
