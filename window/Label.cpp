/*
 * Keeps the caption as written in m_caption and derives the drawn text from it in showCaption,
 * which runs again on a new caption and, once the label elides, on a new size or font. Mouse
 * presses and releases stop here and leave as signals with the label's index; clickAsLeftButton,
 * which the keys also use, raises the same three signals in the same order.
 */
#include "window/Label.h"

#include "window/MouseButton.h"
#include "window/Text.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace window {

Label::Label(QWidget* parent, int index)
    : QLabel(parent)
    , m_index(index)
{
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setAutoFillBackground(false);
    setTextFormat(Qt::PlainText);
}

void Label::setCaption(const std::u16string& caption)
{
    m_caption = caption;
    // The new caption ends the mark by switching the filling off; the palette keeps the mark's
    // colour.
    if (m_marked) {
        m_marked = false;
        setAutoFillBackground(false);
    }
    showCaption();
}

void Label::markUntilNextCaption(const QColor& background)
{
    QPalette marked = palette();
    marked.setColor(QPalette::Window, background);
    setPalette(marked);
    setAutoFillBackground(true);
    m_marked = true;
}

void Label::elideWhenTooWide()
{
    m_elides = true;
    // The label's alignment must be set before this call: showCaption puts the saved one back
    // whenever the caption fits, so a later change would not last.
    m_alignment = alignment();
    showCaption();
}

void Label::showCaption()
{
    const QString whole = displayText(m_caption);
    if (!m_elides) {
        setText(whole);
        return;
    }
    const QString shown = elidedLines(whole, fontMetrics(), contentsRect().width());
    // A centred cut text would lose its start off the left edge.
    setAlignment(shown == whole ? m_alignment : (m_alignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft);
    setText(shown);
    setToolTip(plainToolTip(m_caption));
}

void Label::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (m_elides)
        showCaption();
}

void Label::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (m_elides && event->type() == QEvent::FontChange)
        showCaption();
}

void Label::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit mouseDown(m_index, mouseButtonCode(event->button()));
}

void Label::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const int button = mouseButtonCode(event->button());
    emit mouseUp(m_index, button);
    // Qt sends the release to the label that took the press even when the pointer has left it, so
    // the position decides whether this was a click.
    const bool over = rect().contains(event->position().toPoint());
    if (over && (button == MouseButton::Left || button == MouseButton::Right))
        emit clicked(m_index);
}

void Label::clickAsLeftButton()
{
    emit mouseDown(m_index, MouseButton::Left);
    emit mouseUp(m_index, MouseButton::Left);
    emit clicked(m_index);
}

void Label::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (hasFocus() && isEnabled() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        clickAsLeftButton();
        return;
    }
    QLabel::keyPressEvent(event);
}

// A double click is a second press and release like any other.
void Label::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

} // namespace window
