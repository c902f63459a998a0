#include "ViewerFixture.h"

#include "about/Form3.h"
#include "assets/AssetPaths.h"
#include "find/FindWindow.h"
#include "window/Label.h"
#include "window/ListBox.h"
#include "window/MarkedRowList.h"
#include "window/Picture.h"
#include "window/ReaderSettings.h"
#include "window/ScrollBar.h"
#include "window/TextBox.h"
#include "window/Zoom.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QThreadPool>
#include <QWheelEvent>

#include <map>

namespace {

// Window sizes in pixels at 100 %. Expected sizes are worked out from these and not from a size
// measured earlier, for example 432 * 1.25 = 540 for the viewer's width at 125 %.
const QSize ViewerDesign(432, 337);
const QSize AboutDesign(242, 270);
const QSize FindDesign(300, 260);
constexpr int ListRoom = 167; // the height the viewer's list fills with whole rows

// One input by name: the zoom chords as a reader types them on a US layout (Ctrl++ is Ctrl,
// Shift and =), keypad keys, and the wheel with Ctrl by its angle in 1/8 degrees.
struct Input {
    // Stays 0 in the wheel entries, where give() does not look at it.
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    // Any value but 0 makes the entry a wheel turn, so an entry is either a key or a wheel turn
    // and cannot be both.
    int wheel = 0;
};

// The names must hold no blank, since the data rows join several of them with blanks and the test
// splits them there again.
const std::map<QString, Input>& inputsByName()
{
    static const std::map<QString, Input> inputs{
        {"Ctrl++", {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier}},
        {"Ctrl+=", {Qt::Key_Equal, Qt::ControlModifier}},
        {"Ctrl+Pad+", {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier}},
        {"Ctrl+-", {Qt::Key_Minus, Qt::ControlModifier}},
        {"Ctrl+Pad-", {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier}},
        {"Ctrl+0", {Qt::Key_0, Qt::ControlModifier}},
        {"Ctrl+Pad0", {Qt::Key_0, Qt::ControlModifier | Qt::KeypadModifier}},
        {"Alt+Ctrl+=", {Qt::Key_Equal, Qt::ControlModifier | Qt::AltModifier}},
        {"=", {Qt::Key_Equal, Qt::NoModifier}},
        {"Ctrl+Wheel+120", {0, Qt::ControlModifier, 120}},
        {"Ctrl+Wheel-120", {0, Qt::ControlModifier, -120}},
        {"Ctrl+Wheel+40", {0, Qt::ControlModifier, 40}},
        {"Ctrl+Wheel-40", {0, Qt::ControlModifier, -40}},
        {"Ctrl+Wheel+360", {0, Qt::ControlModifier, 360}},
        {"Wheel-120", {0, Qt::NoModifier, -120}},
    };
    return inputs;
}

// The stored value has to go first: startFromSettings() would otherwise take up the old zoom
// again. The QSettings object is a temporary, so it has written its change by the end of its
// statement.
void resetZoom()
{
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Pallaview", "pallaview").remove("zoom");
    window::Zoom::instance().startFromSettings();
}

// Falls back to the active window when no control has the focus. The result is null while no
// window of the program is active, and wheelTarget() dereferences it, so a window must be active
// before input is given.
QWidget* keyTarget()
{
    QWidget* focused = QApplication::focusWidget();
    return focused ? focused : QApplication::activeWindow();
}

// Sends one turn over the middle of the widget. The pixel delta is left null, so a handler has
// only the angle to go by. sendEvent() delivers at once, so the event has been handled when this
// returns.
void wheelOver(QWidget& target, int angle, Qt::KeyboardModifiers modifiers)
{
    const QPointF at(target.width() / 2.0, target.height() / 2.0);
    QWheelEvent wheel(
        at, target.mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&target, &wheel);
}

// The part of the window a wheel turns over: the control with the focus where it has a viewport.
QWidget& wheelTarget()
{
    QWidget* target = keyTarget();
    // A scroll area gets its wheel events by way of its viewport, so the event is sent there to
    // take the same way as a real one.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(target))
        return *area->viewport();
    return *target;
}

// Looks the target up anew for each input, so a focus moved by one input would show in the next.
// QVERIFY2 leaves only this helper on an unknown name; the failure is recorded and the calling
// test runs on.
void give(const QString& name)
{
    const auto found = inputsByName().find(name);
    QVERIFY2(found != inputsByName().end(), qPrintable(name));
    const Input& input = found->second;
    if (input.wheel != 0)
        wheelOver(wheelTarget(), input.wheel, input.modifiers);
    else
        QTest::keyClick(keyTarget(), Qt::Key(input.key), input.modifiers);
}

// A control's design place and pixel size, as the window laid it out at 100 %.
struct ControlAt100 {
    // Owned by its window, so the snapshot may be used only while that window lives.
    QWidget* control;
    QRect place;
    // Qt reports -1 here for a font whose size was set in points; such a control has no pixel size
    // to scale.
    int pixelSize;
};

// Has to be called at 100 %, because the later comparisons multiply these numbers by the zoom.
// Only direct children are taken: their geometry is relative to the window, while inner parts such
// as viewports are placed by their own control.
std::vector<ControlAt100> controlsOf(QWidget& window)
{
    std::vector<ControlAt100> controls;
    for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        controls.push_back({control, control->geometry(), control->font().pixelSize()});
    return controls;
}

// Measures the frame with its title bar and borders, which is larger than size() where the
// platform draws them, against the screen without its task bar.
bool wholyOnScreen(const QWidget& window)
{
    return window.screen()->availableGeometry().contains(window.frameGeometry());
}

} // namespace

class ZoomTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after every data row, also after one that failed and returned early, so no row starts
    // from the zoom of the one before.
    void cleanup() { resetZoom(); }

    void keysAndWheelSizeEveryWindow_data();
    void keysAndWheelSizeEveryWindow();
    void everyControlGrowsInProportionAndComesBackExactly();
    void aStepThatDoesNotFitTheScreenIsNotTaken();
    void theZoomIsKeptAcrossStartsAndNotInTheDocument();
    void aKeptZoomTooLargeForTheScreenStartsAtTheLargestThatFits();
    void thePictureIsDrawnForTheScaleShownAfterEveryStep();
    void thePictureBegunAtStartIsTakenOnlyAtItsScale_data();
    void thePictureBegunAtStartIsTakenOnlyAtItsScale();
    void aPictureGoneWhileItsPictureIsMadeLeavesTheProgramWhole_data();
    void aPictureGoneWhileItsPictureIsMadeLeavesTheProgramWhole();
    void theWholeWindowIsPulledOntoTheScreenAtStart_data();
    void theWholeWindowIsPulledOntoTheScreenAtStart();
};

// Crosses the same input sequences with each place the focus can be, as a chord may be swallowed
// by one control and not by another. The expected percents follow the steps 80, 90, 100, 110, 125,
// 150.
void ZoomTest::keysAndWheelSizeEveryWindow_data()
{
    QTest::addColumn<QString>("focus"); // list, reading keys, text, find field, find hits, find option, about
    QTest::addColumn<QString>("inputs");
    QTest::addColumn<int>("percent");

    const QStringList everyFocus{"list", "reading keys", "text", "find field", "find hits", "find option", "about"};
    for (const QString& focus : everyFocus) {
        const QByteArray at = " from " + focus.toUtf8();
        QTest::newRow("Ctrl++" + at) << focus << "Ctrl++" << 110;
        QTest::newRow("Ctrl+= twice" + at) << focus << "Ctrl+= Ctrl+=" << 125;
        QTest::newRow("Ctrl+keypad + thrice" + at) << focus << "Ctrl+Pad+ Ctrl+Pad+ Ctrl+Pad+" << 150;
        QTest::newRow("Ctrl+-" + at) << focus << "Ctrl+-" << 90;
        // Goes from 100 to 90 to 80; the third key finds no smaller step and must change nothing.
        QTest::newRow("Ctrl+keypad - twice, then no smaller" + at) << focus << "Ctrl+Pad- Ctrl+Pad- Ctrl+-" << 80;
        QTest::newRow("Ctrl+0 back to 100" + at) << focus << "Ctrl++ Ctrl++ Ctrl+0" << 100;
        QTest::newRow("Ctrl+keypad 0 back to 100 from below" + at) << focus << "Ctrl+- Ctrl+Pad0" << 100;
        QTest::newRow("Ctrl+wheel up one notch" + at) << focus << "Ctrl+Wheel+120" << 110;
        QTest::newRow("Ctrl+wheel down one notch" + at) << focus << "Ctrl+Wheel-120" << 90;
        // 40 + 40 = 80 stays below the 120 of a whole notch.
        QTest::newRow("fine wheel: two thirds is nothing yet" + at) << focus << "Ctrl+Wheel+40 Ctrl+Wheel+40" << 100;
        QTest::newRow("fine wheel: three thirds make a step" + at)
            << focus << "Ctrl+Wheel+40 Ctrl+Wheel+40 Ctrl+Wheel+40" << 110;
        // The gathered 80 is dropped when the direction turns, so three times -40 makes a full
        // -120 and one step down to 90. Were it kept, the sum would be 80 - 120 = -40 and the zoom
        // would stay at 100.
        QTest::newRow("fine wheel: turning back drops the gathered part" + at)
            << focus << "Ctrl+Wheel+40 Ctrl+Wheel+40 Ctrl+Wheel-40 Ctrl+Wheel-40 Ctrl+Wheel-40" << 90;
        // 360 / 120 = 3 steps from one event: 110, 125, 150.
        QTest::newRow("three notches at once are three steps" + at) << focus << "Ctrl+Wheel+360" << 150;
        if (focus == "about")
            continue; // there any other key closes the window, as it should
        QTest::newRow("= without Ctrl is no zoom" + at) << focus << "=" << 100;
        QTest::newRow("Alt with Ctrl is no zoom" + at) << focus << "Alt+Ctrl+=" << 100;
    }
    QTest::newRow("the wheel without Ctrl scrolls, no zoom") << "text"
                                                             << "Wheel-120" << 100;
}

// Brings up the window the row names, gives the inputs there and checks both that window and the
// viewer, since a zoom asked for in one window has to size the other too.
void ZoomTest::keysAndWheelSizeEveryWindow()
{
    QFETCH(QString, focus);
    QFETCH(QString, inputs);
    QFETCH(int, percent);

    ViewerFixture viewer(threeTopics());
    Form1& form = viewer.form();
    // Return leaves the list for the reading view. The row "reading keys" keeps the focus where
    // that puts it, and "text" moves it on to the text box.
    if (focus == "reading keys" || focus == "text") {
        viewer.type(Qt::Key_Return);
        if (focus == "text")
            form.Text1->setFocus();
    }
    QWidget* window = &form;
    QSize design = ViewerDesign;
    if (focus.startsWith("find")) {
        viewer.type(Qt::Key_F, Qt::ControlModifier);
        FindWindow* find = form.findWindow();
        // Keys go to the active window, so without this wait the first input could still land in
        // the viewer.
        QVERIFY(find && QTest::qWaitForWindowActive(find));
        if (focus == "find hits")
            find->Hits->setFocus();
        else if (focus == "find option")
            find->KanaAlike->setFocus();
        window = find;
        design = FindDesign;
    } else if (focus == "about") {
        viewer.type(Qt::Key_F1);
        QVERIFY(form.aboutWindow() && QTest::qWaitForWindowActive(form.aboutWindow()));
        window = form.aboutWindow();
        design = AboutDesign;
    }
    const QWidget* focusedBefore = QApplication::focusWidget();

    for (const QString& name : inputs.split(' '))
        give(name);

    // The divisor is a floating-point number on purpose: 110 / 100 in integers would be 1.
    const qreal factor = percent / 100.0;
    QCOMPARE(window::Zoom::instance().percent(), percent);
    QCOMPARE(form.size(), window::zoomedSize(ViewerDesign, factor));
    QCOMPARE(window->size(), window::zoomedSize(design, factor));
    QVERIFY(wholyOnScreen(form));
    QVERIFY(wholyOnScreen(*window));
    // The keys of the design keep their meaning: the zoom neither moved the focus nor opened or
    // closed anything.
    QCOMPARE(QApplication::focusWidget(), focusedBefore);
    QVERIFY(form.isVisible() && window->isVisible());
}

// Climbs through the steps and compares each control with its 100 % snapshot times the factor, not
// with the step before, so a rounding error that adds up from step to step would show.
void ZoomTest::everyControlGrowsInProportionAndComesBackExactly()
{
    ViewerFixture viewer(threeTopics());
    Form1& form = viewer.form();
    const std::vector<ControlAt100> at100 = controlsOf(form);

    for (const int percent : {110, 125, 150, 175}) {
        // Presses until the zoom gets there, one key for each step from 100. A percent in the list
        // must be a real step that the screen has room for, as nothing else ends the loop.
        while (window::Zoom::instance().percent() < percent)
            viewer.type(Qt::Key_Equal, Qt::ControlModifier);
        const qreal factor = percent / 100.0;
        for (const ControlAt100& control : at100) {
            const QRect zoomed = window::zoomedRect(control.place, factor);
            const QByteArray which
                = control.control->metaObject()->className() + QByteArray(" at ") + QByteArray::number(percent);
            // The list is compared apart because its height is cut to whole rows and so is not
            // simply the design height times the factor.
            if (control.control == form.List1) {
                // The list fills the design's 167 pixels times the zoom with whole rows of its font.
                const int room = qRound(ListRoom * factor);
                // One pixel is added to the font height for each row.
                const int row = form.List1->fontMetrics().height() + 1;
                QCOMPARE(form.List1->geometry().topLeft(), zoomed.topLeft());
                QCOMPARE(form.List1->width(), zoomed.width());
                // Not taller than the room, and less than one row left over. At 125 % the room is
                // qRound(208.75) = 209; with rows of 16 pixels, 13 rows give 208, which lies above
                // 209 - 16 = 193.
                QVERIFY2(form.List1->height() <= room && form.List1->height() > room - row, which);
            } else {
                QVERIFY2(control.control->geometry() == zoomed, which);
            }
            if (control.pixelSize > 0)
                QVERIFY2(control.control->font().pixelSize() == qRound(control.pixelSize * factor), which);
        }
    }
    // Back at 100 % each number has to match exactly, which fails if sizes are scaled from the
    // zoomed ones and their rounding is carried along.
    viewer.type(Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(form.size(), ViewerDesign);
    for (const ControlAt100& control : at100) {
        QCOMPARE(control.control->geometry(), control.place);
        QCOMPARE(control.control->font().pixelSize(), control.pixelSize);
    }
}

// The largest step at which the viewer fits the screen's work area: 175 % on the offscreen
// platform's 800 pixels (not 200 %), 250 % on a 1280 x 1024 screen under Wine.
static int largestStepThatFits(const QRect& area)
{
    // The smallest step is the answer even where no step fits.
    int largest = window::ZoomSteps.front();
    // The last step that fits wins, which is the largest because the steps ascend. On 800 pixels,
    // 432 * 1.75 = 756 fits and 432 * 2 = 864 does not.
    for (const int percent : window::ZoomSteps) {
        const QSize size = window::zoomedSize(ViewerDesign, percent / 100.0);
        if (size.width() <= area.width() && size.height() <= area.height())
            largest = percent;
    }
    return largest;
}

void ZoomTest::aStepThatDoesNotFitTheScreenIsNotTaken()
{
    ViewerFixture viewer(threeTopics());
    Form1& form = viewer.form();
    const QRect area = form.screen()->availableGeometry();
    const int fits = largestStepThatFits(area);
    // With room for the last step there is no step to refuse.
    if (fits == window::ZoomSteps.back())
        QSKIP("this screen holds the viewer at every step");
    const QSize size = window::zoomedSize(ViewerDesign, fits / 100.0);
    const QPoint corner = form.pos();
    // More presses than steps up to the limit: from 100 to 175 takes four, and the other eight
    // must leave the zoom where it is.
    for (int press = 0; press < 12; ++press)
        viewer.type(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    QCOMPARE(window::Zoom::instance().percent(), fits);
    QCOMPARE(form.size(), size);
    // The corner gave way only as far as the larger window needed to stay on the screen.
    QVERIFY(wholyOnScreen(form));
    // QRect::right() is the last pixel inside, hence the + 1. On an area 800 wide starting at 0, a
    // corner at x = 100 with a window 756 wide moves to 800 - 756 = 44. The minimum keeps a corner
    // that already leaves enough room.
    QCOMPARE(form.pos(),
        QPoint(std::min(corner.x(), area.right() + 1 - size.width()),
            std::min(corner.y(), area.bottom() + 1 - size.height())));
    // Kept once the steps pause.
    QTRY_COMPARE(window::ReaderSettings::zoomPercent(), fits);
}

void ZoomTest::theZoomIsKeptAcrossStartsAndNotInTheDocument()
{
    {
        // The block destroys this viewer before the settings are read, as ending the program
        // would. Two steps lead from 100 to 125.
        ViewerFixture viewer(threeTopics());
        viewer.type(Qt::Key_Equal, Qt::ControlModifier);
        viewer.type(Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(viewer.form().pos(), QPoint(100, 80));
        viewer.type(Qt::Key_Escape);
        // The corner stayed: the position lines are written as they were, and nothing else changed.
        QCOMPARE(viewer.folder().read(), threeTopics());
    }
    const QString settingsFile
        = QSettings(QSettings::IniFormat, QSettings::UserScope, "Pallaview", "pallaview").fileName();
    QFile kept(settingsFile);
    QVERIFY2(kept.open(QIODevice::ReadOnly), qPrintable(settingsFile));
    // Reads the raw file and not the settings class, so the value is known to be on disk. A save
    // still waiting for the steps to pause must have been written by the time the viewer closed.
    QVERIFY(kept.readAll().contains("zoom=125"));

    window::Zoom::instance().startFromSettings(); // as a new start of the program
    ViewerFixture again(threeTopics());
    QCOMPARE(again.form().size(), window::zoomedSize(ViewerDesign, 1.25));
    // 29 pixels at 100 % become qRound(36.25) = 36.
    QCOMPARE(again.form().Label1[3]->font().pixelSize(), qRound(29 * 1.25));
    again.type(Qt::Key_F1);
    QCOMPARE(again.form().aboutWindow()->size(), window::zoomedSize(AboutDesign, 1.25));

    // A move at this zoom is saved in the same twips as at 100 %.
    again.form().aboutWindow()->close();
    // 200 and 100 pixels at 15 twips each are 3000 and 1500. The zoom must not enter into it:
    // divided by 1.25, the first would be 2400.
    again.form().move(200, 100);
    again.form().close();
    QCOMPARE(again.folder().read(), threeTopicsSavedAt(" 3000", " 1500"));
}

void ZoomTest::aKeptZoomTooLargeForTheScreenStartsAtTheLargestThatFits()
{
    // Stored directly, as if chosen on a larger screen, because the keys cannot reach a step that
    // this screen refuses.
    window::ReaderSettings::setZoomPercent(300);
    window::Zoom::instance().startFromSettings();
    ViewerFixture viewer(threeTopics());
    const int fits = largestStepThatFits(viewer.form().screen()->availableGeometry());
    if (fits == window::ZoomSteps.back())
        QSKIP("this screen holds the viewer at every step");
    // The zoom in use and the stored one differ from here on: the start takes a smaller step but
    // must not save it over the 300.
    QCOMPARE(window::Zoom::instance().percent(), fits);
    QCOMPARE(viewer.form().size(), window::zoomedSize(ViewerDesign, fits / 100.0));
    QVERIFY(wholyOnScreen(viewer.form()));
    // The reader's choice stays for a larger screen.
    QCOMPARE(window::ReaderSettings::zoomPercent(), 300);
}

// The background is the picture made for the screen's scale times the zoom: at once when the
// viewer starts at a kept zoom, and after steps, however fast they come, once they pause.
void ZoomTest::thePictureIsDrawnForTheScaleShownAfterEveryStep()
{
    window::ReaderSettings::setZoomPercent(150);
    window::Zoom::instance().startFromSettings();
    ViewerFixture viewer(threeTopics());
    window::Picture& picture = *viewer.form().Image1;
    const auto exact = [&picture] {
        const qreal scale = picture.devicePixelRatioF() * window::Zoom::factor();
        return window::imageForScale(QString::fromLatin1(assets::ViewerBackground), scale)
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto shown = [&picture] { return picture.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    QCOMPARE(shown(), exact());

    // Steps faster than the pictures are made: each is drawn at its size straight away.
    using window::ZoomCommand;
    for (const ZoomCommand command : {ZoomCommand::In, ZoomCommand::Out, ZoomCommand::Out, ZoomCommand::Out}) {
        QVERIFY(window::Zoom::instance().step(command));
        QCOMPARE(shown().size(), exact().size());
    }
    QCOMPARE(window::Zoom::instance().percent(), 110);
    QTRY_COMPARE(shown(), exact());

    viewer.type(Qt::Key_0, Qt::ControlModifier);
    QTRY_COMPARE(shown(), exact());
}

void ZoomTest::thePictureBegunAtStartIsTakenOnlyAtItsScale_data()
{
    QTest::addColumn<int>("begunAt");
    QTest::addColumn<int>("shownAt");
    QTest::newRow("begun and shown at 150 %") << 150 << 150;
    QTest::newRow("begun at 150 %, shown at 125 %") << 150 << 125;
    QTest::newRow("begun and shown at 100 %") << 100 << 100;
}

// The start begins the viewer's background before the window exists; the window shows the picture
// for its own scale whether or not the zoom changed in between.
void ZoomTest::thePictureBegunAtStartIsTakenOnlyAtItsScale()
{
    QFETCH(int, begunAt);
    QFETCH(int, shownAt);
    const QString path = QString::fromLatin1(assets::ViewerBackground);
    window::ReaderSettings::setZoomPercent(begunAt);
    window::Zoom::instance().startFromSettings();
    window::beginPictureForFirstWindow(path);
    window::ReaderSettings::setZoomPercent(shownAt);
    window::Zoom::instance().startFromSettings();

    window::Picture picture(nullptr, path);
    const QImage exact = window::imageForScale(path, picture.devicePixelRatioF() * shownAt / 100.0);
    picture.resize(exact.size() / picture.devicePixelRatioF());
    QCOMPARE(
        picture.grab().toImage().convertToFormat(QImage::Format_RGB32), exact.convertToFormat(QImage::Format_RGB32));
}

void ZoomTest::aPictureGoneWhileItsPictureIsMadeLeavesTheProgramWhole_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("percent");
    const struct {
        const char* name;
        const char* path;
        int percent;
    } rows[] = {
        {"viewer at 150 %", assets::ViewerBackground, 150},
        {"About at 100 %", assets::AboutBackground, 100},
        {"About at 175 %", assets::AboutBackground, 175},
        {"find at 250 %", assets::FindBackground, 250},
    };
    for (const auto& row : rows)
        QTest::newRow(row.name) << QString::fromLatin1(row.path) << row.percent;
}

// A picture control gone at once, while what it shows is still being made on another thread:
// nothing reaches it once it is gone, the making threads end (the pool's wait ends them) and the
// program goes on, and the next control of that picture shows the exact one. In the Windows build
// the end of such a thread is where a thread of the wrong kind takes the program down.
void ZoomTest::aPictureGoneWhileItsPictureIsMadeLeavesTheProgramWhole()
{
    QFETCH(QString, path);
    QFETCH(int, percent);
    window::ReaderSettings::setZoomPercent(percent);
    window::Zoom::instance().startFromSettings();
    delete new window::Picture(nullptr, path);
    QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    window::Picture next(nullptr, path);
    const QImage exact = window::imageForScale(path, next.devicePixelRatioF() * percent / 100.0);
    next.resize(exact.size() / next.devicePixelRatioF());
    QTRY_COMPARE(
        next.grab().toImage().convertToFormat(QImage::Format_RGB32), exact.convertToFormat(QImage::Format_RGB32));
}

void ZoomTest::theWholeWindowIsPulledOntoTheScreenAtStart_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<QPoint>("asked"); // in pixels; 15 twips each
    QTest::addColumn<QPoint>("expected"); // -1: against the screen's right or bottom edge
    // Corners 200 pixels inside the screen's right or bottom edge, which the window passes.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Only 200 pixels remain to the edge, fewer than the viewer's width or height at 100 %. On an
    // area 800 wide from 0 the corner is at 600 and the window would reach to 1032.
    const int nearRight = area.right() + 1 - 200;
    const int nearBottom = area.bottom() + 1 - 200;
    QTest::newRow("100 %, corner on the screen, window off its right")
        << 100 << QPoint(nearRight, 80) << QPoint(-1, 80);
    QTest::newRow("150 %, corner on the screen, window off its bottom")
        << 150 << QPoint(100, nearBottom) << QPoint(100, -1);
    QTest::newRow("150 %, off both") << 150 << QPoint(nearRight, nearBottom) << QPoint(-1, -1);
    QTest::newRow("150 %, wholly on the screen stays") << 150 << QPoint(100, 80) << QPoint(100, 80);
    // Expects the corner at 0, 0, so this row counts on a work area that begins there.
    QTest::newRow("150 %, corner above and left of the screen") << 150 << QPoint(-50, -20) << QPoint(0, 0);
}

// The zoom comes from the settings and the corner from the document, so both must be in place
// before the fixture opens the window.
void ZoomTest::theWholeWindowIsPulledOntoTheScreenAtStart()
{
    QFETCH(int, percent);
    QFETCH(QPoint, asked);
    QFETCH(QPoint, expected);
    window::ReaderSettings::setZoomPercent(percent);
    window::Zoom::instance().startFromSettings();
    // Writes numbers as the document's position lines hold them, with a blank where a minus sign
    // would stand: 100 gives " 1500" and -50 gives "-750".
    const auto twips = [](int pixels) { return (pixels < 0 ? "" : " ") + QByteArray::number(pixels * 15); };
    ViewerFixture viewer(threeTopicsSavedAt(twips(asked.x()), twips(asked.y())));
    const QRect area = viewer.form().screen()->availableGeometry();
    const QSize size = window::zoomedSize(ViewerDesign, percent / 100.0);
    QCOMPARE(viewer.form().size(), size);
    // A -1 is replaced by the corner that puts the window flush with that edge: at 100 % on an
    // area 800 wide from 0, x is 800 - 432 = 368.
    QCOMPARE(viewer.form().pos(),
        QPoint(expected.x() < 0 ? area.right() + 1 - size.width() : expected.x(),
            expected.y() < 0 ? area.bottom() + 1 - size.height() : expected.y()));
    QVERIFY(wholyOnScreen(viewer.form()));
}

// The include after this line brings in the meta-object code that a Q_OBJECT class declared in a
// .cpp file needs to link.
PALLAVIEW_GUI_TEST_MAIN(ZoomTest)
#include "ZoomTest.moc"
