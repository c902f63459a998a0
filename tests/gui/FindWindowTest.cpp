#include "ViewerFixture.h"

#include "find/FindWindow.h"
#include "window/ListBox.h"
#include "window/RowList.h"
#include "window/ScrollBar.h"
#include "window/TextBox.h"
#include "window/Label.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>

#include <algorithm>

namespace {

// The focus the viewer's keys come from when F3 or Ctrl+F is pressed.
enum class ViewerFocus { List, ReadingKeys, Text, Window };

void focusIn(Form1& form, ViewerFocus focus)
{
    switch (focus) {
    case ViewerFocus::List: form.List1->setFocus(); break;
    case ViewerFocus::ReadingKeys: form.VScroll1->setFocus(); break;
    case ViewerFocus::Text: form.Text1->setFocus(); break;
    case ViewerFocus::Window:
        if (QWidget* focused = form.focusWidget())
            focused->clearFocus();
        break;
    }
}

// The visual line at the top of the text box's view.
int topBlockNumber(window::TextBox& text)
{
    return text.cursorForPosition(QPoint(2, 2)).block().blockNumber();
}

} // namespace

Q_DECLARE_METATYPE(ViewerFocus)

class FindWindowTest : public QObject {
    Q_OBJECT
private slots:
    void f3AndCtrlFOpenFromEveryFocus_data();
    void f3AndCtrlFOpenFromEveryFocus();
    void openAgainComesForwardWithTheQuerySelected();
    void enterAndF3StepThroughTheHitsBothWays();
    void goingToAHitShowsItsLineFirstAndSelectsIt();
    void aHitBelowWrappedLinesIsFirstInView();
    void aHitInAHeadingOpensItsTopicAtTheTop();
    void aHitOutsideTopicsShowsTheWholeText();
    void aClickOnARowGoesToItsHit();
    void escClosesOnlyTheWindowThatHasTheKeys();
    void fieldListAndCountAreNamed();
    void typingNeverWaitsForASearch();

private:
    FindWindow& openFind(ViewerFixture& viewer);
    void search(FindWindow& find, const QString& query);
};

FindWindow& FindWindowTest::openFind(ViewerFixture& viewer)
{
    viewer.type(Qt::Key_F3);
    FindWindow* find = viewer.form().findWindow();
    if (!find)
        qFatal("F3 opened no find window");
    if (!QTest::qWaitForWindowActive(find))
        qWarning("the find window did not become active");
    return *find;
}

// Typed as a person types (Japanese through the input method's commit); the hits arrive when
// the search has run.
void FindWindowTest::search(FindWindow& find, const QString& query)
{
    find.Field->clear();
    if (std::all_of(query.begin(), query.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        QTest::keyClicks(find.Field, query);
    } else {
        QInputMethodEvent commit;
        commit.setCommitString(query);
        QApplication::sendEvent(find.Field, &commit);
    }
    QTRY_VERIFY(find.Field->text() == query && find.result().count > 0);
}

void FindWindowTest::f3AndCtrlFOpenFromEveryFocus_data()
{
    QTest::addColumn<ViewerFocus>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    const struct {
        const char* name;
        ViewerFocus focus;
    } focuses[] = {{"list", ViewerFocus::List}, {"reading keys", ViewerFocus::ReadingKeys},
                   {"topic text", ViewerFocus::Text}, {"window itself", ViewerFocus::Window}};
    for (const auto& row : focuses) {
        QTest::addRow("F3 from the %s", row.name) << row.focus << int(Qt::Key_F3) << Qt::KeyboardModifiers();
        QTest::addRow("Ctrl+F from the %s", row.name) << row.focus << int(Qt::Key_F) << Qt::KeyboardModifiers(Qt::ControlModifier);
    }
}

void FindWindowTest::f3AndCtrlFOpenFromEveryFocus()
{
    QFETCH(ViewerFocus, focus);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    ViewerFixture viewer(threeTopics());
    viewer.form().move(0, 0); // room beside it on the test's screen
    if (focus != ViewerFocus::List)
        viewer.type(Qt::Key_Return); // open the first topic, as a reader would
    focusIn(viewer.form(), focus);
    const bool listShown = viewer.showsContents();
    const std::u16string title = viewer.title();
    viewer.type(key, modifiers);
    FindWindow* find = viewer.form().findWindow();
    QVERIFY(find);
    QVERIFY(QTest::qWaitForWindowActive(find));
    QCOMPARE(QApplication::focusWidget(), find->Field);
    QCOMPARE(viewer.showsContents(), listShown);
    QCOMPARE(viewer.title(), title);
    QVERIFY(find->frameGeometry().left() > viewer.form().frameGeometry().right());
    QVERIFY(find->screen()->availableGeometry().contains(find->frameGeometry()));
}

void FindWindowTest::openAgainComesForwardWithTheQuerySelected()
{
    ViewerFixture viewer(threeTopics());
    FindWindow& find = openFind(viewer);
    search(find, u"body"_qs);
    viewer.form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&viewer.form()));
    viewer.press(Qt::Key_F, Qt::ControlModifier);
    QVERIFY(QTest::qWaitForWindowActive(&find));
    QCOMPARE(viewer.form().findWindow(), &find);
    QCOMPARE(find.Field->selectedText(), u"body"_qs);
    QCOMPARE(find.Count->caption(), u"2 件");
}

void FindWindowTest::enterAndF3StepThroughTheHitsBothWays()
{
    ViewerFixture viewer(threeTopics());
    FindWindow& find = openFind(viewer);
    search(find, u"line 3"_qs); // line 3 and lines 30 to 39
    QCOMPARE(find.result().count, qsizetype(11));
    QCOMPARE(find.Count->caption(), u"11 件");
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        int expected;
    } steps[] = {
        {"Enter: the first hit", Qt::Key_Return, {}, 0},
        {"Shift+Enter: wraps to the last", Qt::Key_Return, Qt::ShiftModifier, 10},
        {"F3: wraps to the first", Qt::Key_F3, {}, 0},
        {"F3: the next", Qt::Key_F3, {}, 1},
        {"Shift+F3: the one before", Qt::Key_F3, Qt::ShiftModifier, 0},
    };
    for (const auto& step : steps) {
        QTest::keyClick(find.windowHandle(), Qt::Key(step.key), step.modifiers);
        QVERIFY2(find.currentHit() == step.expected, step.name);
        QVERIFY2(find.Hits->currentRow() == step.expected, step.name);
        QVERIFY2(QApplication::activeWindow() == &find, step.name);
    }
}

void FindWindowTest::goingToAHitShowsItsLineFirstAndSelectsIt()
{
    ViewerFixture viewer(threeTopics());
    FindWindow& find = openFind(viewer);
    search(find, u"ＬＩＮＥ ３０"_qs); // full width, upper case
    QTest::keyClick(find.windowHandle(), Qt::Key_Return);
    Form1& form = viewer.form();
    QCOMPARE(viewer.title(), u"■Long\r\n");
    QVERIFY(!viewer.showsContents());
    QCOMPARE(form.List1->selectedIndex(), 2);
    QCOMPARE(form.Text1->textCursor().selectedText(), u"line 30"_qs);
    QTRY_COMPARE(topBlockNumber(*form.Text1), 29); // "Long line 30" is the topic's 30th line
    QCOMPARE(viewer.scrollValue(), viewer.firstVisibleLine());
    QCOMPARE(QApplication::activeWindow(), &find);
    // The reading keys go on from there: one line down.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(viewer.focused(), form.VScroll1);
    viewer.type(Qt::Key_Down);
    QTRY_COMPARE(topBlockNumber(*form.Text1), 30);
}

void FindWindowTest::aHitBelowWrappedLinesIsFirstInView()
{
    QByteArray wrapped;
    for (int line = 0; line < 6; ++line)
        wrapped += QByteArray("words ").repeated(30) + "\r\n";
    QByteArray after; // enough below the hit that the view can put it first
    for (int line = 0; line < 30; ++line)
        after += "after\r\n";
    ViewerFixture viewer(crlfLines({Cp932::BlackCircle + "Guide", Cp932::BlackSquare + "Wrapped"}) + wrapped
                         + crlfLines({"the target line"}) + after);
    FindWindow& find = openFind(viewer);
    search(find, u"target"_qs);
    QTest::keyClick(find.windowHandle(), Qt::Key_Return);
    window::TextBox& text = *viewer.form().Text1;
    QCOMPARE(text.textCursor().selectedText(), u"target"_qs);
    QVERIFY(viewer.firstVisibleLine() > 6); // the lines above wrapped
    const QTextCursor top = text.cursorForPosition(QPoint(2, 2));
    QCOMPARE(top.block().blockNumber(), 6);
    QCOMPARE(top.position(), top.block().position());
}

void FindWindowTest::aHitInAHeadingOpensItsTopicAtTheTop()
{
    ViewerFixture viewer(threeTopics());
    FindWindow& find = openFind(viewer);
    search(find, u"second"_qs);
    QCOMPARE(find.result().count, qsizetype(2));
    QCOMPARE(find.Hits->item(0)->text(), u"■Second: ■Second"_qs);
    QCOMPARE(find.Hits->item(1)->text(), u"■Second: Second body."_qs);
    QTest::keyClick(find.windowHandle(), Qt::Key_Return);
    QCOMPARE(viewer.title(), u"■Second\r\n");
    QCOMPARE(viewer.form().List1->selectedIndex(), 1);
    QCOMPARE(viewer.firstVisibleLine(), 0);
    QVERIFY(!viewer.form().Text1->textCursor().hasSelection());
}

void FindWindowTest::aHitOutsideTopicsShowsTheWholeText()
{
    ViewerFixture viewer(threeTopics());
    FindWindow& find = openFind(viewer);
    search(find, u"intro"_qs);
    QTest::keyClick(find.windowHandle(), Qt::Key_Return);
    QVERIFY(!viewer.showsContents());
    window::TextBox& text = *viewer.form().Text1;
    QVERIFY(text.text().starts_with(u"●Guide\r\nIntro.\r\n"));
    QCOMPARE(text.textCursor().selectedText(), u"Intro"_qs);
    QCOMPARE(text.textCursor().block().blockNumber(), 1);
}

void FindWindowTest::aClickOnARowGoesToItsHit()
{
    ViewerFixture viewer(threeTopics());
    FindWindow& find = openFind(viewer);
    search(find, u"body"_qs);
    const QRect row = find.Hits->visualItemRect(find.Hits->item(1));
    QTest::mouseClick(find.Hits->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(find.currentHit(), 1);
    QCOMPARE(viewer.title(), u"■Second\r\n");
    QCOMPARE(viewer.form().Text1->textCursor().selectedText(), u"body"_qs);
}

void FindWindowTest::escClosesOnlyTheWindowThatHasTheKeys()
{
    ViewerFixture viewer(threeTopics());
    QPointer<FindWindow> find = &openFind(viewer);
    QTest::keyClick(find->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!find);
    QVERIFY(viewer.form().isVisible());
    // Opened again, then Esc in the viewer: the viewer closes, and the find window with it.
    find = &openFind(viewer);
    viewer.form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&viewer.form()));
    viewer.press(Qt::Key_Escape);
    QVERIFY(!viewer.form().isVisible());
    QTRY_VERIFY(!find);
}

void FindWindowTest::fieldListAndCountAreNamed()
{
    ViewerFixture viewer(threeTopics());
    FindWindow& find = openFind(viewer);
    QCOMPARE(find.Field->accessibleName(), u"検索"_qs);
    QCOMPARE(find.Hits->accessibleName(), u"検索結果"_qs);
    search(find, u"body"_qs);
    QCOMPARE(find.Count->accessibleName(), u"検索結果 2 件"_qs);
    QCOMPARE(find.Field->echoMode(), QLineEdit::Normal);
}

// Each key reaches the field at once; the search of a large file runs after the typing pauses,
// away from the window, and reports later.
void FindWindowTest::typingNeverWaitsForASearch()
{
    QByteArray large = crlfLines({Cp932::BlackCircle + "Guide", Cp932::BlackSquare + "Large"});
    const QByteArray line = "a line of words to look through, number ";
    for (int number = 0; large.size() < (8 << 20); ++number)
        large += line + QByteArray::number(number) + "\r\n";
    ViewerFixture viewer(large);
    FindWindow& find = openFind(viewer);
    QTRY_VERIFY(find.result().count == 0 && find.Count->caption().empty());
    QSignalSpy searched(&find, &FindWindow::searched);
    for (const char key : QByteArray("number 4242")) {
        QTest::keyClick(find.Field, key);
        QCOMPARE(find.Field->text().back(), QChar(key));
        QCOMPARE(searched.count(), 0);
    }
    QTRY_VERIFY_WITH_TIMEOUT(find.result().count > 0, 60000);
    QCOMPARE(find.Count->caption(), u"11 件"); // 4242 and 42420 to 42429
}

PALLAVIEW_GUI_TEST_MAIN(FindWindowTest)
#include "FindWindowTest.moc"
