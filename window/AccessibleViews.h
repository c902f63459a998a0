#pragma once

#include <QAccessibleWidget>

namespace window {

class AccessiblePresentation;
class Label;
class ReadingFace;
class ScrollBar;
class TextBox;

// The factory of our controls' accessible views: a label, a window, and a scroll bar whose faces
// present the text it scrolls. Other controls keep the toolkit's own views.
QAccessibleInterface* accessibleView(const QString& className, QObject* object);

// A label: static text, a push button or a link, as its window chose; the name never holds a line
// break. A button and a link press like a left click.
class LabelView : public QAccessibleWidget {
public:
    explicit LabelView(Label* label);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text type) const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    Label* label() const;
    bool acts() const;
};

// One of our windows: a window or a dialog, named and described by the window itself.
class WindowView : public QAccessibleWidget {
public:
    explicit WindowView(QWidget* window);

    QAccessible::Role role() const override;
};

// The scroll bar that holds the reading keys: a group without a name of its own around the face
// that presents the text it scrolls.
class ReadingKeysView : public QAccessibleWidget {
public:
    explicit ReadingKeysView(ScrollBar* keys);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;
};

// A face of the reading keys, presented as the text they scroll: read-only, named after the heading,
// its text that of the text box, its caret at the start of the first line in view. It holds the
// focus while the reading keys do and it is the current face. It lies under the text box, which
// shows the same text, so it is never "showing": flat review reads the text once.
class ReadingView : public QAccessibleObject, public QAccessibleTextInterface {
public:
    explicit ReadingView(ReadingFace* face);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;
    QRect rect() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // Where the caret is: the start of the first visual line in view.
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QString textBeforeOffset(
        int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const override;
    QString textAfterOffset(
        int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const override;
    QString textAtOffset(
        int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;
    // The text is read, not edited: no selection, and the view moves only by the reading keys.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    void scrollToSubstring(int startIndex, int endIndex) override;

private:
    ScrollBar* keys() const;
    const AccessiblePresentation* presentation() const;
    bool isCurrent() const;
    TextBox* textBox() const;
    // The text box's own text view, its text laid out; null once the text box is gone.
    QAccessibleTextInterface* source() const;
};

// The offset in the shown text where the first visual line in view starts.
int firstVisibleLineOffset(TextBox& text);

} // namespace window
