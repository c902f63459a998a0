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
#include <QScreen>
#include <QThreadPool>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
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
    picture.setDevicePixelRatio(1); // the reader takes "@2x" in a file's name for a ratio of 2
    return picture;
}

QPixmap pictureForScale(const QString& path, qreal scale)
{
    QPixmap picture = QPixmap::fromImage(imageForScale(path, scale));
    picture.setDevicePixelRatio(scale);
    return picture;
}

// A picture being made on a thread of the toolkit's pool. The making thread reads the path and
// the scale and writes the picture, then marks it made; the window's thread reads the picture only
// once it is marked. Nothing of a window is touched there: what is made is handed over by value.
struct PictureJob {
    PictureJob(QString path, qreal scale)
        : path(std::move(path))
        , scale(scale)
    {
    }

    const QString path;
    const qreal scale;
    QImage picture;
    std::atomic<bool> made = false;
};

namespace {

// Tells the Picture that asked for a picture, in the window's thread, that it is made. The making
// thread only emits it, once, and hands it back to the window's thread to be deleted; a Picture
// gone meanwhile has lost its connection, so nothing reaches it.
class PictureCourier : public QObject {
    Q_OBJECT
signals:
    void made();
};

// On the toolkit's own threads, not on one of the C++ library's: there, under MinGW, the end of
// a thread that used the toolkit's pattern matching (as finding the image plug-ins does) runs the
// destructor of its per-thread storage after that storage has gone, and the program ends. The pool
// is waited for as the application ends, so no picture is being made while the toolkit goes.
void make(const std::shared_ptr<PictureJob>& job, PictureCourier* courier)
{
    QThreadPool::globalInstance()->start([job, courier] {
        job->picture = imageForScale(job->path, job->scale);
        job->made.store(true, std::memory_order_release);
        if (courier) {
            emit courier->made();
            courier->deleteLater();
        }
    });
}

std::shared_ptr<PictureJob>& jobForFirstWindow()
{
    static std::shared_ptr<PictureJob> job;
    return job;
}

} // namespace

void beginPictureForFirstWindow(const QString& path)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    auto job = std::make_shared<PictureJob>(path, (screen ? screen->devicePixelRatio() : 1.0) * Zoom::factor());
    make(job, nullptr);
    jobForFirstWindow() = std::move(job);
}

Picture::Picture(QWidget* parent, const QString& path)
    : QWidget(parent)
    , m_path(path)
    , m_makeAfterPaint(this, [this] {
        if (!m_making && m_shownScale != shownScale() && !Contrast::high())
            startMaking(shownScale());
    })
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(qApp, &QApplication::focusChanged, this, [this] {
        if (Contrast::high())
            update();
    });
    // Scaling the picture for a zoomed window takes milliseconds: done meanwhile, while the rest
    // of the window is built, it is ready, or nearly, by the window's first paint. The first
    // Picture of the path begun at start takes that one over, or drops it if its scale is not the
    // one shown.
    if (Contrast::high())
        return;
    std::shared_ptr<PictureJob>& begun = jobForFirstWindow();
    if (begun && begun->path == m_path) {
        if (begun->scale == shownScale()) {
            m_making = std::exchange(begun, nullptr);
            return;
        }
        begun.reset();
    }
    startMaking(shownScale());
}

Picture::~Picture() = default;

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
    // seen at once; the picture for the new scale is made on another thread and follows.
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

// The first picture is the exact one: the one being made when it is made and of that scale, or
// else one made here, at once, rather than waiting on the other thread.
void Picture::takeShown(qreal scale)
{
    const std::shared_ptr<PictureJob> making = std::exchange(m_making, nullptr);
    if (making && making->scale == scale && making->made.load(std::memory_order_acquire))
        m_shown = making->picture;
    else
        m_shown = imageForScale(m_path, scale);
    m_shownScale = scale;
}

// One picture is made at a time: steps that come faster than the pictures (a held key) are drawn
// from the last one made, and the picture for the scale shown when it is done is made next. It is
// begun once the window has drawn the step, so as not to compete with that.
void Picture::makeSoon()
{
    if (!m_making)
        m_makeAfterPaint.request();
}

void Picture::startMaking(qreal scale)
{
    auto job = std::make_shared<PictureJob>(m_path, scale);
    auto* courier = new PictureCourier;
    connect(
        courier, &PictureCourier::made, this, [this, job] { takeMade(job); }, Qt::QueuedConnection);
    m_making = job;
    make(job, courier);
}

void Picture::takeMade(const std::shared_ptr<PictureJob>& job)
{
    if (job != m_making)
        return; // the first paint made its own
    m_making.reset();
    const qreal wanted = shownScale();
    if (job->scale == wanted) {
        m_shown = job->picture;
        m_shownScale = job->scale;
        update();
    } else if (m_shownScale != wanted && !Contrast::high()) {
        startMaking(wanted);
    }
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

#include "Picture.moc"
