#pragma once

#include "window/ZoomSteps.h"

#include <QElapsedTimer>
#include <QObject>
#include <QRect>
#include <QSize>

class QFont;
class QTimer;
class QWidget;

namespace window {

// The reader's zoom: one factor for every window of the program, which multiplies the design's
// pixels, its font sizes and the scale its pictures are drawn at, so that a window grows as it
// would on a screen of that scale. It starts at the reader's kept zoom and is kept on every step.
class Zoom : public QObject {
    Q_OBJECT
public:
    static Zoom& instance();
    static qreal factor() { return instance().m_percent / 100.0; }
    int percent() const { return m_percent; }

    // Takes a step for the reader; not taken (false) when a shown window would not fit its
    // screen's work area at the new size. Kept in the reader's settings when taken: once the
    // steps pause, when a window closes and when the program ends, so that writing the file
    // never holds up the redraw.
    bool step(ZoomCommand command);
    // Writes a zoom not yet kept to the reader's settings now.
    void keepNow();
    // Takes the steps a turn of the wheel completes, with the turns just before it; a turn after a
    // pause starts afresh.
    void turnWheel(int angleDelta);
    // Reads the reader's kept zoom afresh, dropping a step not yet kept (tests with a settings
    // folder of their own).
    void startFromSettings();
    // The zoom a window of the design size shows at first: the kept one, or the largest smaller
    // step at which that window fits the work area of screenArea, or the smallest step.
    void fitFirstWindow(const QSize& designSize, const QRect& screenArea);

    // Keys and the wheel with Ctrl zoom in every window of the program, whatever has the focus;
    // once.
    static void followReaderKeys();

signals:
    void changed();

private:
    Zoom();
    bool fitsEveryShownWindow(qreal factor) const;

    int m_percent = UnzoomedPercent;
    WheelSteps m_wheel;
    QElapsedTimer m_sinceLastTurn;
    bool m_firstWindowFitted = false;
    bool m_unkept = false;
    QTimer* m_keeping = nullptr;
};

// The size of a design size at factor.
QSize zoomedSize(const QSize& designSize, qreal factor);
// A design rectangle at factor; neighbouring rectangles stay neighbours, without gaps.
QRect zoomedRect(const QRect& designRect, qreal factor);

// Sets a control's font in the design's sizes: the control shows it at the zoom, now and after
// every step.
void setDesignFont(QWidget& control, const QFont& font);
// The font a control was given in the design's sizes (its own font where none was recorded).
QFont designFontOf(const QWidget& control);
// Lays a window's controls out at the zoom: each control that the window placed itself keeps the
// place and font it first had, times the factor.
void layOutControlsAtZoom(QWidget& window);

// Whether a window of size, with its top-left corner at corner, lies wholly on the screen's work
// area; and the corner nearest to corner at which it does (the work area's top-left where it is
// larger than the area).
QPoint cornerOnScreen(const QPoint& corner, const QSize& size, const QRect& workArea);
// The work area of the screen that holds point, else of the first screen.
QRect workAreaAt(const QPoint& point);

} // namespace window
