#include "window/ListBox.h"

#include "window/Accessibility.h"
#include "window/MouseButton.h"
#include "window/QueuedCall.h"
#include "window/Text.h"
#include "window/Zoom.h"

#include <QAbstractListModel>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include <algorithm>
#include <iterator>
#include <vector>

namespace window {

// The entries' exact texts. New entries are announced to the view in one batch, after the
// handler that appended them or before anything looks at the rows.
class ListEntries : public QAbstractListModel {
public:
    explicit ListEntries(QObject* parent)
        : QAbstractListModel(parent)
        , m_announcement(this, [this] { announceNewRows(); })
    {
    }

    int count() const { return static_cast<int>(m_texts.size()); }
    const std::u16string& text(int row) const { return m_texts[static_cast<size_t>(row)]; }
    void setRowSize(const QSize& size) { m_rowSize = size; }

    bool write(int row, const std::u16string& text)
    {
        if (row < 0 || row > count())
            return false;
        if (row == count()) {
            m_texts.push_back(text);
            m_announcement.request();
            return true;
        }
        m_texts[static_cast<size_t>(row)] = text;
        if (row < m_announced)
            emit dataChanged(index(row), index(row));
        return true;
    }

    // Entries k < texts.size() take texts[k]: the first ones are replaced, the rest appended, all
    // in one step, so thousands of topics cost one move of their texts and one batch of new rows.
    void writeAll(std::vector<std::u16string> texts)
    {
        const size_t replaced = std::min(m_texts.size(), texts.size());
        std::move(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(replaced), m_texts.begin());
        if (m_texts.empty())
            m_texts = std::move(texts);
        else
            m_texts.insert(m_texts.end(), std::make_move_iterator(texts.begin() + static_cast<std::ptrdiff_t>(replaced)),
                           std::make_move_iterator(texts.end()));
        if (const int changed = std::min(static_cast<int>(replaced), m_announced); changed > 0)
            emit dataChanged(index(0), index(changed - 1));
        if (m_announced < count())
            m_announcement.request();
    }

    // Entries from count on go.
    void keepFirst(int count)
    {
        if (count < 0 || count >= this->count())
            return;
        if (count < m_announced) {
            beginRemoveRows(QModelIndex(), count, m_announced - 1);
            m_texts.resize(static_cast<size_t>(count));
            m_announced = count;
            endRemoveRows();
        } else {
            m_texts.resize(static_cast<size_t>(count));
        }
    }

    void announceNewRows()
    {
        if (m_announced == count())
            return;
        beginInsertRows(QModelIndex(), m_announced, count() - 1);
        m_announced = count();
        endInsertRows();
    }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_announced; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_announced)
            return {};
        if (role == Qt::DisplayRole)
            return displayText(text(index.row()));
        if (role == Qt::AccessibleTextRole)
            return spokenText(text(index.row()));
        if (role == Qt::SizeHintRole)
            return m_rowSize;
        if (role == Qt::ToolTipRole)
            return plainToolTip(text(index.row()));
        return {};
    }

private:
    std::vector<std::u16string> m_texts;
    int m_announced = 0;
    QueuedCall m_announcement;
    QSize m_rowSize;
};

// Draws an entry that does not fit with its start and "…". The width is what the row shows
// inside the viewport, so a scroll bar over the rows' right end shortens it.
class EntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QWidget* view = option->widget;
        // An entry has no icon and no check box, so its text may take the whole row. (The style
        // would give the same by laying the text out first, once more than the drawing does.)
        QRect textArea = option->rect;
        if (const auto* list = qobject_cast<const QAbstractItemView*>(view))
            textArea.setRight(qMin(textArea.right(), list->viewport()->rect().right() - textMargin(*view)));
        option->text = elidedLines(option->text, option->fontMetrics, textArea.width());
    }

private:
    // The gap the style leaves between an entry's text and the row's edge.
    static int textMargin(const QWidget& view)
    {
        return view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    }
};

ListBox::ListBox(QWidget* parent)
    : KeyedControl<QListView>(parent)
    , m_entries(new ListEntries(this))
{
    setModel(m_entries);
    setItemDelegate(new EntryDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideNone);
    setFocusPolicy(Qt::StrongFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

ListBox::~ListBox() = default;

bool ListBox::writeEntry(int index, const std::u16string& text)
{
    return m_entries->write(index, text);
}

void ListBox::writeEntries(std::vector<std::u16string> texts)
{
    m_entries->writeAll(std::move(texts));
}

void ListBox::keepFirstEntries(int count)
{
    m_entries->keepFirst(count);
}

std::u16string ListBox::entryText(int index) const
{
    return index < 0 || index >= entryCount() ? std::u16string() : m_entries->text(index);
}

int ListBox::entryCount() const
{
    return m_entries->count();
}

int ListBox::selectedIndex() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void ListBox::setSelectedIndex(int index)
{
    m_entries->announceNewRows();
    if (index < 0 || index >= entryCount()) {
        selectionModel()->clear();
        return;
    }
    setCurrentIndex(m_entries->index(index));
}

std::u16string ListBox::selectedEntryText() const
{
    const int index = selectedIndex();
    return index < 0 ? std::u16string() : m_entries->text(index);
}

QString ListBox::shownEntryText(int index)
{
    m_entries->announceNewRows();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(m_entries->index(index));
    static_cast<EntryDelegate*>(itemDelegate())->initStyleOption(&option, m_entries->index(index));
    return option.text;
}

QRect ListBox::entryRect(int index)
{
    m_entries->announceNewRows();
    return visualRect(m_entries->index(index));
}

int ListBox::rowHeight() const
{
    return fontMetrics().height() + 1;
}

void ListBox::fitWholeRows(int maximumHeight)
{
    m_designMaximumHeight = maximumHeight;
    fitRowsAtZoom();
}

void ListBox::fitRowsAtZoom()
{
    const int frame = 2 * frameWidth();
    const int maximumHeight = zoomedSize(QSize(0, m_designMaximumHeight), Zoom::factor()).height();
    const int rows = qMax(1, (maximumHeight - frame) / rowHeight());
    m_entries->setRowSize(QSize(width() - frame, rowHeight()));
    resize(width(), rows * rowHeight() + frame);
}

// Input and painting look at the rows: entries written just before must be there.
bool ListBox::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::Show:
        m_entries->announceNewRows();
        break;
    case QEvent::FontChange:
        // A zoom step: the rows take the new font's height and fill the list anew. They are laid
        // out now, not once the step has been drawn, which would draw the list a second time.
        if (m_designMaximumHeight > 0) {
            const bool handled = KeyedControl<QListView>::event(event);
            fitRowsAtZoom();
            executeDelayedItemsLayout();
            return handled;
        }
        break;
    default:
        break;
    }
    return KeyedControl<QListView>::event(event);
}

// The toolkit's single selection lets Ctrl+click and Ctrl+Space deselect the selected entry.
QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    const QItemSelectionModel::SelectionFlags command = KeyedControl<QListView>::selectionCommand(index, event);
    if (command.testAnyFlags(QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::NoUpdate;
    return command;
}

void ListBox::mouseReleaseEvent(QMouseEvent* event)
{
    KeyedControl<QListView>::mouseReleaseEvent(event);
    event->accept();
    emit mouseUp(mouseButtonCode(event->button()));
}

} // namespace window
