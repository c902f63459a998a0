#include "window/MarkedRowList.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace window {
namespace {

class MarkedRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        const auto lead = static_cast<qsizetype>(index.data(MarkedRowList::LeadRole).toInt());
        const QPoint mark = index.data(MarkedRowList::MarkRole).toPoint();
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        painter->save();
        if (selected)
            painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect room = option.rect.adjusted(2, 0, -2, 0);
        QFont plain = option.font;
        plain.setBold(false);
        QFont bold = plain;
        bold.setBold(true);
        const QFontMetrics plainMetrics(plain);
        const QFontMetrics boldMetrics(bold);

        const QString leadText = text.first(std::min(lead, text.size()));
        const int leadWidth = std::min(plainMetrics.horizontalAdvance(leadText), room.width() / 2);
        painter->setFont(plain);
        painter->drawText(QRect(room.left(), room.top(), leadWidth, room.height()), Qt::AlignLeft | Qt::AlignVCenter,
            plainMetrics.elidedText(leadText, Qt::ElideRight, leadWidth));

        const qsizetype markStart = std::clamp<qsizetype>(mark.x(), lead, text.size());
        const qsizetype markEnd = std::clamp<qsizetype>(markStart + mark.y(), markStart, text.size());
        const QString before = text.sliced(lead, markStart - lead);
        const QString marked = text.sliced(markStart, markEnd - markStart);
        const QString after = text.sliced(markEnd);
        const QRect stretch(room.left() + leadWidth, room.top(), room.width() - leadWidth, room.height());
        const int beforeWidth = plainMetrics.horizontalAdvance(before);
        const int markWidth = boldMetrics.horizontalAdvance(marked);
        const int wholeWidth = beforeWidth + markWidth + plainMetrics.horizontalAdvance(after);
        // The mark's middle in the room's middle, unless the stretch then leaves room unused.
        int x = stretch.width() / 2 - beforeWidth - markWidth / 2;
        x = std::max(std::min(x, 0), std::min(0, stretch.width() - wholeWidth));
        painter->setClipRect(stretch);
        const auto draw = [&](const QString& part, const QFont& font, int width) {
            painter->setFont(font);
            painter->drawText(QRect(stretch.left() + x, stretch.top(), width + 1, stretch.height()),
                Qt::AlignLeft | Qt::AlignVCenter, part);
            x += width;
        };
        draw(before, plain, beforeWidth);
        draw(marked, bold, markWidth);
        draw(after, plain, wholeWidth - beforeWidth - markWidth);
        painter->restore();
    }
};

} // namespace

MarkedRowList::MarkedRowList(QWidget* parent)
    : QListView(parent)
{
    setItemDelegate(new MarkedRowDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true); // a long list is laid out without measuring every row
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameStyle(QFrame::NoFrame);
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) { emit rowChosen(index.row()); });
}

int MarkedRowList::currentRow() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

void MarkedRowList::setCurrentRow(int row)
{
    if (!model())
        return;
    const QModelIndex index = model()->index(row, 0);
    if (!index.isValid()) {
        clearSelection();
        setCurrentIndex(QModelIndex());
        return;
    }
    setCurrentIndex(index);
    scrollTo(index);
}

} // namespace window
