/*
 * Switches contrast while the viewer, find and about windows are open, then checks their palettes,
 * grabbed pixels and geometry. A change comes in two ways: setDesktopContrast goes over D-Bus and
 * takes effect some time later, so tests wait for it with QTRY_VERIFY, while setReaderSetting has
 * window::Contrast read the setting again at once. That object is shared by the whole process, so
 * cleanup turns both sources off before the next test starts.
 */
#include "ViewerFixture.h"

#include "about/Form3.h"
#include "find/FindWindow.h"
#include "window/Contrast.h"
#include "window/ContrastRules.h"
#include "window/Label.h"
#include "window/ListBox.h"
#include "window/Picture.h"
#include "window/MarkedRowList.h"
#include "window/TextBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDBusInterface>
#include <QDBusReply>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

// Runs on a private session bus beside a settings portal of its own (settings_portal.py), which
// the test tells to change the desktop's contrast as a reader's desktop would.
namespace {

bool setDesktopContrast(quint32 contrast)
{
    QDBusInterface portal(QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"), QStringLiteral("org.pallaview.TestPortal"));
    // The call blocks until an answer or an error comes. True means only that the portal took the
    // value, not that the viewer has noticed it yet.
    const QDBusMessage reply = portal.call(QStringLiteral("SetContrast"), contrast);
    return reply.type() == QDBusMessage::ReplyMessage;
}

void setReaderSetting(bool high)
{
    QSettings file(QSettings::IniFormat, QSettings::UserScope, "Pallaview", "pallaview");
    // Off is stored as a missing key, not as false, so cleanup leaves no entry behind. The sync
    // comes before the reading, so that the value is already in the file by then.
    if (high)
        file.setValue("highContrast", true);
    else
        file.remove("highContrast");
    file.sync();
    window::Contrast::instance().readReaderSetting();
}

// Every text a control of the window shows, with what lies under it, at least 7:1.
void verifyTextsStandOut(QWidget& window)
{
    // The search goes down through all levels of children. A failed check returns from this helper
    // only, and the calling test runs on.
    for (QWidget* control : window.findChildren<QWidget*>()) {
        const QPalette& palette = control->palette();
        const auto pairs
            = {std::pair{QPalette::WindowText, QPalette::Window}, std::pair{QPalette::Text, QPalette::Base}};
        for (const auto& [text, under] : pairs) {
            const double ratio = window::contrastRatio(palette.color(text), palette.color(under));
            QVERIFY2(ratio >= window::MinimumContrast,
                qPrintable(QStringLiteral("%1: %2").arg(control->metaObject()->className()).arg(ratio)));
        }
    }
}

struct Snapshot {
    QSize size;
    std::vector<QRect> places;
    QColor inkOfTitle;
};

Snapshot snapshotOf(Form1& form)
{
    Snapshot snapshot{form.size(), {}, form.Label3->palette().color(QPalette::WindowText)};
    // The rectangles are kept in child order, so two snapshots are equal only if the same controls
    // stand in the same order.
    for (QWidget* control : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        snapshot.places.push_back(control->geometry());
    return snapshot;
}

} // namespace

class ContrastTest : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(setDesktopContrast(0)); }
    void cleanup()
    {
        setReaderSetting(false);
        setDesktopContrast(0);
        // The desktop's change arrives late; without this wait the next test could start in high
        // contrast.
        QTRY_VERIFY(!window::Contrast::high());
    }

    void theDesktopsContrastIsFollowedWhileRunning();
    void theFindAndAboutWindowsFollowToo();
    void theReadersSettingTurnsItOnWithoutTheDesktop();
};

void ContrastTest::theDesktopsContrastIsFollowedWhileRunning()
{
    ViewerFixture viewer(threeTopics());
    Form1& form = viewer.form();
    QTRY_VERIFY(!window::Contrast::high());
    // Taken before the switch, so the later checks compare with what this run really showed and
    // not with fixed colours.
    const Snapshot paper = snapshotOf(form);
    const QPoint onTheFrame(8, 160); // the paper picture's frame, beside the list
    const QColor paperPixel = form.grab().toImage().pixelColor(onTheFrame);

    QVERIFY(setDesktopContrast(1));
    QTRY_VERIFY(window::Contrast::high());
    const QImage plain = form.grab().toImage();
    const QPalette& shown = form.palette();
    // The same point now shows the bare window colour, so the picture's frame is no longer painted
    // there.
    QCOMPARE(plain.pixelColor(onTheFrame), shown.color(QPalette::Window));
    QCOMPARE(plain.pixelColor(0, 0), shown.color(QPalette::WindowText)); // the plain border
    // The list has the focus: a frame in the text colour around it, outside its own border.
    form.List1->setFocus();
    const QImage focused = form.grab().toImage();
    QCOMPARE(focused.pixelColor(form.List1->x() - 2, form.List1->y() + 20), shown.color(QPalette::WindowText));
    verifyTextsStandOut(form);
    // The same layout and sizes, and the same keys.
    const Snapshot highContrast = snapshotOf(form);
    QCOMPARE(highContrast.size, paper.size);
    QVERIFY(highContrast.places == paper.places);
    viewer.type(Qt::Key_Right);
    QCOMPARE(form.List1->selectedIndex(), 1);
    QVERIFY(!viewer.showsContents());

    QVERIFY(setDesktopContrast(0));
    QTRY_VERIFY(!window::Contrast::high());
    // Turning it off must bring back the recorded ink and pixel exactly, with nothing of the high
    // contrast palette left over.
    QCOMPARE(form.Label3->palette().color(QPalette::WindowText), paper.inkOfTitle);
    QCOMPARE(form.grab().toImage().pixelColor(onTheFrame), paperPixel);
}

void ContrastTest::theFindAndAboutWindowsFollowToo()
{
    ViewerFixture viewer(threeTopics());
    viewer.type(Qt::Key_F, Qt::ControlModifier);
    FindWindow* find = viewer.form().findWindow();
    QVERIFY(find);
    // The viewer gets the activation and the focus back before F1 is typed. Both windows are thus
    // open before the contrast changes, which tests following a change and not merely starting
    // with it.
    viewer.form().activateWindow();
    viewer.form().List1->setFocus();
    viewer.type(Qt::Key_F1);
    Form3* about = viewer.form().aboutWindow();
    QVERIFY(about);

    QVERIFY(setDesktopContrast(1));
    QTRY_VERIFY(window::Contrast::high());
    for (QWidget* window : std::initializer_list<QWidget*>{find, about}) {
        verifyTextsStandOut(*window);
        const QImage plain = window->grab().toImage();
        // The middle of the bottom row lies on the plain border, drawn in the text colour.
        QCOMPARE(
            plain.pixelColor(plain.width() / 2, plain.height() - 1), window->palette().color(QPalette::WindowText));
    }
    QCOMPARE(find->size(), QSize(300, 260));
    QCOMPARE(about->size(), QSize(242, 270));
}

void ContrastTest::theReadersSettingTurnsItOnWithoutTheDesktop()
{
    ViewerFixture viewer(threeTopics());
    QTRY_VERIFY(!window::Contrast::high());
    setReaderSetting(true);
    // No waiting here: the setting has to be in force when setReaderSetting returns.
    QVERIFY(window::Contrast::high());
    verifyTextsStandOut(viewer.form());
    // The desktop saying "no preference" does not overrule the reader.
    QVERIFY(setDesktopContrast(0));
    // Nothing tells when a message without effect has been handled, so the test allows it a fixed
    // 100 ms to arrive before looking again.
    QTest::qWait(100);
    QVERIFY(window::Contrast::high());
    setReaderSetting(false);
    QVERIFY(!window::Contrast::high());
}

PALLAVIEW_GUI_TEST_MAIN(ContrastTest)
#include "ContrastTest.moc"
