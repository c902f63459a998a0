/*
 * Drives the whole viewer as a user would, with keys, mouse buttons and the wheel, and checks what
 * it shows, where the focus is and what it writes to its help file. A test builds a ViewerFixture
 * on help text of its own, brings the viewer into the contents or a topic, acts, then reads back
 * such things as the title, the selection and the first visible line. The scroll value and the
 * text's position are checked separately because they can part. Several tests open the About
 * window too, to see which window has the keyboard and when the program ends.
 */
#include "ViewerFixture.h"

#include "about/Form3.h"
#include "window/Label.h"
#include "window/ListBox.h"
#include "window/Program.h"
#include "window/ScrollBar.h"
#include "window/TextBox.h"
#include "window/Twips.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLibraryInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QWheelEvent>

namespace {

// Indexes into the form's Label1, also taken by the fixture's clickButton. The enum is unscoped,
// so a value serves as an index without a cast.
enum Button { Previous = 0, Contents = 1, Next = 2, Close = 3, ScrollUp = 4, ScrollDown = 5, About = 6 };

// Expected in Text1 when there is no help file. It is compared character by character, so the wide
// blanks and the line ends count.
const std::u16string NoticeText = u"\r\n　ヘルプファイル「help.txt」が見当たりません・・・\r\n\r\n"
                                  u"　当ソフトは同じところにある上記のファイルのみを表示する仕様となっております・・・";

// Where the long topic's text stops: the first visual line it shows at its end.
int lastLineOfLongTopic(ViewerFixture& viewer)
{
    const int before = viewer.firstVisibleLine();
    viewer.form().Text1->scrollLines(100000);
    const int last = viewer.firstVisibleLine();
    viewer.form().Text1->scrollLines(before - last);
    return last;
}

// Needs the contents on show with the keys at the list. Index 2 is the last of the three topics
// and the one long enough to scroll.
void openLongTopic(ViewerFixture& viewer)
{
    viewer.form().List1->setSelectedIndex(2);
    viewer.type(Qt::Key_Return);
    QVERIFY(viewer.title() == u"■Long\r\n");
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data only fills the rows for the test
// of the same name, which then runs once for each row.
class ViewerBehaviourTest : public QObject {
    Q_OBJECT
private slots:
    void roadOfOneRequest();
    void startUp_data();
    void startUp();
    void startUpPullsBackBeyondTheScreenAndKeepsTheWindowOnIt_data();
    void startUpPullsBackBeyondTheScreenAndKeepsTheWindowOnIt();
    void keyTable_data();
    void keyTable();
    void holdingEnterSwitchesOnce();
    void holdingRightStepsOneTopicPerRepeat();
    void previousAndNextAtTheBounds_data();
    void previousAndNextAtTheBounds();
    void contentsCommandSavesEvenInTheContents();
    void mouseReleasesOnListAndText();
    void rightReleaseInTheTextHandsTheKeysBackThenOpensItsMenu();
    void listKeepsItsSelection_data();
    void listKeepsItsSelection();
    void spaceDoesNotScrollTheText_data();
    void spaceDoesNotScrollTheText();
    void firstPlacementAsksOnlyForTheAxesInTheFile_data();
    void firstPlacementAsksOnlyForTheAxesInTheFile();
    void noticeDisablesButtonsForGood();
    void fileDeletedWhileRunningIsNeverRecreated();
    void scrollButtonsPressHoldAndRelease();
    void scrollButtonsDriftPastTheEnd();
    void scrollValueBounds();
    void heldNavigationButtonKeepsKeysFromTheText();
    void scrollKeysAndWheelMoveTheText();
    void scrollFocusReturnsToTheScrollBarWhenAboutIsActive();
    void aboutWindowToggles();
    void closingPaths_data();
    void closingPaths();
    void escapeLeavesAboutOpenUntilItCloses();
    void closingTheActiveWindowActivatesTheOther_data();
    void closingTheActiveWindowActivatesTheOther();
};

void ViewerBehaviourTest::roadOfOneRequest()
{
    ViewerFixture viewer(threeTopics());
    QVERIFY(viewer.showsContents());
    QCOMPARE(viewer.focused(), viewer.form().List1);
    // The first topic is selected at the start, so two steps down reach index 2, the long one.
    viewer.type(Qt::Key_Down);
    viewer.type(Qt::Key_Down);
    viewer.type(Qt::Key_Return);

    QVERIFY(!viewer.showsContents());
    // A topic's title keeps the line end of its heading line, while the title of the contents has
    // none.
    QVERIFY(viewer.title() == u"■Long\r\n");
    QVERIFY(viewer.form().Text1->text().starts_with(u"Long line 1\r\nLong line 2\r\n"));
    QCOMPARE(viewer.focused(), viewer.form().VScroll1);
    QCOMPARE(viewer.scrollValue(), 0);

    // The key goes to the scroll bar, whose new value then moves the text by one line.
    viewer.type(Qt::Key_Down);
    QCOMPARE(viewer.scrollValue(), 1);
    QCOMPARE(viewer.firstVisibleLine(), 1);

    // A pixel is 15 twips, so x 40 is saved as 600 and y 20 as 300. Without the move, the save on
    // the way back to the contents would not show in the file.
    viewer.form().move(40, 20);
    viewer.type(Qt::Key_Return);
    QVERIFY(viewer.showsContents());
    QCOMPARE(viewer.focused(), viewer.form().List1);
    QCOMPARE(viewer.folder().read(), threeTopicsSavedAt(" 600", " 300"));
    QCOMPARE(viewer.form().pos(), QPoint(40, 20)); // the contents pass reads back where it stands
}

void ViewerBehaviourTest::startUp_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("listShown");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("focusOnList");
    QTest::addColumn<int>("selected");

    const QString notice = QString::fromStdU16String(NoticeText);
    QTest::newRow("contents") << true << threeTopics() << "●Guide" << true << "" << true << 0;
    // The line in front of the title is part of the text as well: nothing is cut off when no topic
    // follows.
    QTest::newRow("title without topics shows the whole text")
        << true << crlfLines({"pre", Cp932::BlackCircle + "Only", "line"}) << "●Only" << false << "pre\r\n●Only\r\nline"
        << false << -1;
    QTest::newRow("no heading keeps the first title")
        << true << QByteArray("plain\r\ntext") << "ヘルプ" << false << "plain\r\ntext" << false << -1;
    // An empty file is treated like one without a heading; the notice is for a file that is not
    // there.
    QTest::newRow("empty file") << true << QByteArray() << "ヘルプ" << false << "" << false << -1;
    QTest::newRow("missing file shows the notice")
        << false << QByteArray() << "×エラー×" << false << notice << false << -1;
}

void ViewerBehaviourTest::startUp()
{
    QFETCH(bool, fileExists);
    QFETCH(QByteArray, contents);
    QFETCH(QString, title);
    QFETCH(bool, listShown);
    QFETCH(QString, text);
    QFETCH(bool, focusOnList);
    QFETCH(int, selected);

    // Without an argument the fixture starts the viewer with no help file at all, which is a
    // different case from an empty one.
    std::unique_ptr<ViewerFixture> viewer
        = fileExists ? std::make_unique<ViewerFixture>(contents) : std::make_unique<ViewerFixture>();
    Form1& form = viewer->form();
    QCOMPARE(QString::fromStdU16String(viewer->title()), title);
    QCOMPARE(viewer->showsContents(), listShown);
    QCOMPARE(QString::fromStdU16String(form.Text1->text()), text);
    // The two controls have different types, so one is cast to give both branches the common base.
    QCOMPARE(viewer->focused(), focusOnList ? static_cast<QWidget*>(form.List1) : form.Text1);
    QCOMPARE(form.List1->selectedIndex(), selected);
    QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // These buttons depend on the file being there, not on its having any text: they stay on for
    // an empty one. Close and About are on in either case.
    for (const int index : {Previous, Contents, Next, ScrollUp, ScrollDown})
        QCOMPARE(form.Label1[size_t(index)]->isEnabled(), fileExists);
    QVERIFY(form.Label1[Close]->isEnabled());
    QVERIFY(form.Label1[About]->isEnabled());
}

void ViewerBehaviourTest::startUpPullsBackBeyondTheScreenAndKeepsTheWindowOnIt_data()
{
    // The file holds twips, 15 to the pixel, and the expected points are pixels: 1500 and 1200
    // give 100 and 80. The limits come from the actual screen, so the rows fit any display. 337 is
    // the window's height, so the row at the bottom edge expects the window to end exactly there.
    const QSize screen = window::screenSizeTwips();
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("on the screen") << 1500 << 1200 << QPoint(100, 80);
    // 15 twips are one pixel past the edge. That axis falls back to 0 while the other keeps its
    // value.
    QTest::newRow("top beyond the bottom") << 1500 << screen.height() + 15 << QPoint(100, 0);
    // The corner at the bottom edge is not beyond it, but the whole window is kept on the screen.
    QTest::newRow("top exactly at the bottom: the window is pulled up onto the screen")
        << 1500 << screen.height() << QPoint(100, screen.height() / 15 - 337);
    QTest::newRow("left beyond the right") << screen.width() + 15 << 1200 << QPoint(0, 80);
    QTest::newRow("negative left: the window is pulled onto the screen") << -3000 << 1200 << QPoint(0, 80);
    QTest::newRow("both beyond") << screen.width() + 300 << screen.height() + 300 << QPoint(0, 0);
}

void ViewerBehaviourTest::startUpPullsBackBeyondTheScreenAndKeepsTheWindowOnIt()
{
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(QPoint, expected);
    // A number that is not negative has a blank in the place of the sign: 1500 gives "4- 1500",
    // and -3000 gives "4--3000".
    const auto number
        = [](int value) { return (value < 0 ? QByteArray() : QByteArray(" ")) + QByteArray::number(value); };
    ViewerFixture viewer(crlfLines({Cp932::BlackCircle + "T", Cp932::BlackSquare + "A",
        Cp932::WhiteDiamond + "4-" + number(left), Cp932::WhiteDiamond + "5-" + number(top)}));
    QCOMPARE(viewer.form().pos(), expected);
}

// Each row starts in the contents with the second topic selected, or in that topic.
void ViewerBehaviourTest::keyTable_data()
{
    // With a "window" start the focus is on the form itself instead of a control; with "text" it
    // is in the text of the open topic.
    QTest::addColumn<QString>("start"); // "list", "topic", "window in topic", "window in contents", "text"
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // After a full stroke, a key that acts on the press looks the same as one that acts on the
    // release. The rows without a release tell them apart.
    QTest::addColumn<bool>("releaseToo");
    QTest::addColumn<QString>("view"); // "contents", "topic", "closed"
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("aboutShown");
    const int keypad = Qt::KeypadModifier;

    QTest::newRow("list Left opens the previous") << "list" << int(Qt::Key_Left) << 0 << true << "topic" << 0 << false;
    QTest::newRow("list Shift+Left acts like Left")
        << "list" << int(Qt::Key_Left) << int(Qt::ShiftModifier) << true << "topic" << 0 << false;
    QTest::newRow("list Right opens the next") << "list" << int(Qt::Key_Right) << 0 << true << "topic" << 2 << false;
    QTest::newRow("list Esc closes") << "list" << int(Qt::Key_Escape) << 0 << true << "closed" << 1 << false;
    QTest::newRow("list F1 opens About") << "list" << int(Qt::Key_F1) << 0 << true << "contents" << 1 << true;
    QTest::newRow("list Enter acts on release only")
        << "list" << int(Qt::Key_Return) << 0 << false << "contents" << 1 << false;
    QTest::newRow("list Enter released opens") << "list" << int(Qt::Key_Return) << 0 << true << "topic" << 1 << false;
    QTest::newRow("list keypad Enter released opens")
        << "list" << int(Qt::Key_Enter) << keypad << true << "topic" << 1 << false;
    // The digit is bound in a topic but not in the contents: compare "topic keypad 4", which opens
    // the previous topic.
    QTest::newRow("list keypad 4 is not bound")
        << "list" << int(Qt::Key_4) << keypad << true << "contents" << 1 << false;
    QTest::newRow("list Down moves the selection")
        << "list" << int(Qt::Key_Down) << 0 << true << "contents" << 2 << false;
    QTest::newRow("list Space is not bound") << "list" << int(Qt::Key_Space) << 0 << true << "contents" << 1 << false;
    QTest::newRow("topic Left") << "topic" << int(Qt::Key_Left) << 0 << true << "topic" << 0 << false;
    QTest::newRow("topic Right") << "topic" << int(Qt::Key_Right) << 0 << true << "topic" << 2 << false;
    QTest::newRow("topic keypad 4") << "topic" << int(Qt::Key_4) << keypad << true << "topic" << 0 << false;
    QTest::newRow("topic keypad 6") << "topic" << int(Qt::Key_6) << keypad << true << "topic" << 2 << false;
    // With NumLock off the keypad's 4 arrives as Left with the keypad modifier, and has to act
    // like the plain arrow.
    QTest::newRow("topic keypad Left, NumLock off")
        << "topic" << int(Qt::Key_Left) << keypad << true << "topic" << 0 << false;
    QTest::newRow("topic Esc closes") << "topic" << int(Qt::Key_Escape) << 0 << true << "closed" << 1 << false;
    QTest::newRow("topic F1 opens About") << "topic" << int(Qt::Key_F1) << 0 << true << "topic" << 1 << true;
    QTest::newRow("topic Enter released returns")
        << "topic" << int(Qt::Key_Return) << 0 << true << "contents" << 1 << false;
    QTest::newRow("topic Space released returns")
        << "topic" << int(Qt::Key_Space) << 0 << true << "contents" << 1 << false;
    QTest::newRow("topic Enter pressed only stays")
        << "topic" << int(Qt::Key_Return) << 0 << false << "topic" << 1 << false;
    QTest::newRow("window in topic: a letter does nothing")
        << "window in topic" << int(Qt::Key_A) << 0 << true << "topic" << 1 << false;
    QTest::newRow("window in topic: Esc closes")
        << "window in topic" << int(Qt::Key_Escape) << 0 << true << "closed" << 1 << false;
    QTest::newRow("window in topic: F1 opens About")
        << "window in topic" << int(Qt::Key_F1) << 0 << true << "topic" << 1 << true;
    // Neither view nor selection changes here. What moves is the focus, which the test compares
    // whenever a row ends in the contents without the About window.
    QTest::newRow("window in contents: Left only focuses the list")
        << "window in contents" << int(Qt::Key_Left) << 0 << true << "contents" << 1 << false;
    // These three keys act in the list and at the scroll bar, but not while the text has the
    // focus; even Esc leaves the window open.
    QTest::newRow("text: Left has no binding") << "text" << int(Qt::Key_Left) << 0 << true << "topic" << 1 << false;
    QTest::newRow("text: Esc has no binding") << "text" << int(Qt::Key_Escape) << 0 << true << "topic" << 1 << false;
    QTest::newRow("text: Enter has no binding") << "text" << int(Qt::Key_Return) << 0 << true << "topic" << 1 << false;
}

void ViewerBehaviourTest::keyTable()
{
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, releaseToo);
    QFETCH(QString, view);
    QFETCH(int, selected);
    QFETCH(bool, aboutShown);

    ViewerFixture viewer(threeTopics());
    Form1& form = viewer.form();
    // The middle topic, so that a step either way has somewhere to go: Left gives 0 and Right
    // gives 2.
    form.List1->setSelectedIndex(1);
    // Return opens the second topic; the two starts named here stay in the contents.
    if (start != "list" && start != "window in contents")
        viewer.type(Qt::Key_Return);
    if (start.startsWith("window"))
        form.setFocus();
    if (start == "text")
        form.Text1->setFocus();

    viewer.press(key, Qt::KeyboardModifiers(modifiers));
    // If the press has closed the window already, there is nothing left to take the release.
    if (releaseToo && form.isVisible())
        viewer.release(key, Qt::KeyboardModifiers(modifiers));

    const QString shown = !form.isVisible() ? "closed" : viewer.showsContents() ? "contents" : "topic";
    QCOMPARE(shown, view);
    QCOMPARE(form.List1->selectedIndex(), selected);
    QCOMPARE(form.aboutWindow() != nullptr && form.aboutWindow()->isVisible(), aboutShown);
    // The focus is compared only without the About window, since that takes the keyboard when it
    // opens.
    if (view == "topic" && start == "topic" && !aboutShown)
        QCOMPARE(viewer.focused(), form.VScroll1);
    if (view == "contents" && !aboutShown)
        QCOMPARE(viewer.focused(), form.List1);
    if (view == "closed")
        QCOMPARE(viewer.folder().read(), threeTopics()); // saved where it stood: the same bytes
    // The About window can outlast the viewer's window, so it is closed here and not left standing
    // for the next row.
    if (form.aboutWindow())
        form.aboutWindow()->close();
}

void ViewerBehaviourTest::holdingEnterSwitchesOnce()
{
    ViewerFixture viewer(threeTopics());
    // The switch waits for the release. If each press switched, the repeat would lead straight
    // back to the contents; as it is, two presses and one release make one switch, and the same
    // holds on the way back.
    viewer.press(Qt::Key_Return);
    QTest::keyEvent(QTest::Press, viewer.form().windowHandle(), Qt::Key_Return, Qt::NoModifier); // a repeat
    viewer.release(Qt::Key_Return);
    QVERIFY(!viewer.showsContents());
    QCOMPARE(viewer.focused(), viewer.form().VScroll1);
    viewer.press(Qt::Key_Return);
    viewer.press(Qt::Key_Return);
    viewer.release(Qt::Key_Return);
    QVERIFY(viewer.showsContents());
}

// A held key comes as repeated presses and one release: each press steps, the release does nothing.
void ViewerBehaviourTest::holdingRightStepsOneTopicPerRepeat()
{
    ViewerFixture viewer(threeTopics());
    viewer.type(Qt::Key_Return);
    QVERIFY(viewer.title() == u"■First\r\n");
    // Unlike Enter, Right acts at the press: the title has changed before any release comes.
    viewer.press(Qt::Key_Right);
    QVERIFY(viewer.title() == u"■Second\r\n");
    viewer.press(Qt::Key_Right);
    viewer.press(Qt::Key_Right); // at the last topic it opens that one again
    viewer.release(Qt::Key_Right);
    QVERIFY(viewer.title() == u"■Long\r\n");
    QCOMPARE(viewer.focused(), viewer.form().VScroll1);
    QCOMPARE(viewer.folder().read(), threeTopics()); // nothing went back to the contents
}

void ViewerBehaviourTest::previousAndNextAtTheBounds_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("title");
    QTest::newRow("previous on the first reopens it") << 0 << int(Previous) << 0 << "■First\r\n";
    QTest::newRow("next on the last reopens it") << 2 << int(Next) << 2 << "■Long\r\n";
    // There is nothing in front of -1, so the selection stays as it is. The pass starts at the
    // empty line, and the title is that line with its line end.
    QTest::newRow("previous with nothing selected") << -1 << int(Previous) << -1 << "\r\n";
    // One step on from -1 is index 0.
    QTest::newRow("next with nothing selected opens the first") << -1 << int(Next) << 0 << "■First\r\n";
}

void ViewerBehaviourTest::previousAndNextAtTheBounds()
{
    QFETCH(int, selected);
    QFETCH(int, button);
    QFETCH(int, expected);
    QFETCH(QString, title);
    // An empty line after the last topic: a topic pass with nothing selected starts there.
    ViewerFixture viewer(threeTopics() + crlfLines({"", "after the empty line"}));
    openLongTopic(viewer);
    // Moves one line down first, so that the zeros checked at the end show that opening a topic
    // resets both the scroll value and the text.
    viewer.type(Qt::Key_Down);
    // Changes the selection behind the open topic. The buttons step from the list's selection, not
    // from the topic on show: with 0 selected, Previous opens the first topic although the long
    // one was open.
    viewer.form().List1->setSelectedIndex(selected);
    viewer.clickButton(button);
    QCOMPARE(viewer.form().List1->selectedIndex(), expected);
    QCOMPARE(QString::fromStdU16String(viewer.title()), title);
    QCOMPARE(viewer.scrollValue(), 0);
    QCOMPARE(viewer.firstVisibleLine(), 0);
    QCOMPARE(viewer.focused(), viewer.form().VScroll1);
}

void ViewerBehaviourTest::contentsCommandSavesEvenInTheContents()
{
    ViewerFixture viewer(threeTopics());
    viewer.form().move(20, 10);
    viewer.clickButton(Contents, Qt::RightButton); // a right click runs the command too
    // 20 * 15 = 300 and 10 * 15 = 150. The contents were on show already, so the save belongs to
    // the command itself and does not need a change of view.
    QCOMPARE(viewer.folder().read(), threeTopicsSavedAt(" 300", " 150"));
    QVERIFY(viewer.showsContents());
    QCOMPARE(viewer.focused(), viewer.form().List1);
    QVERIFY(viewer.title() == u"●Guide");
}

void ViewerBehaviourTest::mouseReleasesOnListAndText()
{
    ViewerFixture viewer(threeTopics());
    Form1& form = viewer.form();
    const QRect second = form.List1->entryRect(1);
    // entryRect is in the coordinates of the list's viewport, while clickAt takes those of the
    // window.
    const QPoint onSecond = form.List1->viewport()->mapTo(&form, second.center());
    viewer.clickAt(onSecond, Qt::RightButton); // a right release opens, never closes
    QVERIFY(form.isVisible());
    QVERIFY(viewer.title() == u"■Second\r\n");
    QCOMPARE(viewer.focused(), form.VScroll1);

    // With the focus left in the text, the arrow keys would not step through the topics. The Right
    // that follows works only because the focus has gone back to the scroll bar.
    viewer.clickAt(QPoint(150, 120));
    QCOMPARE(viewer.focused(), form.VScroll1); // the text hands the keys back to the scroll bar
    viewer.type(Qt::Key_Right);
    QVERIFY(viewer.title() == u"■Long\r\n");
}

// The menu is the toolkit's own, in Japanese: its texts come from Qt's translations.
void ViewerBehaviourTest::rightReleaseInTheTextHandsTheKeysBackThenOpensItsMenu()
{
    // Comes before the menu is built, so that its texts are looked up in Japanese.
    window::Program::useJapaneseToolkitTexts();
    ViewerFixture viewer(threeTopics());
    openLongTopic(viewer);
    Form1& form = viewer.form();
    QTextCursor selection = form.Text1->textCursor();
    selection.setPosition(0);
    selection.setPosition(11, QTextCursor::KeepAnchor);
    form.Text1->setTextCursor(selection);
    form.Text1->setFocus(); // as after selecting with the mouse
    // Emptied so that the text found there later can only have come from the menu's Copy.
    QApplication::clipboard()->clear();

    const QPoint onText = form.Text1->geometry().center();
    QTest::mousePress(form.windowHandle(), Qt::RightButton, {}, onText);
    QVERIFY(!QApplication::activePopupWidget()); // the press leaves the release to the text
    QTest::mouseRelease(form.windowHandle(), Qt::RightButton, {}, onText);
    // The cast gives null when no popup is open, which the next check reports. The QPointer turns
    // null by itself if the menu is deleted.
    QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(form.focusWidget(), form.VScroll1); // Text1_MouseUp ran before the menu opened

    // The actions are found by object name, which does not change with the language as their texts
    // do.
    QAction* copy = menu->findChild<QAction*>(QStringLiteral("edit-copy"));
    QAction* selectAll = menu->findChild<QAction*>(QStringLiteral("select-all"));
    QVERIFY(copy && selectAll);
    // Whether this file is installed depends on the machine, not on the viewer, so without it the
    // language check is left out with a warning and the rest of the test still runs.
    if (QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm"))) {
        QVERIFY2(copy->text().startsWith(QStringLiteral("コピー")), qPrintable(copy->text()));
        QVERIFY2(selectAll->text().startsWith(QStringLiteral("すべてを選択")), qPrintable(selectAll->text()));
    } else {
        qWarning("Qt's Japanese translations are not installed: the menu's language is not checked");
    }
    copy->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Long line 1"));
    menu->close();
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(form.focusWidget(), form.VScroll1);
    viewer.type(Qt::Key_Left); // the keys are with the topic again
    QVERIFY(viewer.title() == u"■Second\r\n");
}

// Once an entry is selected one stays selected, so a release always opens a topic.
void ViewerBehaviourTest::listKeepsItsSelection_data()
{
    // In Qt's item views Ctrl with a click or with Space can take the selection off an entry. With
    // nothing selected, the release would have no topic to open.
    QTest::addColumn<QString>("how");
    QTest::newRow("Ctrl+click on the selected entry") << "ctrl click";
    QTest::newRow("Ctrl+Space") << "ctrl space";
    QTest::newRow("click on the selected entry") << "click";
}

void ViewerBehaviourTest::listKeepsItsSelection()
{
    QFETCH(QString, how);
    ViewerFixture viewer(threeTopics());
    Form1& form = viewer.form();
    form.List1->setSelectedIndex(1);
    const QPoint onSecond = form.List1->entryRect(1).center();
    if (how == "ctrl space") {
        // Ctrl+Space opens nothing by itself, so Return follows to show that the entry can still
        // be opened.
        viewer.type(Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(form.List1->selectedIndex(), 1);
        viewer.type(Qt::Key_Return);
    } else {
        const Qt::KeyboardModifiers modifiers = how == "ctrl click" ? Qt::ControlModifier : Qt::NoModifier;
        // Press and release are sent one by one so that the selection can be checked in between;
        // the topic opens at the release. The events go to the viewport itself, so the point needs
        // no mapping.
        QTest::mousePress(form.List1->viewport(), Qt::LeftButton, modifiers, onSecond);
        QCOMPARE(form.List1->selectedIndex(), 1);
        QTest::mouseRelease(form.List1->viewport(), Qt::LeftButton, modifiers, onSecond);
    }
    QVERIFY(viewer.title() == u"■Second\r\n");
}

// The whole-text view starts with the focus in the text, whose own keys then apply. Each row
// starts a page down, so that a key that pages either way shows.
void ViewerBehaviourTest::spaceDoesNotScrollTheText_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("Space") << int(Qt::Key_Space) << 0 << false;
    QTest::newRow("Shift+Space") << int(Qt::Key_Space) << int(Qt::ShiftModifier) << false;
    QTest::newRow("Ctrl+Space") << int(Qt::Key_Space) << int(Qt::ControlModifier) << false;
    // The keys from here on have to go on working: turning off all keys of the text would pass the
    // rows above but fail these.
    QTest::newRow("Page Down keeps its effect") << int(Qt::Key_PageDown) << 0 << true;
    QTest::newRow("Page Up keeps its effect") << int(Qt::Key_PageUp) << 0 << true;
    QTest::newRow("Ctrl+End keeps its effect") << int(Qt::Key_End) << int(Qt::ControlModifier) << true;
}

void ViewerBehaviourTest::spaceDoesNotScrollTheText()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, scrolls);
    QByteArray longText;
    // Sixty lines without a heading: the viewer shows the whole text with the focus in it, and
    // there is more than fits, so a page down has room to move.
    for (int line = 1; line <= 60; ++line)
        longText += "Line " + QByteArray::number(line) + "\r\n";
    ViewerFixture viewer(longText);
    QCOMPARE(viewer.focused(), viewer.form().Text1);
    viewer.type(Qt::Key_PageDown);
    const int before = viewer.firstVisibleLine();
    QVERIFY(before > 0);
    viewer.type(key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(viewer.firstVisibleLine() != before, scrolls);
}

// The window asks for no place of its own unless the file names one; the system places the rest.
void ViewerBehaviourTest::firstPlacementAsksOnlyForTheAxesInTheFile_data()
{
    QTest::addColumn<QByteArrayList>("positionLines");
    QTest::addColumn<bool>("leftAsked");
    QTest::addColumn<bool>("topAsked");
    const QByteArray left = Cp932::WhiteDiamond + "4- 1500";
    const QByteArray top = Cp932::WhiteDiamond + "5- 1200";
    QTest::newRow("no position lines") << QByteArrayList{} << false << false;
    QTest::newRow("left only") << QByteArrayList{left} << true << false;
    QTest::newRow("top only") << QByteArrayList{top} << false << true;
    QTest::newRow("both") << QByteArrayList{left, top} << true << true;
}

void ViewerBehaviourTest::firstPlacementAsksOnlyForTheAxesInTheFile()
{
    QFETCH(QByteArrayList, positionLines);
    QFETCH(bool, leftAsked);
    QFETCH(bool, topAsked);
    // Where the system puts a window of the viewer's size that asks for no place.
    QWidget unplaced(nullptr, Qt::Window | Qt::FramelessWindowHint);
    // Size and missing frame both matter, since a system may place a window by them, for example
    // by centring it.
    unplaced.setFixedSize(432, 337);
    unplaced.show();
    QVERIFY(QTest::qWaitForWindowExposed(&unplaced));
    const QPoint systemPlace = unplaced.pos();

    QByteArray contents = crlfLines({Cp932::BlackCircle + "T", Cp932::BlackSquare + "A"});
    for (const QByteArray& line : positionLines)
        contents += line + "\r\n";
    ViewerFixture viewer(contents);
    Form1& form = viewer.form();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Each axis is judged by itself: 1500 twips give x 100 and 1200 give y 80, and an axis the
    // file does not name takes the system's value. The comparison is repeated because the system
    // may report the place late.
    QTRY_COMPARE(form.pos(), QPoint(leftAsked ? 100 : systemPlace.x(), topAsked ? 80 : systemPlace.y()));
    // Qt sets this attribute when the program moves a window, so without position lines it has to
    // stay clear.
    QCOMPARE(form.testAttribute(Qt::WA_Moved), leftAsked || topAsked); // topmost moved nothing
    QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void ViewerBehaviourTest::noticeDisablesButtonsForGood()
{
    ViewerFixture viewer;
    Form1& form = viewer.form();
    QCOMPARE(viewer.focused(), form.Text1);
    viewer.clickButton(Next); // disabled: delivers no click
    QVERIFY(viewer.title() == u"×エラー×");
    // Looking for the file must not create it.
    QVERIFY(!viewer.folder().fileExists());

    // The file turns up while the viewer runs. It is read on the next way to the contents, yet the
    // buttons stay off.
    viewer.folder().write(threeTopics());
    viewer.clickAt(QPoint(150, 120)); // into the text: the keys come back
    // Space leads back to the contents from the scroll bar, not from the text, where the focus was
    // at the start. That is why the click has to come first.
    viewer.type(Qt::Key_Space); // contents again
    QVERIFY(viewer.showsContents());
    QVERIFY(viewer.title() == u"●Guide");
    for (const int index : {Previous, Contents, Next, ScrollUp, ScrollDown})
        QVERIFY(!form.Label1[size_t(index)]->isEnabled());

    viewer.type(Qt::Key_Right); // the keys of disabled buttons still work
    QVERIFY(viewer.title() == u"■First\r\n");
    viewer.type(Qt::Key_6, Qt::KeypadModifier);
    QVERIFY(viewer.title() == u"■Second\r\n");
    // The value is kept to show that the click on the disabled button does nothing, though the
    // keys have just worked.
    const int before = viewer.scrollValue();
    viewer.clickButton(ScrollDown);
    QCOMPARE(viewer.scrollValue(), before);
}

void ViewerBehaviourTest::fileDeletedWhileRunningIsNeverRecreated()
{
    ViewerFixture viewer(threeTopics());
    // The file goes after the contents were read, so the list still offers its topics and the loss
    // is met only on opening one.
    viewer.folder().remove();
    viewer.type(Qt::Key_Return);
    QVERIFY(viewer.title() == u"×エラー×");
    QCOMPARE(viewer.focused(), viewer.form().VScroll1);
    // Closing otherwise saves the window's position; with no file to put it in, none is made.
    viewer.type(Qt::Key_Escape);
    QVERIFY(!viewer.form().isVisible());
    QVERIFY(!viewer.folder().fileExists());
}

void ViewerBehaviourTest::scrollButtonsPressHoldAndRelease()
{
    ViewerFixture viewer(threeTopics());
    openLongTopic(viewer);
    Form1& form = viewer.form();
    form.List1->setFocus(); // hidden: the request does nothing
    // Puts the focus in the text on purpose: the press on the button has to bring it back to the
    // scroll bar.
    form.Text1->setFocus();

    const QPoint down = form.Label1[ScrollDown]->geometry().center();
    QTest::mousePress(form.windowHandle(), Qt::LeftButton, {}, down);
    QCOMPARE(viewer.scrollValue(), 1); // the first line moves at the press
    QCOMPARE(viewer.firstVisibleLine(), 1);
    QCOMPARE(viewer.focused(), form.VScroll1);
    // From 1 to 4 takes three ticks. The time limit is generous, so that a slow machine passes as
    // well.
    QTRY_VERIFY_WITH_TIMEOUT(viewer.scrollValue() >= 4, 2000); // then one a tick
    QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {}, down);
    // Read only after the release, because one more tick may have come since the wait ended; the
    // exact value cannot be known beforehand.
    const int held = viewer.scrollValue();
    QCOMPARE(viewer.firstVisibleLine(), held);
    QTest::qWait(200);
    QCOMPARE(viewer.scrollValue(), held); // the release stops the timer

    QTest::mousePress(form.windowHandle(), Qt::RightButton, {}, form.Label1[ScrollUp]->geometry().center());
    QTest::mouseRelease(form.windowHandle(), Qt::RightButton, {}, form.Label1[ScrollUp]->geometry().center());
    QCOMPARE(viewer.scrollValue(), held - 1); // the right button scrolls as the left does
    QCOMPARE(viewer.firstVisibleLine(), held - 1);
    // A right release on the background closes the viewer; on a button it must not.
    QVERIFY(form.isVisible());
}

void ViewerBehaviourTest::scrollButtonsDriftPastTheEnd()
{
    ViewerFixture viewer(threeTopics());
    openLongTopic(viewer);
    const int last = lastLineOfLongTopic(viewer);
    QVERIFY(last > 0);
    for (int click = 0; click < last + 3; ++click)
        viewer.clickButton(ScrollDown);
    QCOMPARE(viewer.scrollValue(), last + 3);
    QCOMPARE(viewer.firstVisibleLine(), last);
    viewer.clickButton(ScrollUp);
    QCOMPARE(viewer.scrollValue(), last + 2);
    QCOMPARE(viewer.firstVisibleLine(), last - 1); // value and text now differ by the extra presses

    viewer.clickButton(Previous); // opening a topic brings both back together
    QCOMPARE(viewer.scrollValue(), 0);
    QCOMPARE(viewer.firstVisibleLine(), 0);
}

void ViewerBehaviourTest::scrollValueBounds()
{
    ViewerFixture viewer(threeTopics());
    openLongTopic(viewer);
    const int last = lastLineOfLongTopic(viewer);
    // The topic is at its top already: neither the key nor the button takes the value below 0.
    viewer.type(Qt::Key_Up);
    QCOMPARE(viewer.scrollValue(), 0);
    viewer.clickButton(ScrollUp);
    QCOMPARE(viewer.scrollValue(), 0);
    QCOMPARE(viewer.focused(), viewer.form().VScroll1);

    // The scroll bar's maximum lies far beyond the topic's last line, so End sends the value to
    // 32767 while the text stops at last.
    viewer.type(Qt::Key_End);
    QCOMPARE(viewer.scrollValue(), 32767);
    QCOMPARE(viewer.firstVisibleLine(), last);
    viewer.type(Qt::Key_PageDown);
    QCOMPARE(viewer.scrollValue(), 32767); // the keys stop at the maximum
    // Page Up steps by one just as Up does: 32767 becomes 32766, then 32765.
    viewer.type(Qt::Key_Up);
    viewer.type(Qt::Key_PageUp);
    QCOMPARE(viewer.scrollValue(), 32765);
    // The first click goes from 32765 to 32766, and the second changes nothing.
    viewer.clickButton(ScrollDown);
    viewer.clickButton(ScrollDown);
    QCOMPARE(viewer.scrollValue(), 32766); // the buttons stop one short
    viewer.type(Qt::Key_Home);
    QCOMPARE(viewer.scrollValue(), 0);
    QCOMPARE(viewer.firstVisibleLine(), 0);
}

void ViewerBehaviourTest::heldNavigationButtonKeepsKeysFromTheText()
{
    ViewerFixture viewer(threeTopics());
    openLongTopic(viewer);
    Form1& form = viewer.form();
    const QPoint next = form.Label1[Next]->geometry().center();
    // The button is held without a release: its command waits for that, and the topic stays as it
    // is meanwhile.
    QTest::mousePress(form.windowHandle(), Qt::LeftButton, {}, next);
    viewer.type(Qt::Key_Down);
    viewer.type(Qt::Key_Down);
    // The scroll bar still takes the keys and counts to 2, so value and text stand apart until a
    // topic is opened.
    QCOMPARE(viewer.scrollValue(), 2);
    QCOMPARE(viewer.firstVisibleLine(), 0); // held: value changes are not applied
    QTest::qWait(150);
    QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {}, next);
    QVERIFY(viewer.title() == u"■Long\r\n"); // the last topic opened again
    // Opening the topic put the value back to 0, so one key now gives 1 for both; a value carried
    // over would give 3.
    viewer.type(Qt::Key_Down);
    QCOMPARE(viewer.scrollValue(), 1);
    QCOMPARE(viewer.firstVisibleLine(), 1);
}

void ViewerBehaviourTest::scrollKeysAndWheelMoveTheText()
{
    ViewerFixture viewer(threeTopics());
    openLongTopic(viewer);
    viewer.type(Qt::Key_Down);
    // Page Down moves a single line here as Down does, so the two keys together give 2.
    viewer.type(Qt::Key_PageDown);
    QCOMPARE(viewer.scrollValue(), 2);
    QCOMPARE(viewer.firstVisibleLine(), 2);
    viewer.type(Qt::Key_PageUp);
    QCOMPARE(viewer.firstVisibleLine(), 1);

    Form1& form = viewer.form();
    const QPoint onText = form.Text1->viewport()->rect().center();
    // The event is sent straight to the text's viewport, as if the pointer stood over the text. Qt
    // wants its position both in the viewport and on the screen.
    const auto wheel = [&](int delta) {
        QWheelEvent event(onText, form.Text1->viewport()->mapToGlobal(onText), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form.Text1->viewport(), &event);
    };
    wheel(-120); // one notch toward the end
    // A notch is 120 units and moves three lines, so 1 becomes 4.
    QCOMPARE(viewer.scrollValue(), 4);
    QCOMPARE(viewer.firstVisibleLine(), 4);
    // 360 units are three notches, or nine lines back; from 4 that would be below the top, so both
    // stop at 0.
    wheel(360);
    QCOMPARE(viewer.scrollValue(), 0);
    QCOMPARE(viewer.firstVisibleLine(), 0);
}

void ViewerBehaviourTest::scrollFocusReturnsToTheScrollBarWhenAboutIsActive()
{
    ViewerFixture viewer(threeTopics());
    openLongTopic(viewer);
    Form1& form = viewer.form();
    const QPoint down = form.Label1[ScrollDown]->geometry().center();
    // The button stays down while F1 opens the About window, so the scrolling has to go on with
    // another window active.
    QTest::mousePress(form.windowHandle(), Qt::LeftButton, {}, down);
    viewer.type(Qt::Key_F1);
    QVERIFY(form.aboutWindow());
    QVERIFY(QTest::qWaitForWindowActive(form.aboutWindow()));
    const int before = viewer.firstVisibleLine();
    QTRY_VERIFY_WITH_TIMEOUT(viewer.firstVisibleLine() > before, 2000);
    // The viewer is not the active window now, so the form itself is asked which of its controls
    // would get the keys.
    QCOMPARE(form.focusWidget(), form.VScroll1);
    QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {}, down);
    form.aboutWindow()->close();
}

void ViewerBehaviourTest::aboutWindowToggles()
{
    ViewerFixture viewer(threeTopics());
    Form1& form = viewer.form();
    viewer.clickButton(About);
    // The QPointer turns null when the window is deleted, which tells a window that is gone from
    // one that is merely hidden.
    QPointer<Form3> first = form.aboutWindow();
    QVERIFY(first && first->isVisible());
    const std::u16string description = first->Label3->caption();
    viewer.clickButton(About, Qt::RightButton);
    QTRY_VERIFY(first.isNull()); // closed and gone
    viewer.type(Qt::Key_F1);
    QVERIFY(form.aboutWindow() && form.aboutWindow()->isVisible());
    QVERIFY(form.aboutWindow()->Label3->caption() == description); // built anew, not appended
    viewer.clickButton(About);
    QTRY_VERIFY(!form.aboutWindow());
}

void ViewerBehaviourTest::closingPaths_data()
{
    QTest::addColumn<QString>("how");
    // True where closing ends the program and takes the About window along; false where the
    // viewer's window closes alone and the About window keeps the program running.
    QTest::addColumn<bool>("endsAtOnce");
    QTest::newRow("close button") << "close button" << true;
    QTest::newRow("close button, right click") << "close button right" << true;
    QTest::newRow("Esc") << "Esc" << false;
    QTest::newRow("right release on the background") << "background" << false;
    QTest::newRow("window manager close request") << "close request" << false;
}

void ViewerBehaviourTest::closingPaths()
{
    QFETCH(QString, how);
    QFETCH(bool, endsAtOnce);
    ViewerFixture viewer(threeTopics());
    Form1& form = viewer.form();
    // The About window is open in each row, because the two kinds of closing differ in what
    // becomes of it.
    viewer.type(Qt::Key_F1);
    QPointer<Form3> about = form.aboutWindow();
    QVERIFY(about);
    // Set up before anything closes, or a signal sent at once would be missed.
    QSignalSpy ended(&window::Program::instance(), &window::Program::ended);
    form.move(30, 45);
    // F1 gave the keyboard to the About window. The viewer needs it back before Esc can reach the
    // list.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.List1->setFocus();

    if (how == "close button")
        viewer.clickButton(Close);
    else if (how == "close button right")
        viewer.clickButton(Close, Qt::RightButton);
    else if (how == "Esc")
        viewer.type(Qt::Key_Escape);
    else if (how == "background")
        viewer.clickAt(QPoint(5, 5), Qt::RightButton);
    else
        form.close();

    QVERIFY(!form.isVisible());
    // 30 * 15 = 450 and 45 * 15 = 675: the position is saved whichever way the window is closed.
    QCOMPARE(viewer.folder().read(), threeTopicsSavedAt(" 450", " 675"));
    // Lets queued events run first, so that an end announced late is counted too.
    QCoreApplication::processEvents();
    QCOMPARE(ended.count(), endsAtOnce ? 1 : 0);
    QCOMPARE(about.isNull() || !about->isVisible(), endsAtOnce);
    // Null where the About window went with the program; in the other rows it is still open and is
    // closed here.
    if (about)
        about->close();
}

void ViewerBehaviourTest::escapeLeavesAboutOpenUntilItCloses()
{
    ViewerFixture viewer(threeTopics());
    QSignalSpy ended(&window::Program::instance(), &window::Program::ended);
    viewer.type(Qt::Key_F1);
    QPointer<Form3> about = viewer.form().aboutWindow();
    viewer.form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&viewer.form()));
    viewer.type(Qt::Key_Escape);
    QVERIFY(!viewer.form().isVisible());
    // Making the About window active must not end anything yet: the count below is still 0.
    about->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(about.data()));
    QCoreApplication::processEvents();
    QCOMPARE(ended.count(), 0); // the About window keeps the program running
    // Even a key that types nothing closes the About window. With the viewer's window closed
    // already, that ends the program.
    QTest::keyClick(about->windowHandle(), Qt::Key_Shift);
    QTRY_COMPARE(ended.count(), 1);
    QVERIFY(about.isNull());
}

// A desktop gives the keyboard to the window that is left; so do we, without a window manager.
void ViewerBehaviourTest::closingTheActiveWindowActivatesTheOther_data()
{
    QTest::addColumn<QString>("closing");
    QTest::newRow("a key closes the About window") << "about";
    QTest::newRow("Esc closes the viewer") << "viewer";
}

void ViewerBehaviourTest::closingTheActiveWindowActivatesTheOther()
{
    QFETCH(QString, closing);
    ViewerFixture viewer(threeTopics());
    Form1& form = viewer.form();
    viewer.type(Qt::Key_F1);
    QPointer<Form3> about = form.aboutWindow();
    QVERIFY(about && QTest::qWaitForWindowActive(about.data()));
    if (closing == "about") {
        // The key goes to the About window's own handle. The viewer then has to become active
        // without the test asking for it, which can take a moment, hence the repeated check.
        QTest::keyClick(about->windowHandle(), Qt::Key_X);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&form));
        QCOMPARE(viewer.focused(), form.List1);
        viewer.type(Qt::Key_Escape); // the next key reaches the viewer
        QVERIFY(!form.isVisible());
    } else {
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        viewer.type(Qt::Key_Escape);
        // Here too the test does not activate the window itself; the viewer's closing has to pass
        // the keyboard on.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(about.data()));
        about->close();
    }
}

// The class with Q_OBJECT is declared in this source and not in a header, so moc's output for it
// has to be included at the end.
PALLAVIEW_GUI_TEST_MAIN(ViewerBehaviourTest)
#include "ViewerBehaviourTest.moc"
