#include "window/TextBox.h"

#include "window/Fonts.h"
#include "window/MouseButton.h"
#include "window/Text.h"
#include "window/Zoom.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>
#include <vector>

namespace window {

static constexpr float MinimumPoints = 1.0f;
static constexpr float MaximumPoints = 200.0f;
static constexpr int WheelLinesPerNotch = 3;
static constexpr int WheelNotch = 120;
// Characters handed to Qt in one go: a few milliseconds of work, so input and signals wait little.
static constexpr qsizetype FeedCharacters = 1 << 16;
// A block that goes on with the line of the block before it: a piece of a long line.
static constexpr int ContinuationState = 1;

TextBox::TextBox(QWidget* parent)
    : KeyedControl<QPlainTextEdit>(parent)
    , m_layout(this,
               [this] {
                   if (isVisible())
                       layOutText();
               })
    , m_feeding(this, [this] { feedPieces(); })
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setUndoRedoEnabled(false);
    setFocusPolicy(Qt::StrongFocus);
    document()->setDocumentMargin(0);
    applyFont();
}

void TextBox::setText(const std::u16string& text)
{
    m_text = text;
    setExtraSelections({});
    m_textLaidOut = false;
    stopFeeding();
    m_layout.request();
    emit textReplaced();
}

void TextBox::layOutText()
{
    if (m_textLaidOut)
        return;
    m_textLaidOut = true;
    stopFeeding();
    m_shown = displayText(m_text);
    m_pieces.emplace(m_shown);
    clear();
    feedPieces();
    moveCursor(QTextCursor::Start);
    verticalScrollBar()->setValue(0);
}

// Hands the next pieces to Qt, each as a block of its own, and marks the blocks that go on with
// a line; the rest follows in a later turn of the event loop.
void TextBox::feedPieces()
{
    if (!m_pieces)
        return;
    const bool first = document()->isEmpty();
    QString batch;
    std::vector<bool> continues;
    TextPieces::Piece piece;
    while (batch.size() < FeedCharacters && m_pieces->next(piece)) {
        if (!first || !continues.empty())
            batch.append(u'\n');
        batch.append(QStringView(m_shown).mid(piece.start, piece.length));
        continues.push_back(piece.continuesLine);
    }
    const int firstBlock = first ? 0 : document()->blockCount();
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(batch);
    QTextBlock block = document()->findBlockByNumber(firstBlock);
    for (const bool continuation : continues) {
        if (continuation)
            block.setUserState(ContinuationState);
        block = block.next();
    }
    if (m_pieces->atEnd())
        stopFeeding();
    else
        m_feeding.request();
}

void TextBox::stopFeeding()
{
    m_pieces.reset();
    m_shown = QString();
}

bool TextBox::setFontPoints(float points)
{
    if (!(points >= MinimumPoints && points <= MaximumPoints))
        return false;
    m_points = points;
    applyFont();
    return true;
}

void TextBox::setBold(bool bold)
{
    QFont shown = designFontOf(*this);
    shown.setBold(bold);
    setDesignFont(*this, shown);
}

bool TextBox::isBold() const
{
    return font().bold();
}

void TextBox::applyFont()
{
    setDesignFont(*this, designFont(m_points, isBold()));
}

bool TextBox::scrollLines(int lines)
{
    layOutText();
    QScrollBar* view = verticalScrollBar();
    const int before = view->value();
    // The end of the text is where the whole text ends, not where the pieces handed over so far do.
    while (m_pieces && before + lines > view->maximum())
        feedPieces();
    view->setValue(before + lines);
    return view->value() != before;
}

int TextBox::firstVisibleLine()
{
    layOutText();
    return verticalScrollBar()->value();
}

static bool needsLaidOutText(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Paint: return true;
    default: return false;
    }
}

// Anything that looks at the laid-out text (input, painting) needs the current text first.
bool TextBox::event(QEvent* event)
{
    if (needsLaidOutText(event->type()))
        layOutText();
    return QPlainTextEdit::event(event);
}

bool TextBox::viewportEvent(QEvent* event)
{
    if (needsLaidOutText(event->type()))
        layOutText();
    return QPlainTextEdit::viewportEvent(event);
}

void TextBox::showEvent(QShowEvent* event)
{
    layOutText();
    QPlainTextEdit::showEvent(event);
}

// The mouse-up handler runs first, so that a focus it gives elsewhere is where the keys return
// when the menu closes.
void TextBox::mouseReleaseEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    event->accept();
    emit mouseUp(mouseButtonCode(event->button()));
    if (event->button() == Qt::RightButton) {
        QContextMenuEvent menuRequest(QContextMenuEvent::Mouse, event->position().toPoint(),
            event->globalPosition().toPoint(), event->modifiers());
        QPlainTextEdit::contextMenuEvent(&menuRequest);
    }
}

// The toolkit asks for the menu at the right press (on X11) or release; the release opens it
// (above), so the press leaves the release to the text instead of the menu taking it.
void TextBox::contextMenuEvent(QContextMenuEvent* event)
{
    if (event->reason() == QContextMenuEvent::Mouse)
        event->accept();
    else
        QPlainTextEdit::contextMenuEvent(event);
}

// The toolkit's read-only text pages on Space and Shift+Space; the text box has no binding for it.
bool TextBox::ignoresKey(const QKeyEvent& event) const
{
    return event.key() == Qt::Key_Space;
}

// The wheel does not move the view itself: it asks for a scroll by whole lines, which the
// window applies through the same path as its scroll keys.
void TextBox::wheelEvent(QWheelEvent* event)
{
    event->accept();
    m_wheelRemainder += event->angleDelta().y();
    const int notches = m_wheelRemainder / WheelNotch;
    m_wheelRemainder -= notches * WheelNotch;
    if (notches != 0)
        emit wheelScrolled(-notches * WheelLinesPerNotch);
}

// Copies exactly the selected text: a piece that goes on with a line adds no line break.
QMimeData* TextBox::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QString selected;
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        if (block.position() > start && block.userState() != ContinuationState)
            selected.append(u'\n');
        const int from = std::max(start, block.position()) - block.position();
        const int to = std::min(end, block.position() + block.length() - 1) - block.position();
        selected.append(block.text().mid(from, to - from));
    }
    auto* data = new QMimeData;
    data->setText(selected);
    return data;
}

// Where line `line` starts in the text as drawn, where every line end is one character.
static std::optional<qsizetype> shownLineStart(const std::u16string& text, int line)
{
    qsizetype shown = 0;
    size_t at = 0;
    for (int passed = 0; passed < line; ++passed) {
        const size_t end = text.find(u'\r', at);
        if (end == std::u16string::npos)
            return std::nullopt;
        shown += static_cast<qsizetype>(end - at) + 1;
        at = end + 1 + (end + 1 < text.size() && text[end + 1] == u'\n' ? 1 : 0);
    }
    return shown;
}

// The document holds the drawn text in pieces, one block each; a block that does not go on with
// the line before stands where the drawn text had a line end. Pieces not yet handed to Qt are
// handed over up to the offset first.
int TextBox::documentPosition(qsizetype shownOffset)
{
    while (m_pieces && document()->characterCount() <= shownOffset + document()->blockCount())
        feedPieces();
    qsizetype shownAt = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin() && block.userState() != ContinuationState)
            ++shownAt;
        const qsizetype length = block.length() - 1;
        if (shownOffset <= shownAt + length)
            return block.position() + static_cast<int>(shownOffset - shownAt);
        shownAt += length;
    }
    return -1;
}

int TextBox::selectInLine(int line, qsizetype start, qsizetype length)
{
    layOutText();
    const std::optional<qsizetype> lineStart = shownLineStart(m_text, line);
    if (!lineStart)
        return -1;
    const int from = documentPosition(*lineStart + start);
    const int to = documentPosition(*lineStart + start + length);
    if (from < 0 || to < 0)
        return -1;
    QTextCursor selection(document());
    selection.setPosition(from);
    selection.setPosition(to, QTextCursor::KeepAnchor);
    const int view = verticalScrollBar()->value();
    setTextCursor(selection);
    verticalScrollBar()->setValue(view);
    return visualLineOf(from);
}

void TextBox::markSpans(const std::vector<LineSpan>& spans, const QColor& background)
{
    layOutText(); // a text laid out later would drop the marks
    QList<QTextEdit::ExtraSelection> marks;
    QTextCharFormat format;
    format.setBackground(background);
    for (const LineSpan& span : spans) {
        const std::optional<qsizetype> lineStart = shownLineStart(m_text, span.line);
        if (!lineStart)
            continue;
        const int from = documentPosition(*lineStart + span.start);
        const int to = documentPosition(*lineStart + span.start + span.length);
        if (from < 0 || to < 0)
            continue;
        QTextCursor cursor(document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        marks.append({cursor, format});
    }
    setExtraSelections(marks);
}

int TextBox::visibleLineCount() const
{
    const int lineHeight = std::max(1, fontMetrics().lineSpacing());
    return std::max(1, viewport()->height() / lineHeight);
}

// The blocks up to the position are laid out first: a block not yet laid out counts as one line.
int TextBox::visualLineOf(int position)
{
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    const QTextBlock target = document()->findBlock(position);
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid() && block != target; block = block.next()) {
        layout->blockBoundingRect(block);
        lines += block.lineCount();
    }
    layout->blockBoundingRect(target);
    const QTextLayout* lineLayout = target.layout();
    if (lineLayout && lineLayout->lineCount() > 0)
        lines += std::max(0, lineLayout->lineForTextPosition(position - target.position()).lineNumber());
    return lines;
}

} // namespace window
