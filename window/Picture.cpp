#include "window/Picture.h"

#include "window/Contrast.h"
#include "window/MouseButton.h"
#include "window/Zoom.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResource>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <utility>

namespace window {

static constexpr int LargestDrawnScale = 3;

static QString drawnAt(const QString& path, int scale)
{
    if (scale == 1)
        return path;
    const qsizetype dot = path.lastIndexOf(QChar(u'.'));
    return path.left(dot) + QStringLiteral("@%1x").arg(scale) + path.mid(dot);
}

namespace {

// Reads a picture in the format its name ends in, and in no other. Left to guess, the toolkit
// loads every image plugin it has, to ask each whether it reads the format, before it turns to
// its own PNG reader: milliseconds before the first window can show.
class NamedFormatReader : public QImageReader {
public:
    explicit NamedFormatReader(const QString& path)
        : QImageReader(path, QFileInfo(path).suffix().toLatin1())
    {
        setAutoDetectImageFormat(false);
    }
};

template <typename Number>
Number littleEndianAt(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<Number>(bytes.data() + at);
}

// A top-down 32-bit BMP (each pixel blue, green, red and a fourth byte, which the toolkit holds
// the same way) that lies uncompressed among the program's resources, as an image over those
// pixels where they lie: nothing is decoded, converted or copied before it is drawn. Null for any
// other picture, and where the pixels do not start on a four-byte boundary.
QImage pixelsInPlace(const QString& path)
{
    const QResource resource(path);
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return {};
    const QByteArrayView bytes(resource.data(), resource.size());
    constexpr qsizetype HeadersSize = 14 + 40;
    if (bytes.size() < HeadersSize || !bytes.startsWith("BM"))
        return {};
    const auto start = littleEndianAt<quint32>(bytes, 10);
    const auto width = littleEndianAt<qint32>(bytes, 18);
    const auto height = -littleEndianAt<qint32>(bytes, 22); // negative: the rows run from the top
    const bool plainBgrx = littleEndianAt<quint16>(bytes, 28) == 32 && littleEndianAt<quint32>(bytes, 30) == 0;
    if (!plainBgrx || width <= 0 || height <= 0 || start < HeadersSize
        || (bytes.size() - start) / 4 / width < height)
        return {};
    const auto* pixels = reinterpret_cast<const uchar*>(bytes.data() + start);
    if (reinterpret_cast<quintptr>(pixels) % 4 != 0)
        return {};
    return QImage(pixels, width, height, qsizetype(4) * width, QImage::Format_RGB32);
}

QImage readPicture(const QString& path)
{
    QImage inPlace = pixelsInPlace(path);
    return inPlace.isNull() ? NamedFormatReader(path).read() : inPlace;
}

// The picture's size as shown, from its header alone.
QSize shownSize(const QString& path)
{
    const QImage inPlace = pixelsInPlace(path);
    if (!inPlace.isNull())
        return inPlace.size();
    // The reader gives the height of a BMP whose rows run from the top as negative.
    const QSize size = NamedFormatReader(path).size();
    return {size.width(), qAbs(size.height())};
}

} // namespace

QImage imageForScale(const QString& path, qreal scale)
{
    // A scale a hair above a whole number is that number, not the next one scaled down.
    const int drawn = std::clamp(static_cast<int>(std::ceil(scale - 0.01)), 1, LargestDrawnScale);
    QImage picture;
    QSize shown;
    if (drawn > 1)
        picture = readPicture(drawnAt(path, drawn));
    if (picture.isNull()) {
        // A picture drawn at one size only is scaled from that size, softer but never missing.
        picture = readPicture(path);
        shown = picture.size();
    } else {
        shown = shownSize(path);
    }
    const QSize wanted(qRound(shown.width() * scale), qRound(shown.height() * scale));
    if (!picture.isNull() && picture.size() != wanted)
        picture = picture.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}

QPixmap pictureForScale(const QString& path, qreal scale)
{
    QPixmap picture = QPixmap::fromImage(imageForScale(path, scale));
    picture.setDevicePixelRatio(scale);
    return picture;
}

Picture::Picture(QWidget* parent, const QString& path)
    : QWidget(parent)
    , m_path(path)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(qApp, &QApplication::focusChanged, this, [this] {
        if (Contrast::high())
            update();
    });
    // Scaling the picture for a zoomed window takes milliseconds: done meanwhile, while the rest
    // of the window is built, it is ready, or nearly, by the window's first paint.
    if (!Contrast::high())
        startMaking(shownScale());
}

qreal Picture::shownScale() const
{
    return devicePixelRatioF() * Zoom::factor();
}

void Picture::paintEvent(QPaintEvent*)
{
    if (Contrast::high()) {
        QPainter painter(this);
        paintPlain(painter);
        return;
    }
    // Drawn at the scale that is shown: a zoomed window's picture is as sharp as on a screen of
    // that scale. After a zoom step the picture of the step before is stretched, so the step is
    // seen at once; the picture for the new scale is made on a thread of its own and follows.
    const qreal scale = shownScale();
    if (m_shown.isNull())
        takeShown(scale);
    else if (m_shownScale != scale)
        makeSoon();
    QPainter painter(this);
    // The picture has the control's size times the screen's scale: it lands pixel for pixel. One
    // stretched for a moment is drawn the quick way.
    painter.drawImage(QRectF(rect()), m_shown);
}

// The first picture is the exact one, from the thread that makes it when that is its scale.
void Picture::takeShown(qreal scale)
{
    if (m_makingScale == scale) {
        m_shown = m_making.get();
        m_making = {};
        m_makingScale = 0;
    } else {
        m_shown = imageForScale(m_path, scale);
    }
    m_shownScale = scale;
}

// One picture is made at a time: steps that come faster than the pictures (a held key) are drawn
// from the last one made, and the picture for the scale shown when it is done is made next. It is
// begun once the window has drawn the step, so as not to compete with that.
void Picture::makeSoon()
{
    if (m_makingScale != 0 || std::exchange(m_makeAfterPaint, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_makeAfterPaint = false;
            if (m_makingScale == 0 && m_shownScale != shownScale() && !Contrast::high())
                startMaking(shownScale());
        },
        Qt::QueuedConnection);
}

void Picture::startMaking(qreal scale)
{
    m_makingScale = scale;
    const int job = ++m_makingJob;
    m_making = std::async(std::launch::async, [path = m_path, scale, self = QPointer<Picture>(this), job] {
        QImage made = imageForScale(path, scale);
        // Handed over in the window's own thread; a picture gone meanwhile takes nothing.
        QMetaObject::invokeMethod(
            qApp,
            [self, job] {
                if (self)
                    self->takeMade(job);
            },
            Qt::QueuedConnection);
        return made;
    }).share();
}

void Picture::takeMade(int job)
{
    if (job != m_makingJob || m_makingScale == 0)
        return; // the first paint took it
    const QImage made = m_making.get();
    const qreal madeScale = std::exchange(m_makingScale, 0);
    m_making = {};
    m_shown = made;
    m_shownScale = madeScale;
    if (madeScale != shownScale() && !Contrast::high())
        startMaking(shownScale());
    update();
}

void Picture::paintPlain(QPainter& painter)
{
    const QColor ink = palette().color(QPalette::WindowText);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    drawPlainBorder(painter, *this);
    const QRect frame = focusFrame();
    if (frame.isNull())
        return;
    painter.setPen(QPen(ink, 2));
    painter.drawRect(frame);
}

// Around the window's control that holds the focus, two pixels out: the control draws over the
// picture and the frame stays visible around it. A control hidden under another (the reading keys
// under the text they move) is shown by the frame of the one above.
QRect Picture::focusFrame() const
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != window() || focused == window())
        return {};
    QWidget* control = focused;
    while (control->parentWidget() != window())
        control = control->parentWidget();
    const QList<QWidget*> siblings = window()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (qsizetype at = siblings.indexOf(control) + 1; at < siblings.size(); ++at) {
        QWidget* above = siblings[at];
        if (above->isVisible() && above->geometry().contains(control->geometry()))
            control = above;
    }
    return control->geometry().translated(-pos()).adjusted(-2, -2, 2, 2);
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
