/*
 * Turns typing and key presses into searches and moves through their hits. A change of the text
 * starts the pause timer, whose timeout leads to searchNow; the runner then feeds takeHits in
 * batches and ends with showOutcome. A step asked for too early waits in m_stepAfterSearch, and
 * both of those try it again. Hits are shown through goToHit, which sets m_current; searchNow
 * resets that index together with the list it points into. Apart from this, followViewer and
 * moveEvent keep the window's place beside the viewer in m_offset.
 */
#include "find/FindWindow.h"

#include "assets/AssetPaths.h"
#include "find/FindTarget.h"
#include "find/HitListModel.h"
#include "search/SearchRunner.h"
#include "window/Accessibility.h"
#include "window/Announcement.h"
#include "window/Fonts.h"
#include "window/KeyChords.h"
#include "window/KeyCodes.h"
#include "window/Label.h"
#include "window/MarkedRowList.h"
#include "window/Picture.h"
#include "window/Placement.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMoveEvent>
#include <QScreen>
#include <QTimer>

namespace VirtualKey = window::VirtualKey;

namespace {

const QSize WindowSize(300, 260);
const QColor InkColour(128, 64, 0);
const QColor PaperColour(250, 247, 220);
constexpr double TextPoints = 10.5;
// Typing faster than this is one query: the search starts when the typing pauses.
constexpr int TypingPauseMilliseconds = 150;

const std::u16string FieldName = u"検索";
const std::u16string HitsName = u"検索結果";
const QString KanaOptionText = QStringLiteral("ひらがなとカタカナを区別しない");
const std::u16string NothingFound = u"見つかりません";
const std::u16string FileMissing = u"help.txt が見当たりません";
const std::u16string SearchFailed = u"検索できませんでした";
// Hits of the current topic marked besides the current one: those nearest to it, so that a topic
// of a million hits costs the viewer no more than a screenful's worth many times over.
constexpr qsizetype MarkedNeighbours = 500;

// Sets the inactive colour group as well as the active one, so that a control keeps its ink and
// paper when another window has the focus. The disabled group is left as it was.
void paint(QWidget& control)
{
    QPalette palette = control.palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, InkColour);
        palette.setColor(group, QPalette::Text, InkColour);
        palette.setColor(group, QPalette::Base, PaperColour);
    }
    control.setPalette(palette);
    control.setFont(window::designFont(TextPoints));
}

std::u16string countText(qsizetype hits)
{
    if (hits == 0)
        return NothingFound;
    return QStringLiteral("%1 件").arg(hits).toStdU16String();
}

} // namespace

// The target is held by reference and must outlive the window. The controls have to exist before
// presentToScreenReaders names them.
FindWindow::FindWindow(FindTarget& target, std::filesystem::path directory)
    : BorderlessWindow(Taskbar::Hidden, WindowSize)
    , m_target(target)
    , m_runner(new search::SearchRunner(std::move(directory), this))
    , m_typingPause(new QTimer(this))
    , m_hits(new HitListModel(this))
    , m_spoken(new window::Announcement(this))
{
    setWindowTitle(QStringLiteral("検索"));
    setAttribute(Qt::WA_DeleteOnClose);
    createControls();
    presentToScreenReaders();
    m_typingPause->setSingleShot(true);
    m_typingPause->setInterval(TypingPauseMilliseconds);
    connect(m_typingPause, &QTimer::timeout, this, &FindWindow::searchNow);
    connect(m_runner, &search::SearchRunner::found, this, &FindWindow::takeHits);
    connect(m_runner, &search::SearchRunner::finished, this, &FindWindow::showOutcome);
    m_target.viewerWindow().installEventFilter(this);
    window::KeyChordFilter::install(*this, [this](const window::KeyChord& key) { return Form_KeyDown(key); });
}

void FindWindow::createControls()
{
    // Made first, so that the controls created after it are stacked above it.
    Image1 = new window::Picture(this, QString::fromLatin1(assets::FindBackground));
    Image1->setGeometry(QRect(QPoint(0, 0), WindowSize));
    connect(Image1, &window::Picture::mouseDown, this, &FindWindow::Image1_MouseDown);
    connect(Image1, &window::Picture::mouseUp, this, &FindWindow::Image1_MouseUp);

    Field = new QLineEdit(this);
    Field->setGeometry(22, 20, 256, 26);
    paint(*Field);
    connect(Field, &QLineEdit::textChanged, this, &FindWindow::Field_Change);

    Count = new window::Label(this);
    Count->setGeometry(22, 52, 256, 20);
    Count->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    paint(*Count);

    Hits = new window::MarkedRowList(this);
    Hits->setGeometry(22, 74, 256, 140);
    paint(*Hits);
    Hits->setModel(m_hits);
    connect(Hits, &window::MarkedRowList::rowChosen, this, [this](int row) { goToHit(row); });

    KanaAlike = new QCheckBox(KanaOptionText, this);
    KanaAlike->setGeometry(22, 220, 256, 22);
    paint(*KanaAlike);
    connect(KanaAlike, &QCheckBox::toggled, this, &FindWindow::searchNow);
}

void FindWindow::presentToScreenReaders()
{
    window::presentWindow(*this, window::SpokenRole::Dialog, FieldName);
    window::nameControl(*Field, FieldName);
    window::presentLabel(*Count, window::SpokenRole::StaticText, HitsName);
    window::nameControl(*Hits, HitsName);
}

void FindWindow::load()
{
    // An open window stays where it is; only a hidden one is shown and placed.
    if (!isVisible()) {
        makeTopmost();
        show();
        followViewer();
    }
    raise();
    activateWindow();
    focusControl(Field);
    Field->selectAll();
    // Called directly, because selecting the text does not change it and so would not start the
    // pause timer.
    searchNow();
}

const search::HitList& FindWindow::hits() const
{
    return m_hits->hits();
}

QString FindWindow::lastAnnounced() const
{
    return m_spoken->accessibleName();
}

bool FindWindow::searching() const
{
    // The pause counts as searching because the hits listed until it ends belong to the previous
    // query.
    return m_searching || m_typingPause->isActive();
}

void FindWindow::Field_Change()
{
    // Starting a running timer begins its interval again, so changes at 0, 100 and 200 ms lead to
    // one search at about 350 ms.
    m_typingPause->start();
}

// A search of the field's query runs away from the window; its hits come in as it finds them.
void FindWindow::searchNow()
{
    // The kana option and load come here without waiting for the pause; a timer left running would
    // start the same search a second time.
    m_typingPause->stop();
    m_searching = true;
    // An index into the old hits means nothing in the new list. A step waiting in
    // m_stepAfterSearch is kept, though, and applies to the new hits.
    m_current = -1;
    m_hits->clear();
    m_runner->start(
        Field->text(), KanaAlike->isChecked() ? search::KanaMatching::Alike : search::KanaMatching::Distinct);
    showCount();
}

void FindWindow::takeHits(const std::shared_ptr<search::HitList>& hits)
{
    // The batch is given away, not copied, so nobody else holding the pointer may count on its
    // contents afterwards.
    m_hits->append(std::move(*hits));
    showCount();
    // The waiting step is cleared before step runs, because step may store it again, as it does
    // for a step backwards while the search goes on and no hit is current.
    if (m_stepAfterSearch != 0 && !m_typingPause->isActive())
        step(std::exchange(m_stepAfterSearch, 0));
}

void FindWindow::showOutcome(search::SearchOutcome outcome)
{
    // Has to come before showCount and step: otherwise the count would keep its trailing dots, and
    // a step backwards could be put off with no search left to take it up.
    m_searching = false;
    showCount();
    // Starts from the caption showCount has just set, which is empty for an empty field; a missing
    // file or a failed search replaces it even then.
    std::u16string count = Count->caption();
    if (outcome == search::SearchOutcome::Missing)
        count = FileMissing;
    else if (outcome != search::SearchOutcome::Done)
        count = SearchFailed;
    Count->setCaption(count);
    m_spoken->announce(count); // heard wherever the reader is
    window::presentLabel(*Count, window::SpokenRole::StaticText, count.empty() ? HitsName : HitsName + u" " + count);
    emit searched();
    // If the user is typing again by now, step stores the request once more for the search that
    // follows.
    if (const int pending = std::exchange(m_stepAfterSearch, 0); pending != 0)
        step(pending);
}

// While the search goes on the count follows the hits; nothing is said of a field left empty.
void FindWindow::showCount()
{
    if (Field->text().trimmed().isEmpty()) {
        Count->setCaption({});
        return;
    }
    // No hits yet is not the same as none: countText would report that nothing was found while the
    // search is still running.
    if (m_searching && m_hits->hits().empty()) {
        Count->setCaption(u"検索中…");
        return;
    }
    std::u16string count = countText(m_hits->hits().size());
    if (m_searching)
        count += u"…";
    Count->setCaption(count);
}

void FindWindow::step(int direction)
{
    const qsizetype count = m_hits->hits().size();
    // A step waits while the typing has not paused, while a running search has found nothing, and
    // when it goes back from the first hit or from no hit, since that leads to the last hit, known
    // only when the search has ended. A later request replaces the one waiting.
    if (m_typingPause->isActive() || (m_searching && (count == 0 || (direction < 0 && m_current <= 0)))) {
        m_stepAfterSearch = direction; // the hit asked for is not found yet
        return;
    }
    if (count == 0)
        return;
    // With no current hit, a step forward starts at the reader's topic and a step back at the last
    // hit. Otherwise the index wraps, and adding count keeps it from going negative: of 5 hits,
    // back from 0 gives (0 - 1 + 5) % 5 = 4, and on from 4 gives 10 % 5 = 0.
    if (m_current < 0)
        goToHit(direction > 0 ? firstHitFrom(m_target.readerTopic()) : count - 1);
    else
        goToHit((m_current + direction + count) % count);
}

// The first hit in topic or after it; the first of all when there is none.
qsizetype FindWindow::firstHitFrom(int topic) const
{
    // A binary search, so the hits must be in ascending order of topic. For hits in topics 0, 2,
    // 2, 5 and topic 3, middle 2 moves low to 3, then middle 3 moves high to 3, and hit 3 is
    // returned. For topic 9 low ends at 4, past the last hit, and the result is 0.
    const search::HitList& hits = m_hits->hits();
    qsizetype low = 0;
    qsizetype high = hits.size();
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (hits.hit(middle).topic < topic)
            low = middle + 1;
        else
            high = middle;
    }
    return low < hits.size() ? low : 0;
}

// The viewer shows the hit; the keys stay here, so F3 goes on from it.
void FindWindow::goToHit(qsizetype index)
{
    const search::HitList& hits = m_hits->hits();
    if (index < 0 || index >= hits.size())
        return;
    m_current = index;
    // The list has no rows beyond the largest int, so a hit further on selects the last row while
    // m_current keeps its true index.
    Hits->setCurrentRow(static_cast<int>(std::min<qsizetype>(index, m_hits->rowCount() - 1)));
    const search::Hit& hit = hits.hit(index);
    std::vector<search::Hit> others;
    // For hit 1000 this looks at hits 500 to 1499; near either end of the list the range is cut
    // short.
    for (qsizetype at = std::max<qsizetype>(0, index - MarkedNeighbours);
         at < std::min(hits.size(), index + MarkedNeighbours); ++at) {
        if (at != index && hits.hit(at).topic == hit.topic)
            others.push_back(hits.hit(at));
    }
    // If leaveCurrentHit is called while the viewer shows the hit, the flag makes it do nothing,
    // so the index set above survives.
    m_going = true;
    m_target.goToHit(hit, others);
    m_going = false;
    // Where the hit is, for a screen reader: the heading and the line, before the selected word.
    const search::HitRow row = hits.row(index);
    QString line = row.before + row.matched + row.after;
    line.remove(QChar(0x2026)); // the cut ends are for the eye
    const QString where = window::spokenText(row.heading.toStdU16String()) + u' ' + line;
    m_spoken->announce(where.toStdU16String());
    if (!isActiveWindow())
        activateWindow();
}

void FindWindow::searchAfresh()
{
    // A hidden window needs no search now, as load starts one when it shows the window.
    if (isVisible())
        searchNow();
}

void FindWindow::leaveCurrentHit()
{
    if (m_going)
        return;
    m_current = -1;
    Hits->setCurrentRow(-1);
}

// The window keeps its place relative to the viewer as the viewer moves, the reader's own place
// included, unless the viewer's new place leaves it covering the viewer or off the screen: then it
// stands beside the viewer again.
void FindWindow::followViewer()
{
    const QRect viewer = m_target.viewerWindow().frameGeometry();
    // Keeps moveEvent from taking the moves made here for the reader's own; the offset is recorded
    // once at the end, whichever way the place was chosen.
    m_following = true;
    const QScreen* screen = QGuiApplication::screenAt(viewer.center());
    // When the viewer's centre is on no screen the area is null and contains nothing, so the
    // window is placed beside the viewer.
    const QRect area = screen ? screen->availableGeometry() : QRect();
    // With an offset of (820, 0), a viewer that moves from (100, 100) to (200, 100) takes the
    // window from (920, 100) to (1020, 100).
    const QRect kept = m_offset ? QRect(viewer.topLeft() + *m_offset, frameGeometry().size()) : QRect();
    if (m_offset && area.contains(kept) && !kept.intersects(viewer))
        move(kept.topLeft());
    else
        window::placeBeside(*this, viewer);
    m_following = false;
    m_offset = frameGeometry().topLeft() - viewer.topLeft();
}

void FindWindow::moveEvent(QMoveEvent* event)
{
    BorderlessWindow::moveEvent(event);
    if (!m_following && isVisible())
        m_offset = frameGeometry().topLeft() - m_target.viewerWindow().frameGeometry().topLeft();
}

bool FindWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_target.viewerWindow() && event->type() == QEvent::Move && isVisible())
        followViewer();
    return BorderlessWindow::eventFilter(watched, event);
}

bool FindWindow::Form_KeyDown(const window::KeyChord& key)
{
    switch (key.virtualKey) {
    case VirtualKey::Escape: close(); return true;
    case VirtualKey::F3: step(key.shift ? -1 : 1); return true;
    case VirtualKey::LetterF:
        // A plain F is a letter for the field, so it is reported as not handled.
        if (!key.control)
            return false;
        focusControl(Field);
        Field->selectAll();
        return true;
    case VirtualKey::Enter:
        // The list's current row can differ from m_current, so with the focus in the list Enter
        // goes to that row, whatever Shift says. Elsewhere, or with no row current, it steps.
        if (Hits->hasFocus() && Hits->currentRow() >= 0)
            goToHit(Hits->currentRow());
        else
            step(key.shift ? -1 : 1);
        return true;
    default: return false;
    }
}

void FindWindow::Image1_MouseDown(int button)
{
    moveOnLeftPress(button);
}

void FindWindow::Image1_MouseUp(int button)
{
    closeOnRightRelease(button);
}
