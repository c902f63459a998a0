/*
 * Checks the about window through simulated mouse and key events: its size, place and flags, the
 * label texts and styles, which clicks open the home page and which close the window. Each test
 * function and data row gets a new window from init, and cleanup deletes it if the test has not
 * closed it. The https links go to a recorder for the whole run, so no browser starts.
 */
#include "GuiTestSupport.h"

#include "about/Form3.h"
#include "about/HomePage.h"
#include "window/Label.h"
#include "window/Picture.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QUrl>

namespace {

const std::u16string Paragraph1End = u"お控えください。\r\n\r\n";

} // namespace

class AboutWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void windowPropertiesAndPicture();
    void labelsAndTheirTexts();
    void linkOpensTheHomePageAndStays_data();
    void linkOpensTheHomePageAndStays();
    void closingPaths_data();
    void closingPaths();
    void leftPressOnTheWhiteStripDoesNotClose();

private:
    UrlRecorder m_urls;
    // Turns null when the window is deleted, which is how a test sees that closing also destroyed
    // it.
    QPointer<Form3> m_about;
};

void AboutWindowTest::initTestCase()
{
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_urls, "open");
}

void AboutWindowTest::cleanupTestCase()
{
    // m_urls is a member of this object, so the handler is taken off before the recorder is gone.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void AboutWindowTest::init()
{
    m_urls.opened.clear();
    m_about = new Form3();
    m_about->load();
    // Key events need an active window; if the wait fails, Qt Test does not run the test function.
    QVERIFY(QTest::qWaitForWindowActive(m_about.data()));
}

void AboutWindowTest::cleanup()
{
    delete m_about.data();
}

void AboutWindowTest::windowPropertiesAndPicture()
{
    QCOMPARE(m_about->size(), QSize(242, 270));
    QVERIFY(m_about->isInTaskbar());
    QVERIFY(m_about->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(m_about->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(m_about->windowTitle(), QStringLiteral("TENKO"));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QVERIFY((m_about->geometry().center() - screen.center()).manhattanLength() <= 2);
    QCOMPARE(m_about->Image1->geometry(), QRect(0, 2, 243, 270));

    const QImage shot = m_about->grab().toImage();
    // The picture starts at y 2, so rows 0 and 1 stay white. Column 241 is the last of the 242
    // pixel wide window; the picture may be white there, so any colour passes.
    for (const int x : {0, 60, 120, 241}) {
        QCOMPARE(shot.pixelColor(x, 0), QColor(Qt::white)); // the strip above the picture
        QCOMPARE(shot.pixelColor(x, 1), QColor(Qt::white));
        QVERIFY(shot.pixelColor(x, 2) != QColor(Qt::white) || x == 241);
    }
}

void AboutWindowTest::labelsAndTheirTexts()
{
    struct Row {
        window::Label* label;
        QRect place;
        int pixelSize;
        Qt::Alignment horizontal;
        QString tooltip;
    };
    const Row rows[] = {
        {m_about->Label3, {18, 81, 203, 96}, 12, Qt::AlignLeft, "ここをクリックすると閉じます。"},
        {m_about->Label2, {17, 11, 203, 22}, 15, Qt::AlignHCenter,
            "当ソフトを使用して生じるいかなる問題に関しても、Velmoraは責任を負わないこととします。各自の自己責任でお用"
            "いください。"},
        {m_about->Label1, {24, 223, 193, 33}, 12, Qt::AlignHCenter, "VelmoraのオフィシャルホームページへGO！"},
    };
    for (const Row& row : rows) {
        QCOMPARE(row.label->geometry(), row.place);
        QCOMPARE(row.label->font().pixelSize(), row.pixelSize);
        QVERIFY(row.label->font().bold());
        QCOMPARE(row.label->alignment() & Qt::AlignHorizontal_Mask, row.horizontal);
        QCOMPARE(row.label->toolTip(), row.tooltip);
        QCOMPARE(row.label->palette().color(QPalette::WindowText), QColor(128, 64, 64));
        // A cursor built from a pixmap reports this shape, which tells a custom cursor from the
        // standard ones.
        QCOMPARE(row.label->cursor().shape(), Qt::BitmapCursor);
    }
    QVERIFY(m_about->Label2->caption() == u"◆　Pallaview　◆");

    const std::u16string link = m_about->Label1->caption();
    const size_t lineEnd = link.find(u"\r\n");
    QVERIFY(lineEnd != std::u16string::npos);
    QCOMPARE(QString::fromStdU16String(link.substr(0, lineEnd)), QString::fromLatin1(HomePageUrl));
    QVERIFY(link.find(u"Velmora", lineEnd) != std::u16string::npos);

    // Two paragraphs, each indented by an ideographic space and followed by an empty line.
    const std::u16string description = m_about->Label3->caption();
    const size_t firstEnd = description.find(u"\r\n\r\n");
    QVERIFY(firstEnd != std::u16string::npos);
    const std::u16string first = description.substr(0, firstEnd);
    // The two CR LF pairs take four units, hence the + 4 here and the - 4 for the end of the
    // second paragraph. The sizes count UTF-16 units with the leading space included: 52 and 40.
    const std::u16string second = description.substr(firstEnd + 4);
    QVERIFY(second.ends_with(u"\r\n\r\n"));
    QCOMPARE(first.size(), size_t(52));
    QCOMPARE(second.size() - 4, size_t(40));
    QCOMPARE(first.front(), u'\u3000');
    QCOMPARE(second.front(), u'\u3000');
}

void AboutWindowTest::linkOpensTheHomePageAndStays_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("left click") << int(Qt::LeftButton);
    QTest::newRow("right click") << int(Qt::RightButton);
}

void AboutWindowTest::linkOpensTheHomePageAndStays()
{
    QFETCH(int, button);
    // Label geometry serves as window coordinates, which holds while the label lies directly in
    // the window: the centre of Label1 is (120, 239).
    QTest::mouseClick(m_about->windowHandle(), Qt::MouseButton(button), {}, m_about->Label1->geometry().center());
    QCOMPARE(m_urls.opened, QList<QUrl>{QUrl(QString::fromLatin1(HomePageUrl))});
    QVERIFY(m_about && m_about->isVisible());
}

void AboutWindowTest::closingPaths_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("click on the title") << "title";
    QTest::newRow("right click on the description") << "description";
    QTest::newRow("Shift alone") << "shift";
    QTest::newRow("a letter") << "letter";
    QTest::newRow("right release on the picture") << "picture";
    QTest::newRow("right release on the white strip") << "strip";
}

void AboutWindowTest::closingPaths()
{
    QFETCH(QString, how);
    QWindow* handle = m_about->windowHandle();
    // (120, 200) lies between Label3, which ends at y 176, and Label1, which starts at 223, so the
    // picture gets that click; (120, 0) is above the picture, on the window itself.
    if (how == "title")
        QTest::mouseClick(handle, Qt::LeftButton, {}, m_about->Label2->geometry().center());
    else if (how == "description")
        QTest::mouseClick(handle, Qt::RightButton, {}, m_about->Label3->geometry().center());
    else if (how == "shift")
        QTest::keyClick(handle, Qt::Key_Shift);
    else if (how == "letter")
        QTest::keyClick(handle, Qt::Key_Q);
    else if (how == "picture")
        QTest::mouseClick(handle, Qt::RightButton, {}, QPoint(120, 200));
    else
        QTest::mouseClick(handle, Qt::RightButton, {}, QPoint(120, 0));
    // Deletion may wait for the event loop, so the check is repeated for a while instead of made
    // once.
    QTRY_VERIFY(m_about.isNull()); // closed and deleted
    QVERIFY(m_urls.opened.isEmpty());
}

void AboutWindowTest::leftPressOnTheWhiteStripDoesNotClose()
{
    QTest::mouseClick(m_about->windowHandle(), Qt::LeftButton, {}, QPoint(120, 0));
    QTest::mouseClick(m_about->windowHandle(), Qt::MiddleButton, {}, QPoint(120, 200));
    // A closed window is hidden at once, so isVisible would notice a close even before the
    // deletion.
    QVERIFY(m_about && m_about->isVisible());
}

PALLAVIEW_GUI_TEST_MAIN(AboutWindowTest)
#include "AboutWindowTest.moc"
