#include "window/TextBox.h"

#include "window/Fonts.h"
#include "window/MouseButton.h"
#include "window/Text.h"
#include "window/Zoom.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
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
    m_lineStarts = LineStarts(m_text);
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
    m_continuations.clear();
    m_fedUpTo = 0;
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
        if (piece.continuesLine)
            m_continuations.push_back(piece.start);
        m_fedUpTo = piece.start + piece.length;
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
std::optional<qsizetype> TextBox::LineStarts::shownStart(int line)
{
    if (line < m_place.line)
        m_place = m_kept[std::min(static_cast<size_t>(line / LinesBetweenKept), m_kept.size() - 1)];
    const std::u16string& text = *m_text;
    while (m_place.line < line) {
        const size_t end = text.find(u'\r', m_place.at);
        if (end == std::u16string::npos)
            return std::nullopt;
        m_place.shown += static_cast<qsizetype>(end - m_place.at) + 1;
        m_place.at = end + 1 + (end + 1 < text.size() && text[end + 1] == u'\n' ? 1 : 0);
        ++m_place.line;
        if (m_place.line % LinesBetweenKept == 0 && static_cast<size_t>(m_place.line / LinesBetweenKept) == m_kept.size())
            m_kept.push_back(m_place);
    }
    return m_place.shown;
}

// The document holds the drawn text in pieces, one block each; every block boundary stands for a
// line end of the drawn text except where a piece goes on with a line, so a position is the drawn
// offset plus the continuations before it. An offset where a continuation starts is the start of
// its block for the start of a span and the end of the block before for the end of one. Pieces not
// yet handed to Qt are handed over up to the offset first.
int TextBox::documentPosition(qsizetype shownOffset, SpanEdge edge)
{
    while (m_pieces && m_fedUpTo <= shownOffset)
        feedPieces();
    const auto continuationsBefore = edge == SpanEdge::Start
        ? std::upper_bound(m_continuations.begin(), m_continuations.end(), shownOffset)
        : std::lower_bound(m_continuations.begin(), m_continuations.end(), shownOffset);
    const qsizetype position = shownOffset + (continuationsBefore - m_continuations.begin());
    if (shownOffset < 0 || position >= document()->characterCount())
        return -1;
    return static_cast<int>(position);
}

std::optional<std::pair<int, int>> TextBox::documentSpan(LineStarts& lines, const LineSpan& span)
{
    const std::optional<qsizetype> lineStart = lines.shownStart(span.line);
    if (!lineStart)
        return std::nullopt;
    const int from = documentPosition(*lineStart + span.start, SpanEdge::Start);
    const int to = documentPosition(*lineStart + span.start + span.length, SpanEdge::End);
    if (from < 0 || to < 0)
        return std::nullopt;
    return std::pair(from, std::max(from, to));
}

int TextBox::selectInLine(int line, qsizetype start, qsizetype length)
{
    layOutText();
    const std::optional<std::pair<int, int>> span = documentSpan(m_lineStarts, {line, start, length});
    if (!span)
        return -1;
    QTextCursor selection(document());
    selection.setPosition(span->first);
    selection.setPosition(span->second, QTextCursor::KeepAnchor);
    const int view = verticalScrollBar()->value();
    setTextCursor(selection);
    verticalScrollBar()->setValue(view);
    return visualLineOf(span->first);
}

void TextBox::markSpans(const std::vector<LineSpan>& spans, const QColor& background)
{
    layOutText(); // a text laid out later would drop the marks
    QList<QTextEdit::ExtraSelection> marks;
    marks.reserve(static_cast<qsizetype>(spans.size()));
    QTextCharFormat format;
    format.setBackground(background);
    // Every piece the marks need is handed to Qt before the first mark is made: each piece handed
    // over later moves every mark already made.
    const auto lastLine = std::max_element(
        spans.begin(), spans.end(), [](const LineSpan& a, const LineSpan& b) { return a.line < b.line; });
    if (lastLine != spans.end()) {
        if (!documentSpan(m_lineStarts, {lastLine->line + 1, 0, 0})) // the text's last line: all of it
            while (m_pieces)
                feedPieces();
    }
    for (const LineSpan& span : spans) {
        const std::optional<std::pair<int, int>> positions = documentSpan(m_lineStarts, span);
        if (!positions)
            continue;
        QTextCursor cursor(document());
        cursor.setPosition(positions->first);
        cursor.setPosition(positions->second, QTextCursor::KeepAnchor);
        marks.append({cursor, format});
    }
    setExtraSelections(marks);
}

int TextBox::visibleLineCount() const
{
    const int lineHeight = std::max(1, fontMetrics().lineSpacing());
    return std::max(1, viewport()->height() / lineHeight);
}

// The visual line as the view counts it: a block not yet laid out counts as one line, so only the
// position's block and a screenful above it are laid out, never the whole text before. The lines
// a view of it shows above it are then counted exactly, wherever it stands in a long text.
int TextBox::visualLineOf(int position)
{
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    const QTextBlock target = document()->findBlock(position);
    int linesAbove = 0;
    for (QTextBlock block = target.previous(); block.isValid() && linesAbove < visibleLineCount();
         block = block.previous()) {
        layout->blockBoundingRect(block);
        linesAbove += block.lineCount();
    }
    layout->blockBoundingRect(target);
    int lines = target.firstLineNumber();
    const QTextLayout* lineLayout = target.layout();
    if (lineLayout && lineLayout->lineCount() > 0)
        lines += std::max(0, lineLayout->lineForTextPosition(position - target.position()).lineNumber());
    return lines;
}

} // namespace window
