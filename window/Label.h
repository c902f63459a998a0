#pragma once

#include <QLabel>

#include <string>

namespace window {

// A caption drawn on the window's picture that takes the mouse over its whole rectangle.
// Enabled, it raises mouseDown, mouseUp and then clicked (left or right button released over
// it), each with its index in its group; disabled, it draws greyed and its presses go to the
// window beneath.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget* parent, int index = 0);

    int index() const { return m_index; }
    // Shows the caption; CR LF (or a lone CR or LF) breaks the line.
    void setCaption(const std::u16string& caption);
    const std::u16string& caption() const { return m_caption; }
    // For a heading: a caption line wider than the label keeps its start and ends in "…", drawn
    // from the left edge; a caption that fits keeps the label's alignment. The tooltip holds the
    // whole caption as written.
    void elideWhenTooWide();
    // Draws the label on background until the next caption: a heading that holds a found word.
    void markUntilNextCaption(const QColor& background);
    bool isMarked() const { return m_marked; }
    // What a left click does, without the mouse: mouse down, mouse up, then click.
    void clickAsLeftButton();

signals:
    void mouseDown(int index, int button);
    void mouseUp(int index, int button);
    void clicked(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // With the focus (a link's), Enter and Space click; every other key goes on to the window.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showCaption();

    int m_index;
    std::u16string m_caption;
    bool m_elides = false;
    bool m_marked = false;
    Qt::Alignment m_alignment;
};

} // namespace window
