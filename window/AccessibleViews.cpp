/*
 * Builds the views through which a screen reader sees labels, windows and a scroll bar that
 * presents text. The factory picks a view by class name, and the views read role, key hint and
 * current face from the AccessiblePresentation attached to the control. A reading scroll bar
 * exposes its current face as its one child. That face's view finds its way back through its
 * parent to the bar, then to the presentation and the text box, and passes text queries on to the
 * text box's own view. No view keeps a copy of this state, so answers follow a turned face or a
 * deleted text box.
 */
#include "window/AccessibleViews.h"

#include "window/AccessiblePresentation.h"
#include "window/BorderlessWindow.h"
#include "window/Label.h"
#include "window/ScrollBar.h"
#include "window/TextBox.h"

#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

namespace window {

// Qt asks with the object's own class name first and then with those of its base classes, so a
// window class derived from BorderlessWindow still ends up with WindowView. Null means "not ours"
// and lets Qt go on looking. The casts rely on the name having matched.
QAccessibleInterface* accessibleView(const QString& className, QObject* object)
{
    if (className == QLatin1String("window::Label"))
        return new LabelView(static_cast<Label*>(object));
    if (className == QLatin1String("window::BorderlessWindow"))
        return new WindowView(static_cast<QWidget*>(object));
    if (className == QLatin1String("window::ScrollBar")) {
        const AccessiblePresentation* presentation = AccessiblePresentation::of(object);
        // Qt keeps the view it first gets for an object, so readText has to be set before anything
        // asks for this bar's view; otherwise the bar stays an ordinary one.
        if (presentation && presentation->readText)
            return new ReadingKeysView(static_cast<ScrollBar*>(object));
    }
    if (className == QLatin1String("window::ReadingFace"))
        return new ReadingView(static_cast<ReadingFace*>(object));
    return nullptr;
}

static SpokenRole presentedRole(const QObject* control, SpokenRole otherwise)
{
    // Once a presentation exists its role wins, even if it was made only to hold a key hint. Its
    // default is StaticText, so a window's presentation needs its role set too: the fallback
    // applies only when there is none.
    const AccessiblePresentation* presentation = AccessiblePresentation::of(control);
    return presentation ? presentation->role : otherwise;
}

static QAccessible::Role toolkitRole(SpokenRole role)
{
    switch (role) {
    case SpokenRole::PushButton: return QAccessible::Button;
    case SpokenRole::Link: return QAccessible::Link;
    case SpokenRole::Window: return QAccessible::Window;
    case SpokenRole::Dialog: return QAccessible::Dialog;
    // Leaves the switch for the return below, which also answers for a value outside the
    // enumeration.
    case SpokenRole::StaticText: break;
    }
    return QAccessible::StaticText;
}

// ---- Labels ----

LabelView::LabelView(Label* label)
    : QAccessibleWidget(label, QAccessible::StaticText)
{
}

Label* LabelView::label() const
{
    return static_cast<Label*>(widget());
}

QAccessible::Role LabelView::role() const
{
    return toolkitRole(presentedRole(label(), SpokenRole::StaticText));
}

bool LabelView::acts() const
{
    const QAccessible::Role shown = role();
    return shown == QAccessible::Button || shown == QAccessible::Link;
}

QString LabelView::text(QAccessible::Text type) const
{
    if (type == QAccessible::Name) {
        const QString name = label()->accessibleName();
        // A name set on the label is used as it is; only the caption goes through spokenText.
        return name.isEmpty() ? spokenText(label()->caption()) : name;
    }
    return QAccessibleWidget::text(type);
}

QStringList LabelView::actionNames() const
{
    return acts() ? QStringList{pressAction()} : QStringList{};
}

void LabelView::doAction(const QString& actionName)
{
    // The conditions are tested here as well because a reader can call an action without first
    // asking for the names. Static text and a disabled label ignore the press.
    if (actionName == pressAction() && acts() && label()->isEnabled())
        label()->clickAsLeftButton();
}

QStringList LabelView::keyBindingsForAction(const QString& actionName) const
{
    const AccessiblePresentation* presentation = AccessiblePresentation::of(label());
    // An empty hint gives an empty list, not a list with one blank key.
    if (actionName != pressAction() || !presentation || presentation->keyHint.isEmpty())
        return {};
    return {presentation->keyHint};
}

// ---- Windows ----

WindowView::WindowView(QWidget* window)
    : QAccessibleWidget(window, QAccessible::Window)
{
}

QAccessible::Role WindowView::role() const
{
    return toolkitRole(presentedRole(widget(), SpokenRole::Window));
}

// ---- The scroll bar that presents the text it scrolls ----

ReadingKeysView::ReadingKeysView(ScrollBar* keys)
    : QAccessibleWidget(keys, QAccessible::Grouping)
{
}

// Looks the face up on each call, so the bar's child changes as soon as the presentation turns to
// its other face.
static QAccessibleInterface* currentFaceOf(QObject* keys)
{
    const AccessiblePresentation* presentation = AccessiblePresentation::of(keys);
    ReadingFace* face = presentation ? presentation->face() : nullptr;
    return face ? QAccessible::queryAccessibleInterface(face) : nullptr;
}

int ReadingKeysView::childCount() const
{
    return currentFaceOf(object()) ? 1 : 0;
}

QAccessibleInterface* ReadingKeysView::child(int index) const
{
    return index == 0 ? currentFaceOf(object()) : nullptr;
}

int ReadingKeysView::indexOfChild(const QAccessibleInterface* child) const
{
    // Comparing pointers is enough, since Qt hands out the same view for the same object. The face
    // that is not current gets -1.
    return child && child == currentFaceOf(object()) ? 0 : -1;
}

// No point leads to the face: its rectangle is the text box's, not one within the bar.
QAccessibleInterface* ReadingKeysView::childAt(int, int) const
{
    return nullptr;
}

void* ReadingKeysView::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface)
        return nullptr; // the scroll bar's value is not what is read
    return QAccessibleWidget::interface_cast(type);
}

ReadingView::ReadingView(ReadingFace* face)
    : QAccessibleObject(face)
{
}

// The cast is unchecked, so a face must be created as a direct child of its scroll bar. Focus,
// window, parent and text are all reached through here.
ScrollBar* ReadingView::keys() const
{
    return static_cast<ScrollBar*>(object()->parent());
}

const AccessiblePresentation* ReadingView::presentation() const
{
    return AccessiblePresentation::of(keys());
}

bool ReadingView::isCurrent() const
{
    const AccessiblePresentation* shown = presentation();
    return shown && shown->face() == object();
}

TextBox* ReadingView::textBox() const
{
    const AccessiblePresentation* shown = presentation();
    return shown ? shown->readText.data() : nullptr;
}

// Fetched anew for each query and not to be stored: readText turns null when the text box is
// destroyed, and each caller then gives its own empty answer.
QAccessibleTextInterface* ReadingView::source() const
{
    TextBox* text = textBox();
    if (!text)
        return nullptr;
    text->firstVisibleLine(); // lays out a text written just before
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(text);
    return view ? view->textInterface() : nullptr;
}

QAccessible::Role ReadingView::role() const
{
    return QAccessible::EditableText;
}

QAccessible::State ReadingView::state() const
{
    QAccessible::State state;
    // With the keys focused, the current face is focusable and focused, while the other is
    // invisible and neither.
    const bool current = isCurrent();
    state.invisible = !current;
    state.offscreen = true;
    state.focusable = current;
    state.focused = current && keys()->hasFocus();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QRect ReadingView::rect() const
{
    TextBox* text = textBox();
    if (!text)
        return {};
    return QRect(text->mapToGlobal(QPoint(0, 0)), text->size());
}

QWindow* ReadingView::window() const
{
    QWidget* top = keys()->window();
    return top ? top->windowHandle() : nullptr;
}

// Both faces name the bar as their parent, though the bar lists only the current one as its child.
QAccessibleInterface* ReadingView::parent() const
{
    return QAccessible::queryAccessibleInterface(keys());
}

int ReadingView::childCount() const
{
    return 0;
}

QAccessibleInterface* ReadingView::child(int) const
{
    return nullptr;
}

int ReadingView::indexOfChild(const QAccessibleInterface*) const
{
    return -1;
}

QAccessibleInterface* ReadingView::childAt(int, int) const
{
    return nullptr;
}

QString ReadingView::text(QAccessible::Text type) const
{
    const AccessiblePresentation* shown = presentation();
    if (type == QAccessible::Name && shown)
        return isCurrent() ? shown->headingName() : static_cast<ReadingFace*>(object())->announcedName;
    if (type == QAccessible::Value) {
        QAccessibleTextInterface* source = this->source();
        return source ? source->text(0, source->characterCount()) : QString();
    }
    return {};
}

void* ReadingView::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleObject::interface_cast(type);
}

int firstVisibleLineOffset(TextBox& text)
{
    int line = text.firstVisibleLine();
    for (QTextBlock block = text.document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const int lines = layout ? layout->lineCount() : 0;
        if (line < lines)
            return block.position() + layout->lineAt(line).textStart();
        line -= std::max(lines, 1);
    }
    // Reached when the blocks run out. Qt counts the final paragraph separator as a character, so
    // "abc" counts 4 and gives 3, the end of the text; an empty document gives 0.
    return std::max(0, text.document()->characterCount() - 1);
}

int ReadingView::cursorPosition() const
{
    TextBox* text = textBox();
    return text ? firstVisibleLineOffset(*text) : 0;
}

// Does nothing, as there is no stored caret to move: cursorPosition works it out from the scrolled
// view.
void ReadingView::setCursorPosition(int)
{
}

QString ReadingView::text(int startOffset, int endOffset) const
{
    QAccessibleTextInterface* shown = source();
    return shown ? shown->text(startOffset, endOffset) : QString();
}

int ReadingView::characterCount() const
{
    QAccessibleTextInterface* shown = source();
    return shown ? shown->characterCount() : 0;
}

// A piece of the text box's text; none, at offsets -1, once the text box is gone.
template <class Piece>
static QString pieceOf(QAccessibleTextInterface* shown, int* startOffset, int* endOffset, Piece piece)
{
    if (!shown) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return piece(*shown);
}

QString ReadingView::textBeforeOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const
{
    // The lambda runs only with a live source and writes both offsets itself; pieceOf fills them
    // in otherwise.
    return pieceOf(source(), startOffset, endOffset, [&](QAccessibleTextInterface& shown) {
        return shown.textBeforeOffset(offset, boundaryType, startOffset, endOffset);
    });
}

QString ReadingView::textAfterOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const
{
    return pieceOf(source(), startOffset, endOffset, [&](QAccessibleTextInterface& shown) {
        return shown.textAfterOffset(offset, boundaryType, startOffset, endOffset);
    });
}

QString ReadingView::textAtOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const
{
    return pieceOf(source(), startOffset, endOffset, [&](QAccessibleTextInterface& shown) {
        return shown.textAtOffset(offset, boundaryType, startOffset, endOffset);
    });
}

QRect ReadingView::characterRect(int offset) const
{
    QAccessibleTextInterface* shown = source();
    return shown ? shown->characterRect(offset) : QRect();
}

int ReadingView::offsetAtPoint(const QPoint& point) const
{
    QAccessibleTextInterface* shown = source();
    return shown ? shown->offsetAtPoint(point) : -1;
}

QString ReadingView::attributes(int offset, int* startOffset, int* endOffset) const
{
    QAccessibleTextInterface* shown = source();
    // Without a text box the run is empty at the offset asked for, so 7 gives 7 to 7, unlike the
    // -1 of the text pieces.
    if (!shown) {
        *startOffset = *endOffset = offset;
        return {};
    }
    return shown->attributes(offset, startOffset, endOffset);
}

void ReadingView::selection(int, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
}

int ReadingView::selectionCount() const
{
    return 0;
}

// The text interface requires this method and the three below, so they have bodies that do
// nothing.
void ReadingView::addSelection(int, int)
{
}
void ReadingView::removeSelection(int)
{
}
void ReadingView::setSelection(int, int, int)
{
}
void ReadingView::scrollToSubstring(int, int)
{
}

} // namespace window
