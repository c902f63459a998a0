#include "ViewerFixture.h"

#include "about/Form3.h"
#include "about/HomePage.h"
#include "window/Accessibility.h"
#include "window/Label.h"
#include "window/ListBox.h"
#include "window/Program.h"
#include "window/ScrollBar.h"
#include "window/TextBox.h"
#include "window/Timer.h"

#include <QAccessible>
#include <QApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <memory>
#include <optional>

namespace {

enum Button { Previous = 0, Contents = 1, Next = 2, Close = 3, ScrollUp = 4, ScrollDown = 5, About = 6 };

QAccessibleInterface* viewOf(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

void pressThroughScreenReader(QObject* object)
{
    QAccessibleActionInterface* actions = viewOf(object)->actionInterface();
    QVERIFY(actions);
    actions->doAction(QAccessibleActionInterface::pressAction());
}

// The text on the caret's line, as a reader asks for it.
QString lineAtCaret(QAccessibleTextInterface* text)
{
    int start = 0;
    int end = 0;
    return text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end).trimmed();
}

// The object that presents the topic to a reader: the one child of the scroll bar's view.
QAccessibleInterface* readingFace(ViewerFixture& viewer)
{
    QAccessibleInterface* keys = viewOf(viewer.form().VScroll1);
    return keys->childCount() == 1 ? keys->child(0) : nullptr;
}

// While it lives, a screen reader counts as active.
class ActiveReader {
public:
    ActiveReader() { window::assumeScreenReaderActive(true); }
    ~ActiveReader() { window::assumeScreenReaderActive(false); }
    ActiveReader(const ActiveReader&) = delete;
    ActiveReader& operator=(const ActiveReader&) = delete;
};

// What a command leaves behind that a user could notice.
struct Outcome {
    bool windowShown;
    bool contentsShown;
    std::u16string title;
    int scrollValue;
    int firstVisibleLine;
    bool aboutShown;
    bool timerRunning;
    int programEnds;

    bool operator==(const Outcome&) const = default;
};

// A viewer on the long topic, scrolled down one line: every button changes something there.
std::unique_ptr<ViewerFixture> viewerInLongTopic()
{
    auto viewer = std::make_unique<ViewerFixture>(threeTopics());
    viewer->form().List1->setSelectedIndex(2);
    viewer->type(Qt::Key_Return);
    viewer->type(Qt::Key_Down);
    return viewer;
}

Outcome outcomeOf(ViewerFixture& viewer, const QSignalSpy& ended)
{
    QTest::qWait(10); // queued work: the layout of a new text, the end of the program
    Form1& form = viewer.form();
    return {form.isVisible(), viewer.showsContents(), viewer.title(), viewer.scrollValue(), viewer.firstVisibleLine(),
        form.aboutWindow() && form.aboutWindow()->isVisible(), form.Timer1->isEnabled(), int(ended.count())};
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void buttons_data();
    void buttons();
    void titleIsStaticTextWithoutLineBreaks();
    void focusedScrollBarReadsAsTheTopic();
    void listIsNamedContents();
    void viewerIsAWindowNamedAfterTheDocument();
    void aboutIsADialogDescribedByItsParagraphs();
    void aboutLinkPressesLikeAClick();
    void aboutLinkWorksFromTheKeyboard_data();
    void aboutLinkWorksFromTheKeyboard();
    void nextTopicIsAnnouncedOnAnotherObject();
    void keypadKeysOfAReader_data();
    void keypadKeysOfAReader();
    void textForSelectingSaysWhatItIs();
    void programKeepsTheBridgeOnUnlessTheUserChose();

private:
    UrlRecorder m_urls;
};

void AccessibilityTest::initTestCase()
{
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_urls, "open");
}

void AccessibilityTest::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void AccessibilityTest::buttons_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("keyHint");
    QTest::newRow("0 previous") << int(Previous) << "前へ"
                                << "←";
    QTest::newRow("1 contents") << int(Contents) << "目次へ"
                                << "Enter";
    QTest::newRow("2 next") << int(Next) << "次へ"
                            << "→";
    QTest::newRow("3 close") << int(Close) << "閉じる"
                             << "Esc";
    QTest::newRow("4 scroll up") << int(ScrollUp) << "上へスクロール"
                                 << "↑";
    QTest::newRow("5 scroll down") << int(ScrollDown) << "下へスクロール"
                                   << "↓";
    QTest::newRow("6 About") << int(About) << "バージョン情報"
                             << "F1";
}

// Each button is a push button with a spoken name and its key, and "Press" does what a left click does.
void AccessibilityTest::buttons()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, keyHint);
    QSignalSpy ended(&window::Program::instance(), &window::Program::ended);

    const auto clicked = viewerInLongTopic();
    const Outcome before = outcomeOf(*clicked, ended);
    clicked->clickButton(index);
    const Outcome afterClick = outcomeOf(*clicked, ended);
    delete clicked->form().aboutWindow();
    ended.clear();

    const auto pressed = viewerInLongTopic();
    QAccessibleInterface* view = viewOf(pressed->form().Label1[size_t(index)]);
    QCOMPARE(view->role(), QAccessible::Button);
    QCOMPARE(view->text(QAccessible::Name), name);
    QAccessibleActionInterface* actions = view->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    QCOMPARE(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()), QStringList{keyHint});

    pressThroughScreenReader(pressed->form().Label1[size_t(index)]);
    const Outcome afterPress = outcomeOf(*pressed, ended);
    delete pressed->form().aboutWindow();
    QVERIFY(afterClick != before); // the click did something to compare with
    QVERIFY(afterPress == afterClick);
}

void AccessibilityTest::titleIsStaticTextWithoutLineBreaks()
{
    ViewerFixture viewer(threeTopics());
    viewer.type(Qt::Key_Return); // the topic's heading line, CR LF included, becomes the title
    QVERIFY(viewer.title() == u"■First\r\n");
    QAccessibleInterface* view = viewOf(viewer.form().Label3);
    QCOMPARE(view->role(), QAccessible::StaticText);
    QCOMPARE(view->text(QAccessible::Name), QStringLiteral("First")); // the screen keeps the marker
    QVERIFY(view->actionInterface() == nullptr || view->actionInterface()->actionNames().isEmpty());
}

// The hidden scroll bar that holds the keys reads as the topic: its heading, its text, and a caret
// on the first line in view that follows the scrolling.
void AccessibilityTest::focusedScrollBarReadsAsTheTopic()
{
    ViewerFixture viewer(threeTopics());
    viewer.form().List1->setSelectedIndex(2);
    viewer.type(Qt::Key_Return);
    QCOMPARE(viewer.focused(), viewer.form().VScroll1);

    QAccessibleInterface* view = readingFace(viewer);
    QVERIFY(view);
    QCOMPARE(view->role(), QAccessible::EditableText);
    QVERIFY(view->state().readOnly);
    QVERIFY(view->state().focused);
    QCOMPARE(view->text(QAccessible::Name), QStringLiteral("Long"));
    QVERIFY(view->valueInterface() == nullptr); // the scroll value is not what is read
    QVERIFY(viewOf(viewer.form().VScroll1)->valueInterface() == nullptr);
    QAccessibleTextInterface* text = view->textInterface();
    QVERIFY(text);
    const QString whole = text->text(0, text->characterCount());
    QVERIFY(whole.startsWith(QStringLiteral("Long line 1\nLong line 2\n")));
    QVERIFY(whole.contains(QStringLiteral("Long line 40")));

    const struct {
        int key;
        const char* line;
    } steps[] = {{0, "Long line 1"}, {Qt::Key_Down, "Long line 2"}, {Qt::Key_Down, "Long line 3"},
        {Qt::Key_PageDown, "Long line 4"}, {Qt::Key_Up, "Long line 3"}};
    for (const auto& step : steps) {
        if (step.key)
            viewer.type(step.key);
        QCOMPARE(lineAtCaret(text), QString::fromLatin1(step.line));
    }

    viewer.type(Qt::Key_Left); // the topic before: its heading and first line, on the other face
    QAccessibleInterface* next = readingFace(viewer);
    QCOMPARE(next->text(QAccessible::Name), QStringLiteral("Second"));
    QCOMPARE(lineAtCaret(next->textInterface()), QStringLiteral("Second body."));
}

void AccessibilityTest::listIsNamedContents()
{
    ViewerFixture viewer(threeTopics());
    QAccessibleInterface* view = viewOf(viewer.form().List1);
    QCOMPARE(view->role(), QAccessible::List);
    QCOMPARE(view->text(QAccessible::Name), QStringLiteral("目次"));
}

void AccessibilityTest::viewerIsAWindowNamedAfterTheDocument()
{
    ViewerFixture viewer(threeTopics());
    QAccessibleInterface* view = viewOf(&viewer.form());
    QCOMPARE(view->role(), QAccessible::Window);
    QCOMPARE(view->text(QAccessible::Name), QStringLiteral("Guide"));
    viewer.type(Qt::Key_Return); // the title label shows the topic; the window keeps the document's name
    QCOMPARE(view->text(QAccessible::Name), QStringLiteral("Guide"));
}

void AccessibilityTest::aboutIsADialogDescribedByItsParagraphs()
{
    auto* about = new Form3();
    about->load();
    QAccessibleInterface* view = viewOf(about);
    QCOMPARE(view->role(), QAccessible::Dialog);
    QCOMPARE(view->text(QAccessible::Name), QStringLiteral("バージョン情報"));
    const QString description = view->text(QAccessible::Description);
    QVERIFY(description.startsWith(QStringLiteral("本ソフトの著作権は")));
    QVERIFY(description.contains(QStringLiteral("再配布は自由ですが")));
    QVERIFY(description.contains(QStringLiteral("責任を負わない"))); // the notice the screen shows as a tooltip only
    QVERIFY(!description.contains(u'\n') && !description.contains(u'\r'));
    QCOMPARE(viewOf(about->Label2)->role(), QAccessible::StaticText);
    QCOMPARE(viewOf(about->Label2)->text(QAccessible::Name), QStringLiteral("Pallaview")); // no diamonds
    QCOMPARE(viewOf(about->Label3)->role(), QAccessible::StaticText);
    delete about;
}

void AccessibilityTest::aboutLinkPressesLikeAClick()
{
    m_urls.opened.clear();
    auto* about = new Form3();
    about->load();
    QAccessibleInterface* link = viewOf(about->Label1);
    QCOMPARE(link->role(), QAccessible::Link);
    QVERIFY(!link->text(QAccessible::Name).contains(u'\n'));
    pressThroughScreenReader(about->Label1);
    QCOMPARE(m_urls.opened, QList<QUrl>{QUrl(QString::fromLatin1(HomePageUrl))});
    QVERIFY(about->isVisible()); // the link leaves the window open, as a click does
    delete about;
}

// The link takes the focus by Tab only, and Enter or Space on it opens the home page; without the
// focus on it, any key still closes the window.
void AccessibilityTest::aboutLinkWorksFromTheKeyboard_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("pagesOpened");
    QTest::addColumn<bool>("stillShown");
    QTest::newRow("Space closes") << QList<int>{Qt::Key_Space} << 0 << false;
    QTest::newRow("Tab then Enter opens") << QList<int>{Qt::Key_Tab, Qt::Key_Return} << 1 << true;
    QTest::newRow("Tab then Space opens") << QList<int>{Qt::Key_Tab, Qt::Key_Space} << 1 << true;
    QTest::newRow("Tab then A closes") << QList<int>{Qt::Key_Tab, Qt::Key_A} << 0 << false;
}

void AccessibilityTest::aboutLinkWorksFromTheKeyboard()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, pagesOpened);
    QFETCH(bool, stillShown);
    m_urls.opened.clear();
    QPointer<Form3> about = new Form3();
    about->load();
    QVERIFY(QTest::qWaitForWindowActive(about));
    QVERIFY(viewOf(about->Label1)->state().focusable);
    for (const int key : keys)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : about.data(), Qt::Key(key));
    QTest::qWait(10);
    QCOMPARE(int(m_urls.opened.size()), pagesOpened);
    QCOMPARE(about && about->isVisible(), stillShown);
    delete about;
}

void AccessibilityTest::nextTopicIsAnnouncedOnAnotherObject()
{
    ActiveReader reader;
    ViewerFixture viewer(threeTopics());
    viewer.type(Qt::Key_Return);
    QAccessibleInterface* first = readingFace(viewer);
    QVERIFY(first && first->state().focused);
    QCOMPARE(first->text(QAccessible::Name), QStringLiteral("First"));
    viewer.type(Qt::Key_Right);
    QTest::qWait(10); // the announcement comes after the key
    QAccessibleInterface* second = readingFace(viewer);
    QVERIFY(second != first);
    QVERIFY(second->state().focused);
    QCOMPARE(second->text(QAccessible::Name), QStringLiteral("Second"));
    QCOMPARE(lineAtCaret(second->textInterface()), QStringLiteral("Second body."));
    QVERIFY(!first->state().focused);
    QVERIFY(first->state().invisible); // the tree holds the topic once
    QCOMPARE(viewOf(viewer.form().VScroll1)->childCount(), 1);
}

// The reader's own keys on the keypad (NumLock off) never act while a reader is active; the keypad
// digits 4 and 6, NumLock on, keep their bindings.
// Keypad Enter is the reader's only where the system tells NumLock's state (X11); elsewhere it is
// told apart from Enter by nothing but NumLock, so it keeps acting on the viewer.
#ifdef Q_OS_WIN
static constexpr bool KeypadEnterIsTheReaders = false;
#else
static constexpr bool KeypadEnterIsTheReaders = true;
#endif

void AccessibilityTest::keypadKeysOfAReader_data()
{
    QTest::addColumn<bool>("readerActive");
    QTest::addColumn<bool>("inTopic");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("contentsShown");
    QTest::addColumn<QString>("title");
    QTest::newRow("keypad Enter in the list, reader") << true << false << int(Qt::Key_Enter)
                                                      << KeypadEnterIsTheReaders
                                                      << (KeypadEnterIsTheReaders ? "●Guide" : "■First");
    QTest::newRow("keypad Enter in the list, no reader") << false << false << int(Qt::Key_Enter) << false << "■First";
    QTest::newRow("keypad right in a topic, reader") << true << true << int(Qt::Key_Right) << false << "■First";
    QTest::newRow("keypad left in a topic, reader") << true << true << int(Qt::Key_Left) << false << "■First";
    QTest::newRow("keypad Enter in a topic, reader") << true << true << int(Qt::Key_Enter)
                                                     << !KeypadEnterIsTheReaders
                                                     << (KeypadEnterIsTheReaders ? "■First" : "●Guide");
    QTest::newRow("keypad 6 in a topic, reader") << true << true << int(Qt::Key_6) << false << "■Second";
    QTest::newRow("keypad right in a topic, no reader") << false << true << int(Qt::Key_Right) << false << "■Second";
}

void AccessibilityTest::keypadKeysOfAReader()
{
    QFETCH(bool, readerActive);
    QFETCH(bool, inTopic);
    QFETCH(int, key);
    QFETCH(bool, contentsShown);
    QFETCH(QString, title);
    ViewerFixture viewer(threeTopics());
    if (inTopic)
        viewer.type(Qt::Key_Return);
    std::optional<ActiveReader> reader;
    if (readerActive)
        reader.emplace();
    viewer.type(key, Qt::KeypadModifier);
    QTest::qWait(10);
    QCOMPARE(viewer.showsContents(), contentsShown);
    QCOMPARE(QString::fromStdU16String(viewer.title()).trimmed(), title);
}

// Tab in a topic reaches the text for selecting, which says so; in the contents view the text lies
// under the list and is no second topic.
void AccessibilityTest::textForSelectingSaysWhatItIs()
{
    ViewerFixture viewer(threeTopics());
    viewer.type(Qt::Key_Return);
    QAccessibleInterface* text = viewOf(viewer.form().Text1);
    QVERIFY(text->text(QAccessible::Name).contains(QStringLiteral("選択")));
    QVERIFY(text->text(QAccessible::Description).contains(QStringLiteral("Tab")));
    QVERIFY(text->text(QAccessible::Name) != readingFace(viewer)->text(QAccessible::Name));
}

void AccessibilityTest::programKeepsTheBridgeOnUnlessTheUserChose()
{
    const char* const name = "QT_LINUX_ACCESSIBILITY_ALWAYS_ON";
    const QByteArray before = qgetenv(name);
    qunsetenv(name);
    window::keepAccessibilityOn();
    QCOMPARE(qgetenv(name), QByteArray("1"));
    qputenv(name, "0");
    window::keepAccessibilityOn();
    QCOMPARE(qgetenv(name), QByteArray("0"));
    qputenv(name, before);
    if (before.isNull())
        qunsetenv(name);
}

PALLAVIEW_GUI_TEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
