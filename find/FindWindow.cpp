#include "find/FindWindow.h"

#include "assets/AssetPaths.h"
#include "find/FindTarget.h"
#include "search/SearchRunner.h"
#include "window/Accessibility.h"
#include "window/Fonts.h"
#include "window/KeyChords.h"
#include "window/KeyCodes.h"
#include "window/Label.h"
#include "window/Picture.h"
#include "window/Placement.h"
#include "window/RowList.h"

#include <QCheckBox>
#include <QLineEdit>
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

std::u16string countText(const search::SearchResult& result)
{
    if (result.count == 0)
        return NothingFound;
    return QStringLiteral("%1 件").arg(result.count).toStdU16String();
}

QString rowText(const search::Hit& hit)
{
    return hit.heading + QStringLiteral(": ") + hit.excerpt;
}

} // namespace

FindWindow::FindWindow(FindTarget& target, std::filesystem::path directory)
    : BorderlessWindow(Taskbar::Hidden, WindowSize)
    , m_target(target)
    , m_runner(new search::SearchRunner(std::move(directory), this))
    , m_typingPause(new QTimer(this))
{
    setWindowTitle(QStringLiteral("検索"));
    setAttribute(Qt::WA_DeleteOnClose);
    createControls();
    presentToScreenReaders();
    m_typingPause->setSingleShot(true);
    m_typingPause->setInterval(TypingPauseMilliseconds);
    connect(m_typingPause, &QTimer::timeout, this, &FindWindow::searchNow);
    connect(m_runner, &search::SearchRunner::finished, this, &FindWindow::showResult);
    window::KeyChordFilter::install(*this, [this](const window::KeyChord& key) { return Form_KeyDown(key); });
}

void FindWindow::createControls()
{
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

    Hits = new window::RowList(this);
    Hits->setGeometry(22, 74, 256, 140);
    paint(*Hits);
    connect(Hits, &window::RowList::rowChosen, this, &FindWindow::goToHit);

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

void FindWindow::load(const QRect& viewerFrame)
{
    if (!isVisible()) {
        makeTopmost();
        show();
        window::placeBeside(*this, viewerFrame);
    }
    raise();
    activateWindow();
    focusControl(Field);
    Field->selectAll();
    searchNow();
}

void FindWindow::Field_Change()
{
    m_typingPause->start();
}

// A search of the field's query runs away from the window; showResult takes its hits.
void FindWindow::searchNow()
{
    m_typingPause->stop();
    m_searching = true;
    m_runner->start(Field->text(), KanaAlike->isChecked() ? search::KanaMatching::Alike : search::KanaMatching::Distinct);
}

void FindWindow::showResult(const search::SearchResult& result)
{
    m_searching = false;
    m_result = result;
    m_current = -1;
    QStringList rows;
    rows.reserve(static_cast<qsizetype>(m_result.hits.size()));
    for (const search::Hit& hit : m_result.hits)
        rows.append(rowText(hit));
    Hits->setRows(rows);
    const std::u16string count = Field->text().trimmed().isEmpty() ? std::u16string() : countText(m_result);
    Count->setCaption(count);
    // The new count is the label's spoken name, so a screen reader hears it change.
    window::presentLabel(*Count, window::SpokenRole::StaticText, count.empty() ? HitsName : HitsName + u" " + count);
    emit searched();
    if (const int pending = std::exchange(m_stepAfterSearch, 0); pending != 0)
        step(pending);
}

void FindWindow::step(int direction)
{
    if (m_searching || m_typingPause->isActive()) {
        m_stepAfterSearch = direction;
        return;
    }
    const int count = static_cast<int>(m_result.hits.size());
    if (count == 0)
        return;
    if (m_current < 0)
        goToHit(direction > 0 ? 0 : count - 1);
    else
        goToHit((m_current + direction + count) % count);
}

// The viewer shows the hit; the keys stay here, so F3 goes on from it.
void FindWindow::goToHit(int index)
{
    if (index < 0 || index >= static_cast<int>(m_result.hits.size()))
        return;
    m_current = index;
    Hits->setCurrentRow(index);
    m_target.goToHit(m_result.hits[static_cast<size_t>(index)]);
    if (!isActiveWindow())
        activateWindow();
}

bool FindWindow::Form_KeyDown(const window::KeyChord& key)
{
    switch (key.virtualKey) {
    case VirtualKey::Escape: close(); return true;
    case VirtualKey::F3: step(key.shift ? -1 : 1); return true;
    case VirtualKey::LetterF:
        if (!key.control)
            return false;
        focusControl(Field);
        Field->selectAll();
        return true;
    case VirtualKey::Enter:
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
