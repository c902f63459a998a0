/*
 * Tests the window layer's controls and helpers by themselves, without the viewer's form.
 * Table-driven tests cover key codes, the conversion of twips to pixels and bulk list writes; the
 * others build a control, feed it input or text, and compare signals, counters or contents.
 * RecordingWindow serves as parent where it matters whether an event stays in the control or
 * passes on to the window. Input sent to a window handle goes through Qt's focus and hit testing,
 * while input sent to a widget reaches that widget directly.
 */
#include "GuiTestSupport.h"

#include "window/KeyCodes.h"
#include "window/Label.h"
#include "window/ListBox.h"
#include "window/Program.h"
#include "window/ScrollBar.h"
#include "window/TextBox.h"
#include "window/Twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

namespace {

// A plain window that records what reaches it.
class RecordingWindow : public QWidget {
public:
    // Both counters start at zero with each window. The handlers below leave the event accepted,
    // so it counts as consumed here.
    int keysReceived = 0;
    int pressesReceived = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keysReceived; }
    void mousePressEvent(QMouseEvent*) override { ++pressesReceived; }
};

// 60 times 5 characters make 300 without a line break, far too many for one line of the narrow
// box, so a single paragraph takes up several visual lines.
std::u16string longWrappingLine()
{
    std::u16string line;
    for (int i = 0; i < 60; ++i)
        line += u"word ";
    return line;
}

} // namespace

class WindowLayerTest : public QObject {
    Q_OBJECT
private slots:
    void keyCodes_data();
    void keyCodes();
    void placeablePixels_data();
    void placeablePixels();
    void labelClicksOnLeftAndRightRelease();
    void disabledLabelPassesPressToWindow();
    void listWritesEntriesExactly();
    void listWritesAllEntriesInOneStep_data();
    void listWritesAllEntriesInOneStep();
    void textBoxGivesBackExactText();
    void textBoxScrollsByVisualLinesAndStopsAtEnds();
    void autoRepeatReleasesAreDropped();
    void keysGivenToAControlNeverReachTheWindow();
    void scrollBarChangeFiresInsideTheWrite();
    void programsStartedHoldNoEndOfTheSignalRelay();
};

void WindowLayerTest::keyCodes_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("expected");
    QTest::newRow("Return") << int(Qt::Key_Return) << 0 << 13;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 13;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << 27;
    QTest::newRow("Space") << int(Qt::Key_Space) << 0 << 32;
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 0 << 33;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 0 << 34;
    QTest::newRow("Left") << int(Qt::Key_Left) << 0 << 37;
    QTest::newRow("Up") << int(Qt::Key_Up) << 0 << 38;
    QTest::newRow("Right") << int(Qt::Key_Right) << 0 << 39;
    QTest::newRow("Down") << int(Qt::Key_Down) << 0 << 40;
    QTest::newRow("Shift+Left ignores Shift") << int(Qt::Key_Left) << int(Qt::ShiftModifier) << 37;
    QTest::newRow("Ctrl+Right ignores Ctrl") << int(Qt::Key_Right) << int(Qt::ControlModifier) << 39;
    // The keypad modifier decides the code of a digit: Key_4 gives 100 with it and 52 without.
    // With NumLock off, Qt reports the same key as Key_Left, which gives 37 whether or not it
    // comes from the keypad.
    QTest::newRow("keypad 4, NumLock on") << int(Qt::Key_4) << int(Qt::KeypadModifier) << 100;
    QTest::newRow("keypad 6, NumLock on") << int(Qt::Key_6) << int(Qt::KeypadModifier) << 102;
    QTest::newRow("keypad 4, NumLock off") << int(Qt::Key_Left) << int(Qt::KeypadModifier) << 37;
    QTest::newRow("keypad 6, NumLock off") << int(Qt::Key_Right) << int(Qt::KeypadModifier) << 39;
    QTest::newRow("digit 4 above the letters") << int(Qt::Key_4) << 0 << 52;
    QTest::newRow("F1") << int(Qt::Key_F1) << 0 << 112;
    QTest::newRow("Shift+F1") << int(Qt::Key_F1) << int(Qt::ShiftModifier) << 112;
}

void WindowLayerTest::keyCodes()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, expected);
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(window::virtualKeyCode(event), expected);
}

void WindowLayerTest::placeablePixels_data()
{
    QTest::addColumn<double>("twips");
    QTest::addColumn<int>("pixels"); // -99999: refused
    // A pixel is 15 twips, so 1200 / 15 = 80.
    QTest::newRow("1200") << 1200.0 << 80;
    QTest::newRow("-150") << -150.0 << -10;
    // 1208 / 15 is about 80.53, which goes up to 81; cutting off the fraction would give 80.
    QTest::newRow("not a whole pixel rounds") << 1208.0 << 81;
    QTest::newRow("largest X11 coordinate") << 32767.0 * 15 << 32767;
    // 32768 * 15 = 491520 twips, a single pixel past the last accepted position.
    QTest::newRow("one pixel beyond X11") << 32768.0 * 15 << -99999;
    QTest::newRow("far beyond") << 1e30 << -99999;
    QTest::newRow("far left") << -1e9 << -99999;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << -99999;
    // Every ordered comparison with NaN is false, so a range check written as "too small or too
    // large" would let it through; this row guards against that.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << -99999;
}

void WindowLayerTest::placeablePixels()
{
    QFETCH(double, twips);
    QFETCH(int, pixels);
    const std::optional<int> placed = window::placeablePixels(twips);
    QCOMPARE(placed.value_or(-99999), pixels);
}

void WindowLayerTest::labelClicksOnLeftAndRightRelease()
{
    RecordingWindow parent;
    // The parent owns the label. Index 5 must come back as the first argument of each signal.
    auto* label = new window::Label(&parent, 5);
    label->setGeometry(10, 10, 60, 20);
    QStringList events;
    connect(label, &window::Label::mouseDown, this,
        [&](int index, int button) { events << QString("down %1 %2").arg(index).arg(button); });
    connect(label, &window::Label::mouseUp, this,
        [&](int index, int button) { events << QString("up %1 %2").arg(index).arg(button); });
    connect(label, &window::Label::clicked, this, [&](int index) { events << QString("click %1").arg(index); });
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));

    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(label, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseClick(label, Qt::MiddleButton, {}, QPoint(5, 5));
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(200, 200)); // released elsewhere: no click

    // Buttons are reported as 1 for left, 2 for right and 4 for middle. A click follows the up
    // signal, and the middle button gives down and up without one. The last pair is the press
    // released outside the label, where the up still arrives.
    const QStringList expected{
        "down 5 1", "up 5 1", "click 5", "down 5 2", "up 5 2", "click 5", "down 5 4", "up 5 4", "down 5 1", "up 5 1"};
    QCOMPARE(events, expected);
    // An enabled label keeps its presses, so none reach the parent.
    QCOMPARE(parent.pressesReceived, 0);
}

void WindowLayerTest::disabledLabelPassesPressToWindow()
{
    RecordingWindow parent;
    parent.resize(200, 100);
    auto* label = new window::Label(&parent, 0);
    label->setGeometry(10, 10, 60, 20);
    QSignalSpy downs(label, &window::Label::mouseDown);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));

    label->setEnabled(false);
    // Sent to the window, not the label, so that Qt chooses the receiver. Point (20, 20) lies
    // inside the label, which starts at (10, 10) and measures 60 by 20.
    QTest::mousePress(parent.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(parent.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(downs.count(), 0);
    QCOMPARE(parent.pressesReceived, 1);

    label->setEnabled(true);
    QTest::mousePress(parent.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(parent.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(downs.count(), 1);
    // Still 1 from the disabled phase: the enabled label has taken the second press itself.
    QCOMPARE(parent.pressesReceived, 1);
}

void WindowLayerTest::listWritesEntriesExactly()
{
    window::ListBox list(nullptr);
    // 0xDC80 + 0xFF is 0xDD7F, a low surrogate with no high one before it. That is not valid
    // UTF-16, so a round trip through a strict conversion would lose it.
    const std::u16string undecodable{u'■', u'A', char16_t(0xDC80 + 0xFF)};
    // An index below the count replaces that entry, an index equal to the count appends, and a
    // larger one is refused, because it would leave a gap.
    QVERIFY(list.writeEntry(0, u"■first"));
    QVERIFY(list.writeEntry(1, undecodable));
    QVERIFY(!list.writeEntry(3, u"beyond the count"));
    QVERIFY(list.writeEntry(0, u"■replaced"));
    QCOMPARE(list.entryCount(), 2);

    // Writing entries selects nothing; -1 stands for no selection, and the selected text is then
    // empty.
    QCOMPARE(list.selectedIndex(), -1);
    QVERIFY(list.selectedEntryText().empty());
    list.setSelectedIndex(1);
    QCOMPARE(list.selectedIndex(), 1);
    QVERIFY(list.selectedEntryText() == undecodable);
    list.setSelectedIndex(0);
    QVERIFY(list.selectedEntryText() == u"■replaced");
    list.setSelectedIndex(-1);
    QCOMPARE(list.selectedIndex(), -1);
}

using Entries = std::vector<std::u16string>;

void WindowLayerTest::listWritesAllEntriesInOneStep_data()
{
    QTest::addColumn<Entries>("before");
    QTest::addColumn<Entries>("written");
    QTest::addColumn<Entries>("after");
    const Entries three{u"■one", u"■two", u"■three"};
    QTest::newRow("empty list takes every entry") << Entries{} << three << three;
    // Three entries written over four replace rows 0 to 2 and leave row 3, so the count stays 4.
    QTest::newRow("longer list keeps its surplus")
        << Entries{u"old 0", u"old 1", u"old 2", u"old 3"} << three << Entries{u"■one", u"■two", u"■three", u"old 3"};
    QTest::newRow("shorter list is replaced, then extended") << Entries{u"old 0"} << three << three;
    QTest::newRow("nothing written changes nothing") << three << Entries{} << three;
}

// The shown rows and their texts must match the entries at once, as after one write per entry.
void WindowLayerTest::listWritesAllEntriesInOneStep()
{
    QFETCH(Entries, before);
    QFETCH(Entries, written);
    QFETCH(Entries, after);
    QWidget parent;
    auto* list = new window::ListBox(&parent);
    list->resize(200, 100);
    // Ascending order matters, since writeEntry() refuses an index beyond the current count.
    for (size_t k = 0; k < before.size(); ++k)
        QVERIFY(list->writeEntry(static_cast<int>(k), before[k]));
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // Selected before the write, to show that the write keeps it. On an empty list there is no
    // entry 0 to select, so the index stays -1 even after entries arrive.
    list->setSelectedIndex(0);
    list->writeEntries(written);
    QCOMPARE(list->entryCount(), static_cast<int>(after.size()));
    list->entryRect(0); // anything that looks at the rows sees the new ones
    // The row count is read from the model as well as from entryCount(), so the list's own entries
    // and the rows Qt displays cannot drift apart unnoticed.
    QCOMPARE(list->model()->rowCount(), static_cast<int>(after.size()));
    for (size_t k = 0; k < after.size(); ++k) {
        const QModelIndex row = list->model()->index(static_cast<int>(k), 0);
        QCOMPARE(list->model()->data(row).toString(), QString::fromStdU16String(after[k]));
    }
    QCOMPARE(list->selectedIndex(), before.empty() ? -1 : 0); // writing never changes the selection
}

void WindowLayerTest::textBoxGivesBackExactText()
{
    window::TextBox box(nullptr);
    // Mixes CRLF, lone CR and lone LF, because an editor that normalises line ends would return
    // something different.
    const std::u16string lines = u"first\r\n\r\nthird\rlone CR\nlone LF\r\n";
    box.setText(lines);
    QVERIFY(box.text() == lines);

    std::u16string large(3'000'000, u'x');
    // A lone surrogate and a line break inside three million characters. The replacement swaps two
    // characters for two, so the length does not change.
    large[1] = char16_t(0xDC81);
    large.replace(1000, 2, u"\r\n");
    box.setText(large);
    QVERIFY(box.text() == large);

    QVERIFY(!box.setFontPoints(0.5f));
    QVERIFY(!box.setFontPoints(201.0f));
    QVERIFY(box.setFontPoints(12.0f));
    QCOMPARE(box.fontPoints(), 12.0f);
}

void WindowLayerTest::textBoxScrollsByVisualLinesAndStopsAtEnds()
{
    window::TextBox box(nullptr);
    // The width makes the first paragraph wrap and the height is too small for all the lines, so
    // there is something to scroll.
    box.resize(273, 166);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    std::u16string text = longWrappingLine() + u"\r\n";
    for (int i = 0; i < 30; ++i)
        text += u"short line\r\n";
    box.setText(text);

    QCOMPARE(box.firstVisibleLine(), 0);
    QVERIFY(!box.scrollLines(-1)); // already at the first line
    QVERIFY(box.scrollLines(1));
    QCOMPARE(box.firstVisibleLine(), 1); // one visual line inside the wrapped first paragraph
    // A request beyond the end is cut short and still returns true, because the view moved. False
    // means that it could not move at all, as at either end.
    QVERIFY(box.scrollLines(1000));
    const int last = box.firstVisibleLine();
    QVERIFY(last > 30);
    QVERIFY(!box.scrollLines(1)); // stops by itself at the last line
    QCOMPARE(box.firstVisibleLine(), last);

    // Set while the box is scrolled to its end, so the zero below cannot be left over from the
    // earlier position.
    box.setText(u"new text\r\n");
    QCOMPARE(box.firstVisibleLine(), 0); // new text shows from its first line
}

void WindowLayerTest::autoRepeatReleasesAreDropped()
{
    window::ListBox list(nullptr);
    QList<int> ups;
    list.keyHandlers().setKeyUp([&](int key) {
        ups << key;
        return true;
    });
    // The last argument marks the event as auto-repeat. Otherwise the two events are identical, so
    // the flag alone makes the difference.
    QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QKeyEvent realRelease(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QString(), false);
    QApplication::sendEvent(&list, &repeatRelease);
    QApplication::sendEvent(&list, &repeatRelease);
    QApplication::sendEvent(&list, &realRelease);
    // Three releases were sent and one is reported, with the code 13 of Return.
    QCOMPARE(ups, QList<int>{13});
}

void WindowLayerTest::keysGivenToAControlNeverReachTheWindow()
{
    RecordingWindow parent;
    parent.resize(300, 300);
    auto* list = new window::ListBox(&parent);
    auto* text = new window::TextBox(&parent);
    auto* bar = new window::ScrollBar(&parent);
    list->writeEntry(0, u"one");
    parent.show();
    QVERIFY(QTest::qWaitForWindowActive(&parent));

    // Qt passes a key that a control ignores on to its parent, so each control has to accept even
    // keys it has no use for. Nine key clicks in all must leave the window's counter at zero.
    for (QWidget* control : std::initializer_list<QWidget*>{list, text, bar}) {
        control->setFocus();
        QTest::keyClick(parent.windowHandle(), Qt::Key_A);
        QTest::keyClick(parent.windowHandle(), Qt::Key_Escape);
        QTest::keyClick(parent.windowHandle(), Qt::Key_F1);
    }
    QCOMPARE(parent.keysReceived, 0);

    parent.setFocus(); // no control holds the focus
    // The counter-check: the window does count a key when it holds the focus itself, so the zero
    // above is not due to lost events.
    QTest::keyClick(parent.windowHandle(), Qt::Key_A);
    QCOMPARE(parent.keysReceived, 1);
}

void WindowLayerTest::scrollBarChangeFiresInsideTheWrite()
{
    window::ScrollBar bar(nullptr);
    QCOMPARE(bar.maximum(), 32767);
    int seenInsideWrite = -1;
    // Connected directly within one thread, the handler runs during setValue(), so the new value
    // is already recorded when the call returns.
    connect(&bar, &QScrollBar::valueChanged, this, [&](int value) { seenInsideWrite = value; });
    bar.setValue(7);
    QCOMPARE(seenInsideWrite, 7);
    // Back to the marker, so that a second signal carrying the same 7 would be noticed.
    seenInsideWrite = -1;
    bar.setValue(7);
    QCOMPARE(seenInsideWrite, -1); // an equal write raises nothing
}

// The About link starts a browser: it must not keep the relay of the termination signals open.
void WindowLayerTest::programsStartedHoldNoEndOfTheSignalRelay()
{
#ifdef Q_OS_WIN
    QSKIP("Windows ends a program through its session and console, not through a signal relay");
#endif
    // Has to come before the child starts, since a child can inherit only descriptors that are
    // already open.
    window::Program::closeWindowsOnTermination();
    QProcess child;
    // The shell replaces $$ with its own process number and so lists the descriptors it received
    // at its start.
    child.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("ls -l /proc/$$/fd")});
    QVERIFY(child.waitForFinished(10000));
    const QByteArray descriptors = child.readAllStandardOutput();
    QVERIFY(descriptors.contains(" 1 -> ")); // the listing itself worked: standard output is there
    // A socket shows up in the listing as "socket:" and a number. QProcess connects the child's
    // standard streams through pipes, which do not match.
    QVERIFY2(!descriptors.contains("socket:"), descriptors.constData());
}

PALLAVIEW_GUI_TEST_MAIN(WindowLayerTest)
#include "WindowLayerTest.moc"
