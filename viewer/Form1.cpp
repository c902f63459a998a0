#include "viewer/Form1.h"

#include "about/Form3.h"
#include "assets/AssetPaths.h"
#include "find/FindWindow.h"
#include "find/HitView.h"
#include "viewer/ChangedDocument.h"
#include "window/Accessibility.h"
#include "window/Cursors.h"
#include "window/Fonts.h"
#include "window/KeyChords.h"
#include "window/KeyCodes.h"
#include "window/Label.h"
#include "window/ListBox.h"
#include "window/Picture.h"
#include "window/Program.h"
#include "window/ScrollBar.h"
#include "window/TextBox.h"
#include "window/Timer.h"
#include "window/Twips.h"

#include <QApplication>

#include <algorithm>

using helpfile::HelpFileMode;
namespace VirtualKey = window::VirtualKey;

namespace {

const QSize WindowSize(432, 337);
const QColor InkColour(128, 64, 0);
const QColor PaperColour(250, 247, 220);
constexpr double TextPoints = 11.25;
constexpr int TimerInterval = 60;

// The button indices of Label1.
enum Button { Previous = 0, Contents = 1, Next = 2, Close = 3, ScrollUp = 4, ScrollDown = 5, About = 6 };

struct ButtonDesign {
    int index;
    QRect place;
    const char16_t* caption;
    double points;
    const char16_t* tooltip;
    bool handPointer;
};

// Listed from the bottom of the stack up; the title Label3 lies between "次へ→" and "×".
constexpr ButtonDesign ButtonDesigns[] = {
    {Previous, {56, 272, 67, 20}, u"←前へ", 11.25, u"←", true},
    {Contents, {184, 264, 67, 20}, u"↑目次へ", 11.25, u"Enter", true},
    {Next, {304, 256, 67, 20}, u"次へ→", 11.25, u"→", true},
    {Close, {368, 288, 43, 28}, u"×", 21.75, u"Esc", true},
    {ScrollUp, {344, 96, 27, 28}, u"↑", 21.75, u"上へスクロール", false},
    {ScrollDown, {344, 224, 27, 28}, u"↓", 21.75, u"下へスクロール", false},
    {About, {32, 304, 19, 23}, u"？", 14.25, u"F1", false},
};

// What a screen reader says for each button: a spoken name and the key that does the same.
struct SpokenButton {
    int index;
    const char16_t* name;
    const char16_t* keyHint;
};

constexpr SpokenButton SpokenButtons[] = {
    {Previous, u"前へ", u"←"},
    {Contents, u"目次へ", u"Enter"},
    {Next, u"次へ", u"→"},
    {Close, u"閉じる", u"Esc"},
    {ScrollUp, u"上へスクロール", u"↑"},
    {ScrollDown, u"下へスクロール", u"↓"},
    {About, u"バージョン情報", u"F1"},
};

const std::u16string NoticeText = u"\r\n"
                                  u"　ヘルプファイル「help.txt」が見当たりません・・・"
                                  u"\r\n\r\n"
                                  u"　当ソフトは同じところにある上記のファイルのみを表示する仕様となっております・・・";

void paintText(QWidget* control, const QColor& text, const QColor* background = nullptr)
{
    QPalette palette = control->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
    }
    if (background) {
        palette.setColor(QPalette::Base, *background);
        palette.setColor(QPalette::Window, *background);
    }
    control->setPalette(palette);
}

} // namespace

Form1::Form1(std::filesystem::path directory, std::unique_ptr<ContentsAhead> firstContents)
    : BorderlessWindow(Taskbar::Hidden, WindowSize)
    , m_directory(std::move(directory))
    , m_firstContents(firstContents ? std::move(firstContents) : std::make_unique<ContentsAhead>(m_directory))
    , m_refresh(new DocumentRefresh(m_directory, *this, *this))
{
    setWindowTitle(QStringLiteral("TENKO"));
    QStringList icons;
    for (const char* size : {assets::Icon16, assets::Icon32, assets::Icon48, assets::Icon256})
        icons << QString::fromLatin1(size);
    setIconFiles(icons);
    createControls();
    connectHandlers();
    connectKeys();
    presentToScreenReaders();
}

Form1::~Form1()
{
    delete m_about;
    delete m_find;
}

Form3* Form1::aboutWindow() const
{
    return m_about;
}

void Form1::createControls()
{
    // Created in their tab order: List1, Text1, VScroll1.
    List1 = new window::ListBox(this);
    List1->setGeometry(64, 88, 297, 167);
    List1->setFont(window::designFont(TextPoints));
    paintText(List1, InkColour, &PaperColour);
    List1->fitWholeRows(167);

    Text1 = new window::TextBox(this);
    Text1->setGeometry(72, 88, 273, 166);
    Text1->setFontPoints(TextPoints);
    Text1->setBold(true);
    paintText(Text1, InkColour, &PaperColour);

    VScroll1 = new window::ScrollBar(this);
    VScroll1->setGeometry(320, 120, 17, 33);

    Image1 = new window::Picture(this, QString::fromLatin1(assets::ViewerBackground));
    Image1->setGeometry(QRect(QPoint(0, 0), WindowSize));
    createButtons();
    stackControls();

    Timer1 = new window::Timer(this, TimerInterval);
    // Nobody points at the window before it is there; reading the pointer's picture waits.
    afterFirstPicture([this] { pointWithHand(); });
}

void Form1::pointWithHand()
{
    const QCursor hand = window::handCursor();
    List1->setCursor(hand);
    List1->viewport()->setCursor(hand);
    for (const ButtonDesign& design : ButtonDesigns) {
        if (design.handPointer)
            Label1[static_cast<size_t>(design.index)]->setCursor(hand);
    }
}

// From the bottom up: the picture, the labels, then the controls with a window of their own.
void Form1::stackControls()
{
    Image1->raise();
    for (const ButtonDesign& design : ButtonDesigns) {
        if (design.index == Close)
            Label3->raise();
        Label1[static_cast<size_t>(design.index)]->raise();
    }
    VScroll1->raise();
    Text1->raise();
    List1->raise();
}

void Form1::createButtons()
{
    Label3 = new window::Label(this);
    Label3->setGeometry(65, 67, 297, 25);
    Label3->setFont(window::designFont(TextPoints));
    Label3->elideWhenTooWide();
    paintText(Label3, InkColour);
    for (const ButtonDesign& design : ButtonDesigns) {
        auto* button = new window::Label(this, design.index);
        button->setGeometry(design.place);
        button->setFont(window::designFont(design.points));
        button->setCaption(design.caption);
        button->setToolTip(QString::fromUtf16(design.tooltip));
        paintText(button, InkColour);
        Label1[static_cast<size_t>(design.index)] = button;
    }
}

void Form1::presentToScreenReaders()
{
    using window::SpokenRole;
    window::presentLabel(*Label3, SpokenRole::StaticText, {});
    for (const SpokenButton& button : SpokenButtons) {
        window::Label& label = *Label1[static_cast<size_t>(button.index)];
        window::presentLabel(label, SpokenRole::PushButton, button.name, button.keyHint);
    }
    window::nameControl(*List1, u"目次");
    window::nameControl(*Text1, u"選択用の本文", u"選択してコピーできます。Tab で話題に戻ります。");
    window::presentAsReading(*VScroll1, *Text1, *Label3);
}

void Form1::connectHandlers()
{
    for (window::Label* button : Label1) {
        connect(button, &window::Label::mouseDown, this, [this](int index, int) { Label1_MouseDown(index); });
        connect(button, &window::Label::mouseUp, this, [this](int index, int) { Label1_MouseUp(index); });
        connect(button, &window::Label::clicked, this, &Form1::Label1_Click);
    }
    connect(Image1, &window::Picture::mouseDown, this, &Form1::Image1_MouseDown);
    connect(Image1, &window::Picture::mouseUp, this, &Form1::Image1_MouseUp);
    connect(List1, &window::ListBox::mouseUp, this, &Form1::List1_MouseUp);
    connect(Text1, &window::TextBox::mouseUp, this, &Form1::Text1_MouseUp);
    connect(Text1, &window::TextBox::wheelScrolled, this, &Form1::scrollByWheel);
    connect(VScroll1, &window::ScrollBar::valueChanged, this, &Form1::VScroll1_Change);
    connect(Timer1, &window::Timer::tick, this, &Form1::Timer1_Timer);
}

void Form1::connectKeys()
{
    List1->keyHandlers().setKeyDown([this](int key) { return List1_KeyDown(key); });
    List1->keyHandlers().setKeyUp([this](int key) { return List1_KeyUp(key); });
    VScroll1->keyHandlers().setKeyDown([this](int key) { return VScroll1_KeyDown(key); });
    VScroll1->keyHandlers().setKeyUp([this](int key) { return VScroll1_KeyUp(key); });
    window::KeyChordFilter::install(*this, [this](const window::KeyChord& key) { return Find_KeyDown(key); });
}

void Form1::load()
{
    Form_Load();
    show();
    focusFirstControl();
    activateWindow();
}

// ---- What the help-file pass does to the window ----

void Form1::setListVisible(bool visible)
{
    List1->setVisible(visible);
    // The text lies wholly under the list. Left shown there, it would be a Tab stop nobody sees
    // and, for a screen reader's review, a second, empty text beside the list.
    Text1->setVisible(!visible);
}

bool Form1::writeListEntry(int index, const std::u16string& text)
{
    return List1->writeEntry(index, text);
}

void Form1::writeListEntries(std::vector<std::u16string> entries)
{
    List1->writeEntries(std::move(entries));
}

std::u16string Form1::selectedListEntryText() const
{
    return List1->selectedEntryText();
}

void Form1::setTitle(const std::u16string& caption)
{
    Label3->setCaption(caption);
}

void Form1::setTopicText(const std::u16string& text)
{
    Text1->setText(text);
}

bool Form1::setTextSize(float points)
{
    return Text1->setFontPoints(points);
}

void Form1::setTextBold(bool bold)
{
    Text1->setBold(bold);
}

double Form1::windowLeft() const
{
    return leftTwips();
}

double Form1::windowTop() const
{
    return topTwips();
}

// Once others have saved the file, the window's position waits in memory for the close, and the
// file's position lines are older than the window's place.
bool Form1::setWindowLeft(float twips)
{
    return !m_refresh->othersChangedFile() && setLeftTwips(twips);
}

bool Form1::setWindowTop(float twips)
{
    return !m_refresh->othersChangedFile() && setTopTwips(twips);
}

void Form1::ShowMissingFileNotice()
{
    m_shown = ShownView::Kind::Notice;
    setListVisible(false);
    for (const int index : {Previous, Contents, Next, Close, ScrollUp, ScrollDown})
        Label1[static_cast<size_t>(index)]->setEnabled(false);
    Label1[Close]->setEnabled(true);
    Text1->setText(NoticeText);
    Label3->setCaption(u"×エラー×");
}

// ---- Start-up and shut-down ----

void Form1::ProcessHelpFile(HelpFileMode mode)
{
    switch (mode) {
    case HelpFileMode::Contents: m_shown = ShownView::Kind::Contents; break;
    case HelpFileMode::Topic: m_shown = ShownView::Kind::Topic; break;
    case HelpFileMode::WholeText: m_shown = ShownView::Kind::WholeText; break;
    case HelpFileMode::SavePosition: break;
    }
    m_busyPointer.run([this, mode] { helpfile::ProcessHelpFile(mode, *this, m_directory); });
    if (mode == HelpFileMode::Contents)
        presentContents();
}

// The pass was read while the window was built; it is shown once, and later Contents passes
// read the file afresh.
void Form1::showFirstContents()
{
    if (!m_firstContents) // a second load: the read-ahead is used up
        return ProcessHelpFile(HelpFileMode::Contents);
    const std::unique_ptr<ContentsAhead> contents = std::move(m_firstContents);
    m_shown = ShownView::Kind::Contents;
    m_busyPointer.run([this, &contents] { contents->showOn(*this); });
    m_refresh->followFrom(contents->fileBeforeReading()); // a save during the reading is not lost
    presentContents();
}

void Form1::presentContents()
{
    window::presentWindow(*this, window::SpokenRole::Window, Label3->caption());
}

void Form1::Form_Load()
{
    Label3->setCaption(u"ヘルプ");
    showFirstContents();
    if (List1->entryCount() == 0)
        ProcessHelpFile(HelpFileMode::WholeText);
    makeTopmost();
    const QSize screen = window::screenSizeTwips();
    if (windowTop() > screen.height())
        setWindowTop(0);
    if (windowLeft() > screen.width())
        setWindowLeft(0);
    if (List1->entryCount() > 0)
        List1->setSelectedIndex(0);
}

void Form1::unload()
{
    if (m_find)
        m_find->close();
    Form_Unload();
}

void Form1::Form_Unload()
{
    Timer1->setEnabled(false);
    ProcessHelpFile(HelpFileMode::SavePosition);
}

// ---- Commands ----

void Form1::OpenSelectedTopic()
{
    ProcessHelpFile(HelpFileMode::Topic);
    LastScrollValue = 0;
    VScroll1->setValue(0);
    focusControl(VScroll1);
}

void Form1::Label1_Click(int index)
{
    const int selected = List1->selectedIndex();
    switch (index) {
    case Previous:
        if (selected > 0)
            List1->setSelectedIndex(selected - 1);
        OpenSelectedTopic();
        break;
    case Contents:
        // Beside an author's editor, the position waits for the close: a save at every return
        // here would tell the editor of a change each time.
        if (!m_refresh->othersChangedFile())
            ProcessHelpFile(HelpFileMode::SavePosition);
        ProcessHelpFile(HelpFileMode::Contents);
        focusControl(List1);
        if (m_find)
            m_find->leaveCurrentHit();
        break;
    case Next:
        if (selected < List1->entryCount() - 1)
            List1->setSelectedIndex(selected + 1);
        OpenSelectedTopic();
        break;
    case Close:
        close();
        window::Program::end();
        break;
    case About: ToggleAboutWindow(); break;
    default: break;
    }
}

void Form1::ToggleAboutWindow()
{
    if (m_about && m_about->isVisible()) {
        m_about->close();
        return;
    }
    m_about = new Form3();
    m_about->load();
}

// ---- Keys ----

bool Form1::List1_KeyDown(int keyCode)
{
    switch (keyCode) {
    case VirtualKey::Left: Label1_Click(Previous); return true;
    case VirtualKey::Right: Label1_Click(Next); return true;
    case VirtualKey::Escape: close(); return true;
    case VirtualKey::F1: ToggleAboutWindow(); return true;
    default: return false;
    }
}

bool Form1::List1_KeyUp(int keyCode)
{
    if (keyCode != VirtualKey::Enter)
        return false;
    OpenSelectedTopic();
    return true;
}

bool Form1::VScroll1_KeyDown(int keyCode)
{
    switch (keyCode) {
    case VirtualKey::Left:
    case VirtualKey::Numpad4: Label1_Click(Previous); return true;
    case VirtualKey::Right:
    case VirtualKey::Numpad6: Label1_Click(Next); return true;
    case VirtualKey::Escape: close(); return true;
    case VirtualKey::F1: ToggleAboutWindow(); return true;
    default: return false;
    }
}

bool Form1::VScroll1_KeyUp(int keyCode)
{
    if (keyCode != VirtualKey::Enter && keyCode != VirtualKey::Space)
        return false;
    Label1_Click(Contents);
    return true;
}

// Reached only when no control holds the focus.
void Form1::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    Form_KeyDown(window::virtualKeyCode(*event));
}

void Form1::Form_KeyDown(int keyCode)
{
    focusControl(List1);
    if (keyCode == VirtualKey::Escape)
        close();
    else if (keyCode == VirtualKey::F1)
        ToggleAboutWindow();
}

// ---- Mouse ----

void Form1::List1_MouseUp()
{
    OpenSelectedTopic();
}

void Form1::Text1_MouseUp()
{
    focusControl(VScroll1);
}

void Form1::Image1_MouseDown(int button)
{
    moveOnLeftPress(button);
}

void Form1::Image1_MouseUp(int button)
{
    closeOnRightRelease(button);
}

// ---- Scrolling ----

bool Form1::ScrollTextLines(std::int16_t lines)
{
    // The focus comes back where it was; with another window active (the About window while a
    // button is held) there is no control of ours to return to, so the reading keys get it.
    QWidget* active = QApplication::activeWindow();
    QWidget* focused = (active && active != this) ? nullptr : focusWidget();
    if (!focused)
        focused = VScroll1;
    focusControl(Text1);
    const bool moved = Text1->scrollLines(lines);
    focusControl(focused);
    return moved;
}

// The buttons keep the value one short of the maximum.
void Form1::stepScrollValue(int step)
{
    const int value = VScroll1->value();
    if (step < 0 && value > 0)
        VScroll1->setValue(value - 1);
    else if (step > 0 && value < VScroll1->maximum() - 1)
        VScroll1->setValue(value + 1);
}

void Form1::Label1_MouseDown(int index)
{
    ArrowHeld = true;
    PressedButton = static_cast<std::int16_t>(index);
    if (index == ScrollUp || index == ScrollDown) {
        const int step = index == ScrollUp ? -1 : 1;
        focusControl(VScroll1);
        ScrollTextLines(static_cast<std::int16_t>(step));
        stepScrollValue(step);
    }
    LastScrollValue = static_cast<std::int16_t>(VScroll1->value());
    Timer1->setEnabled(true);
}

void Form1::Timer1_Timer()
{
    if (PressedButton == ScrollUp || PressedButton == ScrollDown) {
        const int step = PressedButton == ScrollUp ? -1 : 1;
        ScrollTextLines(static_cast<std::int16_t>(step));
        stepScrollValue(step);
    }
    LastScrollValue = static_cast<std::int16_t>(VScroll1->value());
}

void Form1::Label1_MouseUp(int)
{
    Timer1->setEnabled(false);
    ArrowHeld = false;
}

void Form1::VScroll1_Change()
{
    if (ArrowHeld)
        return;
    LastScrollValue = static_cast<std::int16_t>(VScroll1->value() - LastScrollValue);
    ScrollTextLines(LastScrollValue);
    LastScrollValue = static_cast<std::int16_t>(VScroll1->value());
}

// The wheel moves the text through the scroll bar's value, as its keys do.
void Form1::scrollByWheel(int lines)
{
    VScroll1->setValue(std::clamp(VScroll1->value() + lines, 0, VScroll1->maximum()));
}

// ---- Find ----

FindWindow* Form1::findWindow() const
{
    return m_find;
}

// F3 and Ctrl+F, wherever the viewer has the keys; no other binding looks at Ctrl.
bool Form1::Find_KeyDown(const window::KeyChord& key)
{
    if (key.virtualKey != VirtualKey::F3 && !(key.virtualKey == VirtualKey::LetterF && key.control))
        return false;
    ShowFindWindow();
    return true;
}

void Form1::ShowFindWindow()
{
    if (!m_find)
        m_find = new FindWindow(*this, m_directory);
    m_find->load();
}

// The topic opens as from the list; outside topics the title shows in the contents, or the
// whole text of a document without topics. The scroll bar then moves the text, as its keys do,
// so that the hit's line stands about a third of the way down; beyond the bar's reach the text
// itself moves on.
void Form1::goToHit(const search::Hit& hit, const std::vector<search::Hit>& othersInTopic)
{
    if (hit.topic >= List1->entryCount())
        return;
    if (hit.topic >= 0) {
        List1->setSelectedIndex(hit.topic);
        OpenSelectedTopic();
    } else if (List1->entryCount() > 0) { // the title
        if (!List1->isVisible())
            Label1_Click(Contents);
    } else {
        ProcessHelpFile(HelpFileMode::WholeText);
        LastScrollValue = 0;
        VScroll1->setValue(0);
        focusControl(VScroll1);
    }
    const bool wholeText = hit.topic < 0 && List1->entryCount() == 0;
    showHit(*Text1, *VScroll1, *Label3, hit, hit.place == helpfile::LinePlace::Text || wholeText, othersInTopic);
}

int Form1::readerTopic() const
{
    return List1->entryCount() > 0 ? List1->selectedIndex() : -1;
}

QWidget& Form1::viewerWindow()
{
    return *this;
}

// ---- Following the document ----

ShownView Form1::shownView() const
{
    return shownViewOf(m_shown, *List1);
}

void Form1::showReading(const DocumentReading& reading)
{
    const bool wasReading = !List1->isVisible();
    m_shown = showChangedDocument(reading, {*List1, *Text1, *VScroll1, *Label3, Label1, *this});
    LastScrollValue = static_cast<std::int16_t>(VScroll1->value());
    if (wasReading && List1->isVisible())
        focusControl(List1);
    if (m_find)
        m_find->searchAfresh();
}
