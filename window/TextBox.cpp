#include "window/TextBox.h"

#include "window/Fonts.h"
#include "window/MouseButton.h"
#include "window/Text.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

namespace window {

static constexpr float MinimumPoints = 1.0f;
static constexpr float MaximumPoints = 200.0f;
static constexpr int WheelLinesPerNotch = 3;
static constexpr int WheelNotch = 120;

TextBox::TextBox(QWidget* parent)
    : KeyedControl<QPlainTextEdit>(parent)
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
    m_textLaidOut = false;
    scheduleLayout();
}

// Laying out happens in a queued call, so several writes in one handler cost one layout.
void TextBox::scheduleLayout()
{
    if (m_layoutScheduled)
        return;
    m_layoutScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_layoutScheduled = false;
        if (isVisible())
            layOutText();
    });
}

void TextBox::layOutText()
{
    if (m_textLaidOut)
        return;
    m_textLaidOut = true;
    setPlainText(displayText(m_text));
    moveCursor(QTextCursor::Start);
    verticalScrollBar()->setValue(0);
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
    QFont shown = font();
    shown.setBold(bold);
    setFont(shown);
}

bool TextBox::isBold() const
{
    return font().bold();
}

void TextBox::applyFont()
{
    setFont(designFont(m_points, isBold()));
}

bool TextBox::scrollLines(int lines)
{
    layOutText();
    QScrollBar* view = verticalScrollBar();
    const int before = view->value();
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

void TextBox::mouseReleaseEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    event->accept();
    emit mouseUp(mouseButtonCode(event->button()));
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

} // namespace window
