#include "GuiTestSupport.h"

#include "ViewerFixture.h"

#include "assets/AssetPaths.h"
#include "window/Cursors.h"
#include "window/Picture.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QResource>
#include <QTest>

#include <chrono>
#include <optional>

using namespace std::chrono_literals;

namespace {

// The pointer the program shows over its windows while work runs, none when it is the usual one.
std::optional<Qt::CursorShape> pointerDuring(window::BusyPointer& busy, const std::function<void()>& more = {})
{
    std::optional<Qt::CursorShape> shape;
    busy.run([&] {
        if (const QCursor* cursor = QGuiApplication::overrideCursor())
            shape = cursor->shape();
        if (more)
            more();
    });
    return shape;
}

} // namespace

class PicturesAndPointersTest : public QObject {
    Q_OBJECT
private slots:
    void pictureForScaleHasShownSizeTimesScale_data();
    void pictureForScaleHasShownSizeTimesScale();
    void rawPicturesAreDrawnWhereTheyLie_data();
    void rawPicturesAreDrawnWhereTheyLie();
    void handPointerFollowsTheScale_data();
    void handPointerFollowsTheScale();
    void windowIconOffersEverySize();
    void busyPointerFollowsSlowWork();
};

void PicturesAndPointersTest::pictureForScaleHasShownSizeTimesScale_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<qreal>("scale");
    const struct {
        const char* name;
        const char* path;
        QSize shown;
    } pictures[] = {
        {"viewer", assets::ViewerBackground, {432, 337}},
        {"about", assets::AboutBackground, {243, 270}},
        {"find", assets::FindBackground, {300, 260}},
        {"hand", assets::HandCursor, {32, 32}},
    };
    for (const auto& picture : pictures)
        for (const qreal scale : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0})
            QTest::addRow("%s at %g", picture.name, scale) << QString::fromLatin1(picture.path) << picture.shown << scale;
}

// The picture for a scale is the shown size times the scale, pixel for pixel; the windows show
// the backgrounds at the size they are drawn, and each larger drawing is exactly 2x and 3x that.
void PicturesAndPointersTest::pictureForScaleHasShownSizeTimesScale()
{
    QFETCH(QString, path);
    QFETCH(QSize, shown);
    QFETCH(qreal, scale);
    // Read whole: for a BMP whose rows run from the top the reader gives the height as negative.
    QCOMPARE(QImage(path).size(), shown);
    for (const int drawn : {2, 3}) {
        const QString larger = path.left(path.lastIndexOf('.')) + QStringLiteral("@%1x").arg(drawn)
            + path.mid(path.lastIndexOf('.'));
        QCOMPARE(QImage(larger).size(), shown * drawn);
    }
    const QPixmap picture = window::pictureForScale(path, scale);
    QCOMPARE(picture.size(), QSize(qRound(shown.width() * scale), qRound(shown.height() * scale)));
    QCOMPARE(picture.devicePixelRatio(), scale);
}

void PicturesAndPointersTest::rawPicturesAreDrawnWhereTheyLie_data()
{
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<qreal>("scale");
    const QString viewer = QString::fromLatin1(assets::ViewerBackground);
    const QString stem = viewer.left(viewer.lastIndexOf('.'));
    QTest::addRow("1x") << viewer << 1.0;
    QTest::addRow("2x") << stem + QStringLiteral("@2x.bmp") << 2.0;
    QTest::addRow("3x") << stem + QStringLiteral("@3x.bmp") << 3.0;
}

// The viewer's background is raw pixels among the resources: the picture for a scale is an image
// over those very bytes, not a decoded copy, and it holds what a full reader of the file reads.
void PicturesAndPointersTest::rawPicturesAreDrawnWhereTheyLie()
{
    QFETCH(QString, drawing);
    QFETCH(qreal, scale);
    const QImage picture = window::imageForScale(QString::fromLatin1(assets::ViewerBackground), scale);
    QImage read = QImageReader(drawing).read();
    QVERIFY(!read.isNull());
    read.setDevicePixelRatio(1.0); // the reader takes "@2x" in a name as the scale
    QCOMPARE(picture.convertToFormat(QImage::Format_RGB32), read.convertToFormat(QImage::Format_RGB32));

    const QResource resource(drawing);
    const auto* first = reinterpret_cast<const uchar*>(resource.data());
    QVERIFY(picture.constBits() > first && picture.constBits() < first + resource.size());

    if (scale == 1.0) {
        window::Picture shown(nullptr, QString::fromLatin1(assets::ViewerBackground));
        shown.resize(picture.size());
        QCOMPARE(shown.grab().toImage().convertToFormat(QImage::Format_RGB32), read.convertToFormat(QImage::Format_RGB32));
    }
}

void PicturesAndPointersTest::handPointerFollowsTheScale_data()
{
    QTest::addColumn<qreal>("scale");
    for (const qreal scale : {1.0, 1.25, 1.5, 2.0, 3.0})
        QTest::addRow("%g", scale) << scale;
}

void PicturesAndPointersTest::handPointerFollowsTheScale()
{
    QFETCH(qreal, scale);
    const QCursor hand = window::handCursor(scale);
    QCOMPARE(hand.shape(), Qt::BitmapCursor);
    QCOMPARE(hand.pixmap().size(), QSize(qRound(32 * scale), qRound(32 * scale)));
    QCOMPARE(hand.pixmap().devicePixelRatio(), scale);
    QCOMPARE(hand.hotSpot(), QPoint(qRound(12 * scale), qRound(scale))); // the finger tip, in the picture's pixels
}

// The icon's pictures are read once the window has first been drawn.
void PicturesAndPointersTest::windowIconOffersEverySize()
{
    ViewerFixture viewer(threeTopics());
    QTRY_VERIFY(!viewer.form().windowIcon().isNull());
    const QList<QSize> sizes = viewer.form().windowIcon().availableSizes();
    for (const int side : {16, 32, 48, 256})
        QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
    QCOMPARE(viewer.form().Image1->devicePixelRatioF(), 1.0);
}

// Quick work leaves the pointer alone; after work that took longer than a moment the next run
// shows the busy pointer until it ends, and after quick work again it does not.
void PicturesAndPointersTest::busyPointerFollowsSlowWork()
{
    window::BusyPointer slowAfterOneMillisecond(1ms);
    QCOMPARE(pointerDuring(slowAfterOneMillisecond, [] { QTest::qSleep(20); }), std::nullopt);
    QVERIFY(slowAfterOneMillisecond.showsNextTime());
    QCOMPARE(pointerDuring(slowAfterOneMillisecond), std::optional(Qt::WaitCursor));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    window::BusyPointer slowAfterAMinute(std::chrono::minutes(1));
    slowAfterAMinute.run([] { QTest::qSleep(20); });
    QVERIFY(!slowAfterAMinute.showsNextTime());
    QCOMPARE(pointerDuring(slowAfterAMinute), std::nullopt);
}

PALLAVIEW_GUI_TEST_MAIN(PicturesAndPointersTest)
#include "PicturesAndPointersTest.moc"
