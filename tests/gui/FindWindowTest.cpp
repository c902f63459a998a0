#include "ViewerFixture.h"

#include "find/FindWindow.h"
#include "window/Label.h"
#include "window/ListBox.h"
#include "window/MarkedRowList.h"
#include "window/Placement.h"
#include "window/ScrollBar.h"
#include "window/TextBox.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cstdlib>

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

// The row of the view (0 the top one) where the selection starts.
int selectionRowInView(window::TextBox& text)
{
    QTextCursor start = text.textCursor();
    start.setPosition(start.selectionStart());
    return text.cursorRect(start).top() / text.fontMetrics().lineSpacing();
}

// How many blocks of the text box's document Qt has laid out.
int laidOutBlocks(window::TextBox& text)
{
    int laidOut = 0;
    for (QTextBlock block = text.document()->begin(); block.isValid(); block = block.next())
        laidOut += block.layout()->lineCount() > 0 ? 1 : 0;
    return laidOut;
}

QString rowText(FindWindow& find, int row)
{
    return find.Hits->model()->index(row, 0).data().toString();
}

// A topic of numbered lines: "Line 1" to "Line <count>", the hit's word on line <target>.
QByteArray numberedTopic(int count, int target)
{
    QByteArray text = crlfLines({Cp932::BlackCircle + "Guide", Cp932::BlackSquare + "Numbered"});
    for (int line = 1; line <= count; ++line)
        text += "Line " + QByteArray::number(line) + (line == target ? " target" : "") + "\r\n";
    return text;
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
    void everyHitIsReachedTheLastIncluded();
    void backInTheContentsNoRowIsCurrent();
    void goingToAHitPutsItsLineAThirdDown_data();
    void goingToAHitPutsItsLineAThirdDown();
    void goingToAHitSelectsItAndMarksTheOthers();
    void aHitBelowWrappedLinesIsAThirdDown();
    void aHitPastTheScrollBarsReachIsInView();
    void marksOfEveryLineLayOutOnlyTheirLines();
    void aHitInLongLinesIsSelectedExactly_data();
    void aHitInLongLinesIsSelectedExactly();
    void aHitInAHeadingOpensItsTopicAtTheTop();
    void aHitInTheTitleShowsTheContents();
    void aDocumentWithoutTopicsShowsTheWholeText();
    void rowsShowTheHeadingAndTheHitInTheMiddle();
    void aRowsStretchIsCutAroundTheHit_data();
    void aRowsStretchIsCutAroundTheHit();
    void placementBesideTheViewer_data();
    void placementBesideTheViewer();
    void theWindowFollowsTheViewerKeepingItsPlace();
    void aSecondLoadOfTheViewerReadsTheFileItself();
    void aFileGoneWhileSearchingIsSaid();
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
    QTRY_VERIFY(find.Field->text() == query && !find.searching() && !find.hits().empty());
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
        QTest::addRow("Ctrl+F from the %s", row.name)
            << row.focus << int(Qt::Key_F) << Qt::KeyboardModifiers(Qt::ControlModifier);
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
    QTRY_COMPARE(find.Count->caption(), u"2 件");
}

void FindWindowTest::enterAndF3StepThroughTheHitsBothWays()
{
    ViewerFixture viewer(threeTopics());
    FindWindow& find = openFind(viewer);
    search(find, u"line 3"_qs); // line 3 and lines 30 to 39
    QCOMPARE(find.hits().size(), qsizetype(11));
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
        QVERIFY2(find.currentHit() == qsizetype(step.expected), step.name);
        QVERIFY2(find.Hits->currentRow() == step.expected, step.name);
        QVERIFY2(QApplication::activeWindow() == &find, step.name);
    }
}

// No cap hides a hit: with thousands of them, Shift+Enter from the first reaches the last.
void FindWindowTest::everyHitIsReachedTheLastIncluded()
{
    QByteArray text = crlfLines({Cp932::BlackCircle + "Guide", Cp932::BlackSquare + "Many"});
    text += QByteArray("usb\r\n").repeated(7000);
    ViewerFixture viewer(text);
    FindWindow& find = openFind(viewer);
    search(find, u"usb"_qs);
    QCOMPARE(find.hits().size(), qsizetype(7000));
    QCOMPARE(find.Count->caption(), u"7000 件");
    QCOMPARE(find.Hits->model()->rowCount(), 7000);
    QTest::keyClick(find.windowHandle(), Qt::Key_Return);
    QCOMPARE(find.currentHit(), qsizetype(0));
    QTest::keyClick(find.windowHandle(), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(find.currentHit(), qsizetype(6999));
    QCOMPARE(find.Hits->currentRow(), 6999);
    QCOMPARE(viewer.form().Text1->textCursor().block().blockNumber(), 6999);
}

// Back in the contents the reader has left the hit; F3 then starts from the selected topic.
void FindWindowTest::backInTheContentsNoRowIsCurrent()
{
    ViewerFixture viewer(threeTopics());
    FindWindow& find = openFind(viewer);
    search(find, u"body"_qs); // First body, Second body
    QTest::keyClick(find.windowHandle(), Qt::Key_Return);
    QCOMPARE(find.currentHit(), qsizetype(0));
    viewer.form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&viewer.form()));
    viewer.type(Qt::Key_Return); // back to the contents
    QVERIFY(viewer.showsContents());
    QCOMPARE(find.currentHit(), qsizetype(-1));
    QCOMPARE(find.Hits->currentRow(), -1);
    viewer.type(Qt::Key_Down); // the reader moves on to the second topic
    QCOMPARE(viewer.form().List1->selectedIndex(), 1);
    find.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&find));
    QTest::keyClick(find.windowHandle(), Qt::Key_F3);
    QCOMPARE(find.currentHit(), qsizetype(1));
    QCOMPARE(viewer.title(), u"■Second\r\n");
}

void FindWindowTest::goingToAHitPutsItsLineAThirdDown_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("aThirdDown");
    QTest::newRow("near the start: the view stays at the top") << 2 << false;
    QTest::newRow("in the middle") << 100 << true;
    QTest::newRow("at the end: the view ends with the text") << 200 << false;
}

void FindWindowTest::goingToAHitPutsItsLineAThirdDown()
{
    QFETCH(int, target);
    QFETCH(bool, aThirdDown);
    ViewerFixture viewer(numberedTopic(200, target));
    FindWindow& find = openFind(viewer);
    search(find, u"target"_qs);
    QTest::keyClick(find.windowHandle(), Qt::Key_Return);
    window::TextBox& text = *viewer.form().Text1;
    QCOMPARE(text.textCursor().selectedText(), u"target"_qs);
    const int third = text.visibleLineCount() / 3;
    const int row = selectionRowInView(text);
    QVERIFY2(row >= 0 && row < text.visibleLineCount(), qPrintable(QString::number(row)));
    if (aThirdDown)
        QCOMPARE(row, third);
    else if (target <= third)
        QCOMPARE(row, target - 1);
    else
        QVERIFY2(row > third, qPrintable(QString::number(row))); // no lines below to move up
    if (aThirdDown) // at the end the bar goes on where the text stops, as it does for the scroll keys
        QCOMPARE(viewer.scrollValue(), viewer.firstVisibleLine());
}

void FindWindowTest::goingToAHitSelectsItAndMarksTheOthers()
{
    ViewerFixture viewer(threeTopics());
    FindWindow& find = openFind(viewer);
    search(find, u"ＬＩＮＥ ３０"_qs); // full width, upper case: "line 30" only
    QTest::keyClick(find.windowHandle(), Qt::Key_Return);
    Form1& form = viewer.form();
    QCOMPARE(viewer.title(), u"■Long\r\n");
    QCOMPARE(form.List1->selectedIndex(), 2);
    QCOMPARE(form.Text1->textCursor().selectedText(), u"line 30"_qs);
    QVERIFY(form.Text1->extraSelections().isEmpty()); // the only hit of the topic
    QCOMPARE(QApplication::activeWindow(), &find);
    // The reading keys go on from there: one line down.
    const int top = topBlockNumber(*form.Text1);
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(viewer.focused(), form.VScroll1);
    viewer.type(Qt::Key_Down);
    QTRY_COMPARE(topBlockNumber(*form.Text1), top + 1);

    find.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&find));
    search(find, u"line 3"_qs); // line 3 and lines 30 to 39, all in one topic
    QTest::keyClick(find.windowHandle(), Qt::Key_Return);
    const QList<QTextEdit::ExtraSelection> marks = form.Text1->extraSelections();
    QCOMPARE(marks.size(), 10);
    for (const QTextEdit::ExtraSelection& mark : marks)
        QCOMPARE(mark.cursor.selectedText(), u"line 3"_qs);
    QVERIFY(marks.front().format.background() != form.Text1->palette().base());
}

void FindWindowTest::aHitBelowWrappedLinesIsAThirdDown()
{
    QByteArray wrapped;
    for (int line = 0; line < 6; ++line)
        wrapped += QByteArray("words ").repeated(30) + "\r\n";
    QByteArray after;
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
    QCOMPARE(selectionRowInView(text), text.visibleLineCount() / 3);
}

// The scroll bar counts to 32767 lines; a hit further down is in view all the same.
void FindWindowTest::aHitPastTheScrollBarsReachIsInView()
{
    ViewerFixture viewer(numberedTopic(34000, 33500));
    FindWindow& find = openFind(viewer);
    search(find, u"target"_qs);
    QTest::keyClick(find.windowHandle(), Qt::Key_Return);
    window::TextBox& text = *viewer.form().Text1;
    QCOMPARE(text.textCursor().selectedText(), u"target"_qs);
    QCOMPARE(viewer.scrollValue(), window::ScrollBar::Maximum);
    const int row = selectionRowInView(text);
    QVERIFY2(row >= 0 && row < text.visibleLineCount(), qPrintable(QString::number(row)));
    QCOMPARE(row, text.visibleLineCount() / 3);
    // Only the lines around the hit (and the last screenful, for the end of the view) were laid
    // out, not the 33,000 before it.
    QVERIFY2(laidOutBlocks(text) < 1000, qPrintable(QString::number(laidOutBlocks(text))));
    // The view moves on from there by whole lines.
    const int top = topBlockNumber(text);
    text.scrollLines(-1);
    QCOMPARE(topBlockNumber(text), top - 1);
}

// Every line holds a hit: going to the last one marks its neighbours, and lays out no more than
// the lines they stand in, not the 34,000 before.
void FindWindowTest::marksOfEveryLineLayOutOnlyTheirLines()
{
    ViewerFixture viewer(numberedTopic(34000, 0));
    FindWindow& find = openFind(viewer);
    search(find, u"line"_qs);
    QCOMPARE(find.hits().size(), qsizetype(34000));
    QTest::keyClick(find.windowHandle(), Qt::Key_Return, Qt::ShiftModifier); // the last hit
    window::TextBox& text = *viewer.form().Text1;
    QCOMPARE(text.textCursor().blockNumber(), 33999);
    QVERIFY2(laidOutBlocks(text) < 2000, qPrintable(QString::number(laidOutBlocks(text))));
    std::vector<int> marked;
    for (const QTextEdit::ExtraSelection& mark : text.extraSelections())
        marked.push_back(mark.cursor.blockNumber());
    QVERIFY(std::find(marked.begin(), marked.end(), 33998) != marked.end());
    QVERIFY(std::find(marked.begin(), marked.end(), topBlockNumber(text)) != marked.end());
}

// Lines longer than a paragraph of the text box are handed to Qt in pieces; a hit in a later piece,
// or across the cut between two, selects exactly its characters.
void FindWindowTest::aHitInLongLinesIsSelectedExactly_data()
{
    QTest::addColumn<int>("before"); // letters before the hit on its line
    QTest::addColumn<int>("linesBefore"); // long lines before the hit's line
    QTest::newRow("in a long line's third piece") << 5000 << 0;
    QTest::newRow("across the cut between two pieces") << 2045 << 0;
    QTest::newRow("just behind a cut") << 2048 << 0;
    QTest::newRow("after three long lines") << 10 << 3;
}

void FindWindowTest::aHitInLongLinesIsSelectedExactly()
{
    QFETCH(int, before);
    QFETCH(int, linesBefore);
    QByteArray topic = crlfLines({Cp932::BlackCircle + "Guide", Cp932::BlackSquare + "Long"});
    for (int line = 0; line < linesBefore; ++line)
        topic += QByteArray("x").repeated(7000) + "\r\n";
    topic += QByteArray("y").repeated(before) + "target" + QByteArray("z").repeated(3000) + "\r\n";
    ViewerFixture viewer(topic + "after\r\n");
    FindWindow& find = openFind(viewer);
    search(find, u"target"_qs);
    QTest::keyClick(find.windowHandle(), Qt::Key_Return);
    viewer.form().Text1->copy(); // what is selected, without the cuts between pieces
    QCOMPARE(QApplication::clipboard()->text(), u"target"_qs);
}

void FindWindowTest::aHitInAHeadingOpensItsTopicAtTheTop()
{
    ViewerFixture viewer(threeTopics());
    FindWindow& find = openFind(viewer);
    search(find, u"second"_qs);
    QCOMPARE(find.hits().size(), qsizetype(2));
    QTest::keyClick(find.windowHandle(), Qt::Key_Return);
    QCOMPARE(viewer.title(), u"■Second\r\n");
    QCOMPARE(viewer.form().List1->selectedIndex(), 1);
    QCOMPARE(viewer.firstVisibleLine(), 0);
    QVERIFY(!viewer.form().Text1->textCursor().hasSelection());
    QCOMPARE(viewer.form().Text1->extraSelections().size(), 1); // "Second body." is marked
    QVERIFY(viewer.form().Label3->isMarked());
    // The next hit is in the text: the heading holds the other one, and stays marked.
    QTest::keyClick(find.windowHandle(), Qt::Key_F3);
    QCOMPARE(viewer.form().Text1->textCursor().selectedText(), u"Second"_qs);
    QVERIFY(viewer.form().Label3->isMarked());
    // Another topic: its heading holds no hit.
    search(find, u"first body"_qs);
    QTest::keyClick(find.windowHandle(), Qt::Key_Return);
    QCOMPARE(viewer.title(), u"■First\r\n");
    QVERIFY(!viewer.form().Label3->isMarked());
}

// Lines before the first topic are no hits; a hit in the title shows it where it stands, in the contents.
void FindWindowTest::aHitInTheTitleShowsTheContents()
{
    ViewerFixture viewer(threeTopics());
    viewer.type(Qt::Key_Return); // the reader opens the first topic
    QVERIFY(!viewer.showsContents());
    FindWindow& find = openFind(viewer);
    search(find, u"guide"_qs);
    QCOMPARE(find.hits().size(), qsizetype(1));
    QCOMPARE(find.hits().hit(0).place, helpfile::LinePlace::Title);
    QTest::keyClick(find.windowHandle(), Qt::Key_Return);
    QVERIFY(viewer.showsContents());
    QCOMPARE(viewer.title(), u"●Guide");
    QVERIFY(viewer.form().Label3->isMarked());
    QCOMPARE(find.currentHit(), qsizetype(0));
    // "Intro." stands between the title and the first topic, where no view shows it.
    find.Field->setText(u"intro"_qs);
    QTRY_VERIFY(!find.searching());
    QVERIFY(find.hits().empty());
    QCOMPARE(find.Count->caption(), u"見つかりません");
}

void FindWindowTest::aDocumentWithoutTopicsShowsTheWholeText()
{
    ViewerFixture viewer(crlfLines({"Notes.", Cp932::BlackCircle + "Guide", "Intro text."}));
    FindWindow& find = openFind(viewer);
    search(find, u"intro"_qs);
    QTest::keyClick(find.windowHandle(), Qt::Key_Return);
    window::TextBox& text = *viewer.form().Text1;
    QVERIFY(text.text().starts_with(u"Notes.\r\n●Guide\r\nIntro text."));
    QCOMPARE(text.textCursor().selectedText(), u"Intro"_qs);
    QCOMPARE(text.textCursor().block().blockNumber(), 2);
}

void FindWindowTest::rowsShowTheHeadingAndTheHitInTheMiddle()
{
    ViewerFixture viewer(threeTopics());
    FindWindow& find = openFind(viewer);
    search(find, u"second"_qs);
    QCOMPARE(rowText(find, 0), u"■Second: ■Second"_qs);
    QCOMPARE(rowText(find, 1), u"■Second: Second body."_qs);
    const QModelIndex row = find.Hits->model()->index(1, 0);
    QCOMPARE(row.data(window::MarkedRowList::LeadRole).toInt(), 9);
    QCOMPARE(row.data(window::MarkedRowList::MarkRole).toPoint(), QPoint(9, 6));
}

// What each case shows in a room of `room` letters: where an ellipsis stands, whether the mark is whole.
struct StretchCase {
    const char* name;
    int before; // letters before the hit
    int marked;
    int after;
    int room;
    bool cutBefore;
    bool cutAfter;
    bool markWhole;
};

Q_DECLARE_METATYPE(StretchCase)

void FindWindowTest::aRowsStretchIsCutAroundTheHit_data()
{
    QTest::addColumn<StretchCase>("row");
    const StretchCase rows[] = {
        {"all of it fits", 3, 3, 3, 40, false, false, true},
        {"the hit at the start of a long line", 0, 3, 60, 20, false, true, true},
        {"the hit at the end of a long line", 60, 3, 0, 20, true, false, true},
        {"the hit in the middle of a long line", 60, 3, 60, 20, true, true, true},
        {"little before the hit, much after it", 2, 3, 60, 20, false, true, true},
        {"much before the hit, little after it", 60, 3, 2, 20, true, false, true},
        {"a hit longer than the row", 5, 60, 5, 20, true, false, false},
    };
    for (const StretchCase& row : rows)
        QTest::newRow(row.name) << row;
}

void FindWindowTest::aRowsStretchIsCutAroundTheHit()
{
    QFETCH(StretchCase, row);
    const QString ellipsis(QChar(0x2026));
    QFont plainFont = QApplication::font();
    QFont boldFont = plainFont;
    boldFont.setBold(true);
    const QFontMetrics plain(plainFont);
    const QFontMetrics bold(boldFont);
    const window::FittedStretch whole{
        u"b"_qs.repeated(row.before), u"M"_qs.repeated(row.marked), u"a"_qs.repeated(row.after)};
    const int width = plain.horizontalAdvance(u"b"_qs.repeated(row.room));
    const window::FittedStretch fitted = window::fitStretch(whole, plain, bold, width);

    const int shown = plain.horizontalAdvance(fitted.before) + bold.horizontalAdvance(fitted.marked)
        + plain.horizontalAdvance(fitted.after);
    QVERIFY2(shown <= width, qPrintable(QString("%1 > %2").arg(shown).arg(width)));
    QCOMPARE(fitted.before.startsWith(ellipsis), row.cutBefore);
    QCOMPARE(fitted.after.endsWith(ellipsis), row.cutAfter);
    const QString before = row.cutBefore ? fitted.before.sliced(1) : fitted.before;
    const QString after = row.cutAfter ? fitted.after.chopped(1) : fitted.after;
    QVERIFY(whole.before.endsWith(before));
    if (row.markWhole) {
        QCOMPARE(fitted.marked, whole.marked);
        QVERIFY(whole.after.startsWith(after));
    } else {
        QVERIFY(fitted.marked.endsWith(ellipsis));
        QVERIFY(whole.marked.startsWith(fitted.marked.chopped(1)));
    }
    if (row.cutBefore && row.cutAfter) { // the hit in the middle of the room
        const int letter = plain.horizontalAdvance(u'b');
        QVERIFY(std::abs(plain.horizontalAdvance(fitted.before) - plain.horizontalAdvance(fitted.after)) <= 2 * letter);
    } else if (row.cutBefore || row.cutAfter) { // no room left unused
        QVERIFY2(shown > width - 2 * plain.horizontalAdvance(u'b'), qPrintable(QString::number(shown)));
    }
}

Q_DECLARE_METATYPE(QRect)

void FindWindowTest::placementBesideTheViewer_data()
{
    QTest::addColumn<QRect>("viewer");
    QTest::addColumn<QPoint>("expected");
    // A screen of 1000 x 700, a find window of 300 x 260, a viewer of 432 x 337; 4 pixels apart.
    QTest::newRow("room to the right") << QRect(100, 50, 432, 337) << QPoint(536, 50);
    QTest::newRow("no room to the right: to the left") << QRect(500, 50, 432, 337) << QPoint(196, 50);
    QTest::newRow("no room on either side: below") << QRect(290, 50, 432, 337) << QPoint(290, 391);
    QTest::newRow("near the bottom: above") << QRect(290, 360, 432, 337) << QPoint(290, 96);
    QTest::newRow("a viewer low on the screen: kept on the screen") << QRect(100, 600, 432, 337) << QPoint(536, 440);
    QTest::newRow("no room anywhere: at the screen's edge") << QRect(290, 200, 432, 337) << QPoint(700, 200);
}

void FindWindowTest::placementBesideTheViewer()
{
    QFETCH(QRect, viewer);
    QFETCH(QPoint, expected);
    QCOMPARE(window::placeBeside(QSize(300, 260), viewer, QRect(0, 0, 1000, 700)), expected);
}

// Dragged, the viewer takes the find window along; placed by the reader, it keeps that place.
void FindWindowTest::theWindowFollowsTheViewerKeepingItsPlace()
{
    ViewerFixture viewer(threeTopics());
    Form1& form = viewer.form();
    form.move(0, 0);
    FindWindow& find = openFind(viewer);
    const QRect area = find.screen()->availableGeometry();
    QVERIFY(find.frameGeometry().left() > form.frameGeometry().right());
    const QPoint offset = find.frameGeometry().topLeft() - form.frameGeometry().topLeft();
    form.move(40, 30);
    QTRY_COMPARE(find.frameGeometry().topLeft() - form.frameGeometry().topLeft(), offset);
    QVERIFY(!find.frameGeometry().intersects(form.frameGeometry()));
    // The reader puts it lower; the viewer moves again: the reader's place goes along.
    find.move(find.pos() + QPoint(10, 60));
    const QPoint readers = find.frameGeometry().topLeft() - form.frameGeometry().topLeft();
    form.move(30, 40);
    QTRY_COMPARE(find.frameGeometry().topLeft() - form.frameGeometry().topLeft(), readers);
    // Dragged to the right edge, the viewer leaves no room there: the find window takes the left.
    form.move(area.right() + 1 - form.frameGeometry().width(), 50);
    QTRY_VERIFY(find.frameGeometry().right() < form.frameGeometry().left());
    QVERIFY(area.contains(find.frameGeometry()));
}

// A second load finds the read-ahead used up and reads the file itself.
void FindWindowTest::aSecondLoadOfTheViewerReadsTheFileItself()
{
    ViewerFixture viewer(threeTopics());
    viewer.form().load();
    QCOMPARE(viewer.form().List1->entryCount(), 3);
    QVERIFY(viewer.showsContents());
}

void FindWindowTest::aClickOnARowGoesToItsHit()
{
    ViewerFixture viewer(threeTopics());
    FindWindow& find = openFind(viewer);
    search(find, u"body"_qs);
    const QRect row = find.Hits->visualRect(find.Hits->model()->index(1, 0));
    QTest::mouseClick(find.Hits->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(find.currentHit(), qsizetype(1));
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
    QCOMPARE(find.lastAnnounced(), u"2 件"_qs);
    QTest::keyClick(find.windowHandle(), Qt::Key_Return);
    QCOMPARE(find.lastAnnounced(), u"First First body."_qs); // as spoken: no marker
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
    QTRY_VERIFY(!find.searching() && find.hits().empty() && find.Count->caption().empty());
    QSignalSpy searched(&find, &FindWindow::searched);
    for (const char key : QByteArray("number 4242")) {
        QTest::keyClick(find.Field, key);
        QCOMPARE(find.Field->text().back(), QChar(key));
        QCOMPARE(searched.count(), 0);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!find.searching() && !find.hits().empty(), 60000);
    QCOMPARE(find.Count->caption(), u"11 件"); // 4242 and 42420 to 42429
}

// The file went away after the viewer read it: the count says so, and is heard.
void FindWindowTest::aFileGoneWhileSearchingIsSaid()
{
    ViewerFixture viewer(threeTopics());
    FindWindow& find = openFind(viewer);
    viewer.folder().remove();
    find.Field->setText(u"body"_qs);
    QTRY_VERIFY(!find.searching());
    QVERIFY(find.hits().empty());
    QCOMPARE(find.Count->caption(), u"help.txt が見当たりません");
    QCOMPARE(find.lastAnnounced(), u"help.txt が見当たりません"_qs);
    QTest::keyClick(find.windowHandle(), Qt::Key_Return); // nothing to go to, and nothing breaks
    QCOMPARE(find.currentHit(), qsizetype(-1));
}

PALLAVIEW_GUI_TEST_MAIN(FindWindowTest)
#include "FindWindowTest.moc"
