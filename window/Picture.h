#pragma once

#include "window/QueuedCall.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <memory>

namespace window {

// The picture at path drawn for a screen's scale. Path names the picture at the size it is
// shown; "name@2x.ext" and "name@3x.ext" beside it hold it drawn at two and three times that
// size, and a picture without them is scaled from its one size. A scale in between takes the
// next larger and scales it down (a scale above 3 scales the largest up): the result has the
// shown size times the scale in pixels, and the scale as its device pixel ratio, so it draws
// pixel for pixel.
QPixmap pictureForScale(const QString& path, qreal scale);
// The same as an image, with a device pixel ratio of 1. A top-down 32-bit BMP kept uncompressed
// among the program's resources is drawn from where it lies, not decoded.
QImage imageForScale(const QString& path, qreal scale);

// Begins making the picture at path for the first window that shows it, at the primary screen's
// scale times the zoom, on another thread: the program's start calls it before it loads its
// fonts and builds the window, and the first Picture of that path and scale takes it over.
void beginPictureForFirstWindow(const QString& path);

struct PictureJob;

// A picture over the whole control, drawn for the scale of the screen it is on; raises mouse
// presses and releases with the button code.
// In high contrast it draws no picture: the window's colour, a plain border, and a frame around the
// control of its window that has the focus.
class Picture : public QWidget {
    Q_OBJECT
public:
    // Path names the picture at the size it is shown, as pictureForScale takes it.
    Picture(QWidget* parent, const QString& path);
    ~Picture() override;

signals:
    void mouseDown(int button);
    void mouseUp(int button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    qreal shownScale() const;
    void paintPlain(QPainter& painter);
    void takeShown(qreal scale);
    void makeSoon();
    void startMaking(qreal scale);
    // Takes a picture made for it, unless another has been asked for since.
    void takeMade(const std::shared_ptr<PictureJob>& job);
    QRect focusFrame() const;

    QString m_path;
    QImage m_shown;
    qreal m_shownScale = 0;
    // The picture being made on another thread, if any.
    std::shared_ptr<PictureJob> m_making;
    QueuedCall m_makeAfterPaint;
};

} // namespace window
