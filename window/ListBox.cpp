#include "window/ListBox.h"

#include "window/MouseButton.h"
#include "window/Text.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace window {

static constexpr int ExactTextRole = Qt::UserRole;

ListBox::ListBox(QWidget* parent)
    : KeyedControl<QListWidget>(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideNone);
    setFocusPolicy(Qt::StrongFocus);
}

bool ListBox::writeEntry(int index, const std::u16string& text)
{
    if (index < 0 || index > count())
        return false;
    QListWidgetItem* entry = index < count() ? item(index) : new QListWidgetItem(this);
    entry->setData(ExactTextRole, toQString(text));
    entry->setText(displayText(text));
    entry->setSizeHint(QSize(viewport()->width(), rowHeight()));
    return true;
}

int ListBox::selectedIndex() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

void ListBox::setSelectedIndex(int index)
{
    if (index < 0 || index >= count()) {
        clearSelection();
        setCurrentRow(-1);
        return;
    }
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

std::u16string ListBox::selectedEntryText() const
{
    const int index = selectedIndex();
    if (index < 0)
        return {};
    return toU16String(item(index)->data(ExactTextRole).toString());
}

int ListBox::rowHeight() const
{
    return fontMetrics().height() + 1;
}

void ListBox::fitWholeRows(int maximumHeight)
{
    const int frame = 2 * frameWidth();
    const int rows = qMax(1, (maximumHeight - frame) / rowHeight());
    resize(width(), rows * rowHeight() + frame);
}

void ListBox::mouseReleaseEvent(QMouseEvent* event)
{
    QListWidget::mouseReleaseEvent(event);
    event->accept();
    emit mouseUp(mouseButtonCode(event->button()));
}

} // namespace window
