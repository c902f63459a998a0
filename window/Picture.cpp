#include "window/Picture.h"

#include "window/Contrast.h"
#include "window/MouseButton.h"
#include "window/Zoom.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QResource>
#include <QTimer>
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
}

void Picture::paintEvent(QPaintEvent*)
{
    if (Contrast::high()) {
        QPainter painter(this);
        paintPlain(painter);
        return;
    }
    // Drawn at the scale that is shown: a zoomed window's picture is as sharp as on a screen of
    // that scale. After a zoom step the picture of the step before is stretched for one paint, so
    // the step is seen at once; the picture made for the new scale follows.
    const qreal scale = devicePixelRatioF() * Zoom::factor();
    if (m_shown.isNull())
        takeShown(scale);
    else if (m_shownScale != scale)
        sharpenSoon();
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture has the control's size times the screen's scale: it lands pixel for pixel.
    painter.drawImage(QRectF(rect()), m_shown);
}

void Picture::takeShown(qreal scale)
{
    if (!m_shown.isNull() && m_shownScale == scale)
        return;
    m_shown = imageForScale(m_path, scale);
    m_shownScale = scale;
}

void Picture::sharpenSoon()
{
    if (std::exchange(m_sharpening, true))
        return;
    QTimer::singleShot(0, this, [this] {
        m_sharpening = false;
        takeShown(devicePixelRatioF() * Zoom::factor());
        update();
    });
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
