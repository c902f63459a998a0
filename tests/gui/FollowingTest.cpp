// The viewer beside an author's editor: each save shows without a key press, in the view the
// reader is in, and the viewer's own position waits for the close once others have saved.

#include "ViewerFixture.h"

#include "find/FindWindow.h"
#include "window/Label.h"
#include "window/ListBox.h"
#include "window/ScrollBar.h"
#include "window/TextBox.h"

#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QApplication>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Only Contents is clicked here; the number picks the button in clickButton, so the order must
// stay that of the viewer's buttons.
enum Button { Previous = 0, Contents = 1, Next = 2, Close = 3 };

// As most editors save: a new file, written now, renamed over help.txt.
void saveAsAnEditor(const HelpFolder& folder, const QByteArray& contents)
{
    // The new file lies beside help.txt, so the rename stays within one file system. Across two it
    // would fail instead of replacing help.txt.
    const QString fresh = folder.filePath() + QStringLiteral(".new");
    QFile file(fresh);
    // A QVERIFY that fails in a helper returns from the helper only; the test that called it runs
    // on, already marked as failed.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size());
    // Closing writes out what is still buffered, so the file that takes the name help.txt is
    // complete.
    file.close();
    std::error_code error;
    std::filesystem::rename(fresh.toStdU16String(), folder.filePath().toStdU16String(), error);
    QVERIFY2(!error, error.message().c_str());
}

// Saves contents as an editor would and waits until the viewer shows it.
void saveAndWait(ViewerFixture& viewer, const QByteArray& contents)
{
    // The spy exists before the file changes, so no refresh goes by unseen. The wait runs the
    // event loop and gives up after five seconds.
    QSignalSpy shown(&viewer.form().documentRefresh(), &DocumentRefresh::shown);
    saveAsAnEditor(viewer.folder(), contents);
    QVERIFY(shown.wait(5000));
}

// The list from top to bottom, markers included, so that one comparison finds a stale, missing or
// misplaced entry.
std::vector<std::u16string> entries(ViewerFixture& viewer)
{
    std::vector<std::u16string> texts;
    for (int index = 0; index < viewer.form().List1->entryCount(); ++index)
        texts.push_back(viewer.form().List1->entryText(index));
    return texts;
}

// Each topic gives two lines under the title: guideWith({"One", "Two"}) is ●Guide, ■One, "One
// body.", ■Two, "Two body.".
QByteArray guideWith(std::initializer_list<QByteArray> topics)
{
    QByteArray bytes = crlfLines({Cp932::BlackCircle + "Guide"});
    for (const QByteArray& topic : topics)
        bytes += crlfLines({Cp932::BlackSquare + topic, topic + " body."});
    return bytes;
}

// "Long" is the second topic, entry 1 of the contents. Its body has 41 lines, firstLine and then
// 40 numbered ones, so two versions differ in the first line alone and a scroll position means the
// same in both.
QByteArray longTopicWith(const QByteArray& firstLine)
{
    QByteArray bytes = crlfLines({Cp932::BlackCircle + "Guide", Cp932::BlackSquare + "First", "First body.",
        Cp932::BlackSquare + "Long", firstLine});
    for (int line = 1; line <= 40; ++line)
        bytes += "Long line " + QByteArray::number(line) + "\r\n";
    return bytes;
}

// The program's end asks every event loop to stop, those the tests after it start included; an
// event loop of the program's own, run and stopped, clears that.
void letEventLoopsRunAgain()
{
    // The exit is called from inside the loop: called before exec it would have no effect, and
    // exec would not return.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace

class FollowingTest : public QObject {
    Q_OBJECT
private slots:
    void aSaveDuringTheOpeningReadIsShown();
    void anOpenTopicShowsTheSaveAtTheSameLine();
    void theContentsHoldExactlyTheFilesTopics_data();
    void theContentsHoldExactlyTheFilesTopics();
    void aTopicThatIsGoneLeadsToTheContents();
    void aTopicAppendedBehindTheLastIsReachedWithNext();
    void theNoticeGivesWayWhenTheFileAppears();
    void aFileGoneForGoodShowsTheNotice();
    void ourOwnSaveIsNoEdit();
    void afterOthersSavedThePositionWaitsForTheClose();
    void theFindWindowSearchesTheNewText();
};

// The window follows the file from the state the opening read found, not from when it was built.
void FollowingTest::aSaveDuringTheOpeningReadIsShown()
{
    HelpFolder folder(guideWith({"One"}));
    // The read is started apart from the window and handed to it later, which leaves room for a
    // save between the two.
    auto ahead = std::make_unique<ContentsAhead>(folder.path());
    QTest::qWait(100); // the read is done by now, most often
    // This save falls before Form1 is built. A window that noted the file's state at its own
    // building would find nothing changed afterwards and stay at one topic.
    saveAsAnEditor(folder, guideWith({"One", "Two"}));
    Form1 form(folder.path(), std::move(ahead));
    QSignalSpy shown(&form.documentRefresh(), &DocumentRefresh::shown);
    form.load();
    QVERIFY(shown.wait(5000));
    QCOMPARE(form.List1->entryCount(), 2);
}

void FollowingTest::anOpenTopicShowsTheSaveAtTheSameLine()
{
    ViewerFixture viewer(longTopicWith("Original first line."));
    Form1& form = viewer.form();
    form.List1->setSelectedIndex(1);
    viewer.type(Qt::Key_Return);
    for (int step = 0; step < 5; ++step)
        viewer.type(Qt::Key_Down);
    const int line = viewer.firstVisibleLine();
    const int value = viewer.scrollValue();
    QVERIFY(line > 0);

    saveAndWait(viewer, longTopicWith("Edited first line."));
    QVERIFY(viewer.title() == u"■Long\r\n");
    QVERIFY(form.Text1->text().starts_with(u"Edited first line.\r\n"));
    // The text and the scroll bar are compared separately, since either could be reset while the
    // other keeps its place.
    QCOMPARE(viewer.firstVisibleLine(), line);
    QCOMPARE(viewer.scrollValue(), value);
    QCOMPARE(viewer.focused(), form.VScroll1);

    viewer.type(Qt::Key_Down); // the reading keys go on from there
    QCOMPARE(viewer.firstVisibleLine(), line + 1);
}

void FollowingTest::theContentsHoldExactlyTheFilesTopics_data()
{
    // selectedBefore counts in the list One, Two, Three that each row starts from; selectedAfter
    // counts in the saved list, with -1 for no selection.
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<int>("selectedBefore");
    QTest::addColumn<std::vector<std::u16string>>("expected");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<QString>("title");

    // "Two" is gone from the saved file, so there is no heading to follow and the selection stays
    // at place 1, now "Deux".
    QTest::newRow("a heading renamed: the entry at its place") << guideWith({"One", "Deux", "Three"}) << 1
        << std::vector<std::u16string>{u"■One", u"■Deux", u"■Three"} << 1 << "●Guide";
    // "Two" moves from place 1 to place 2 when "Zero" comes before it; the heading counts for more
    // than the place.
    QTest::newRow("a topic added before: the same heading") << guideWith({"Zero", "One", "Two", "Three"}) << 1
        << std::vector<std::u16string>{u"■Zero", u"■One", u"■Two", u"■Three"} << 2 << "●Guide";
    // Place 2 no longer exists in a list of one, so the last entry left, 0, is selected.
    QTest::newRow("topics removed: no stale entry, the place clamped") << guideWith({"One"}) << 2
        << std::vector<std::u16string>{u"■One"} << 0 << "●Guide";
    // The selected "Two" was the first of its name, so the first "Two" of the new list is meant,
    // at 0. Keeping the place would give 1, and taking the last match would give 2.
    QTest::newRow("the same heading twice: the same occurrence")
        << guideWith({"Two", "One", "Two", "Three"}) << 1 // "Two", the first one
        << std::vector<std::u16string>{u"■Two", u"■One", u"■Two", u"■Three"} << 0 << "●Guide";
    QTest::newRow("no heading any more: no old title, no entry")
        << crlfLines({"Plain text only."}) << 0 << std::vector<std::u16string>{} << -1 << "ヘルプ";
}

void FollowingTest::theContentsHoldExactlyTheFilesTopics()
{
    QFETCH(QByteArray, saved);
    QFETCH(int, selectedBefore);
    QFETCH(std::vector<std::u16string>, expected);
    QFETCH(int, selectedAfter);
    QFETCH(QString, title);
    ViewerFixture viewer(guideWith({"One", "Two", "Three"}));
    viewer.form().List1->setSelectedIndex(selectedBefore);

    saveAndWait(viewer, saved);
    QVERIFY(viewer.showsContents());
    QCOMPARE(entries(viewer), expected);
    QCOMPARE(viewer.form().List1->selectedIndex(), selectedAfter);
    QCOMPARE(QString::fromStdU16String(viewer.title()), title);
}

void FollowingTest::aTopicThatIsGoneLeadsToTheContents()
{
    ViewerFixture viewer(guideWith({"One", "Two", "Three"}));
    // Entry 2 is "Three", the topic that the save below takes away while it is open.
    viewer.form().List1->setSelectedIndex(2);
    viewer.type(Qt::Key_Return);
    QVERIFY(viewer.title() == u"■Three\r\n");

    saveAndWait(viewer, guideWith({"One", "Two"}));
    QVERIFY(viewer.showsContents());
    QVERIFY(viewer.title() == u"●Guide");
    // The old place was 2 and two entries are left, so the selection is clamped to 1.
    QCOMPARE(viewer.form().List1->selectedIndex(), 1);
    QCOMPARE(viewer.focused(), viewer.form().List1);
}

void FollowingTest::aTopicAppendedBehindTheLastIsReachedWithNext()
{
    ViewerFixture viewer(guideWith({"One", "Two"}));
    viewer.form().List1->setSelectedIndex(1);
    viewer.type(Qt::Key_Return);

    saveAndWait(viewer, guideWith({"One", "Two", "Three"}));
    QVERIFY(viewer.title() == u"■Two\r\n");
    // "Two" was the last topic when it was opened. Right leads on only if the next topic is looked
    // up in the newly read file.
    viewer.type(Qt::Key_Right);
    QVERIFY(viewer.title() == u"■Three\r\n");
    QVERIFY(viewer.form().Text1->text() == u"Three body.\r\n");
}

void FollowingTest::theNoticeGivesWayWhenTheFileAppears()
{
    // Without contents the fixture has no help.txt to show, so the viewer starts with the notice.
    ViewerFixture viewer;
    QVERIFY(viewer.title() == u"×エラー×");

    saveAndWait(viewer, guideWith({"One", "Two"}));
    QVERIFY(viewer.showsContents());
    QVERIFY(viewer.title() == u"●Guide");
    QCOMPARE(viewer.form().List1->selectedIndex(), 0);
    for (window::Label* button : viewer.form().Label1)
        QVERIFY(button->isEnabled());
}

void FollowingTest::aFileGoneForGoodShowsTheNotice()
{
    ViewerFixture viewer(guideWith({"One"}));
    QSignalSpy shown(&viewer.form().documentRefresh(), &DocumentRefresh::shown);
    viewer.folder().remove();
    // An editor that deletes help.txt before writing it anew leaves the same gap, so the old
    // contents must still stand after a second. Only then is the notice awaited.
    QTest::qWait(1000); // a save in progress, for all the viewer can tell
    QVERIFY(viewer.showsContents());
    QVERIFY(shown.wait(5000));
    QVERIFY(viewer.title() == u"×エラー×");
    // Showing the notice must not bring a file back.
    QVERIFY(!viewer.folder().fileExists());
}

void FollowingTest::ourOwnSaveIsNoEdit()
{
    ViewerFixture viewer(threeTopics());
    QSignalSpy shown(&viewer.form().documentRefresh(), &DocumentRefresh::shown);
    // The position is saved at fifteen units to the pixel: 20 and 10 become 300 and 150.
    viewer.form().move(20, 10);
    viewer.clickButton(Contents);
    QCOMPARE(viewer.folder().read(), threeTopicsSavedAt(" 300", " 150"));
    QTest::qWait(2500); // past the settling and a look at the file
    QCOMPARE(shown.count(), 0);
    QVERIFY(!viewer.form().documentRefresh().othersChangedFile());
}

void FollowingTest::afterOthersSavedThePositionWaitsForTheClose()
{
    ViewerFixture viewer(threeTopics());
    // The author's version carries another position and one more line, so the last comparison can
    // tell which parts the viewer wrote.
    const QByteArray authors = threeTopicsSavedAt(" 1500", " 1200") + crlfLines({"Added by the author."});
    saveAndWait(viewer, authors);
    viewer.form().move(20, 10);
    // The click that writes the position in ourOwnSaveIsNoEdit must leave the file as it is here,
    // on the way into a topic and out of it too.
    viewer.clickButton(Contents);
    viewer.type(Qt::Key_Return);
    viewer.clickButton(Contents);
    QCOMPARE(viewer.folder().read(), authors); // the editor is told of no change

    QTest::qWait(700); // the author's save is no longer a moment old
    viewer.type(Qt::Key_Escape);
    QVERIFY(!viewer.form().isVisible());
    // Closing the viewer ends the program's event loops, and the tests after this one still need
    // theirs.
    letEventLoopsRunAgain();
    // Only the two numbers of the position change; the author's added line is kept.
    QCOMPARE(viewer.folder().read(), threeTopicsSavedAt(" 300", " 150") + crlfLines({"Added by the author."}));
}

void FollowingTest::theFindWindowSearchesTheNewText()
{
    ViewerFixture viewer(guideWith({"One", "Two"}));
    viewer.type(Qt::Key_F3);
    FindWindow* find = viewer.form().findWindow();
    QVERIFY(find);
    find->Field->setText(QStringLiteral("body"));
    QTRY_VERIFY(!find->searching());
    // "body" stands once in each topic, in "One body." and "Two body.", so hits and topics are
    // equal in number.
    QCOMPARE(find->hits().size(), 2);

    QSignalSpy searched(find, &FindWindow::searched);
    saveAndWait(viewer, guideWith({"One", "Two", "Three"}));
    // Nothing is typed after the save: the third hit, from "Three body.", can come only from a
    // search that the window repeats by itself.
    QVERIFY(searched.wait(5000));
    QCOMPARE(find->hits().size(), 3);
    QCOMPARE(find->Field->text(), QStringLiteral("body"));
}

PALLAVIEW_GUI_TEST_MAIN(FollowingTest)
#include "FollowingTest.moc"
