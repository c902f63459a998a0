/*
 * Draws each row as a lead at the left and, beside it, a stretch of text cut around its bold mark.
 * For a row being painted, the delegate takes the text, the lead's length and the mark from the
 * model's roles, measures the lead, splits the remaining text at the mark and has fitStretch cut
 * the three parts to the width left. The list itself holds no row data: it sets up the view and
 * translates between model indexes and row numbers.
 */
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
        // The view paints its rows with one painter, so the pen, font and clip set below must be
        // undone before the next row.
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
        const int wholeLeadWidth = plainMetrics.horizontalAdvance(leadText);
        // The lead gets at most half the room, so a long one cannot push the stretch out. In a row
        // 204 pixels wide the room is 200: a lead of 130 is cut to 100, and the stretch gets the
        // other 100.
        const int leadWidth = std::min(wholeLeadWidth, room.width() / 2);
        painter->setFont(plain);
        // Qt's elision measures a little differently: a lead that fits is drawn as it is.
        painter->drawText(QRect(room.left(), room.top(), leadWidth + 1, room.height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            wholeLeadWidth <= leadWidth ? leadText : plainMetrics.elidedText(leadText, Qt::ElideRight, leadWidth));

        // The mark is held between the lead's end and the text's end, so the slices below stay in
        // range. With a lead of 5 in a text of 20, a mark at 18 of length 6 covers 18 to 20; one
        // at 3 of length 4 covers 5 to 9, as its length counts from the moved start.
        const qsizetype markStart = std::clamp<qsizetype>(mark.x(), lead, text.size());
        const qsizetype markEnd = std::clamp<qsizetype>(markStart + mark.y(), markStart, text.size());
        const QRect stretch(room.left() + leadWidth, room.top(), room.width() - leadWidth, room.height());
        const FittedStretch fitted = fitStretch(
            {text.sliced(lead, markStart - lead), text.sliced(markStart, markEnd - markStart), text.sliced(markEnd)},
            plainMetrics, boldMetrics, stretch.width());
        painter->setClipRect(stretch);
        int x = stretch.left();
        // Each call moves x on by the part's width, so the parts must be drawn in reading order.
        const auto draw = [&](const QString& part, const QFont& font, const QFontMetrics& metrics) {
            const int width = metrics.horizontalAdvance(part);
            painter->setFont(font);
            painter->drawText(
                QRect(x, stretch.top(), width + 1, stretch.height()), Qt::AlignLeft | Qt::AlignVCenter, part);
            x += width;
        };
        draw(fitted.before, plain, plainMetrics);
        draw(fitted.marked, bold, boldMetrics);
        draw(fitted.after, plain, plainMetrics);
        painter->restore();
    }
};

} // namespace

// The mark keeps its whole width where it fits; the room left goes to the text on either side,
// half each when both are longer, so the mark stands in the middle; a side with less text leaves
// its share to the other.
FittedStretch fitStretch(const FittedStretch& whole, const QFontMetrics& plain, const QFontMetrics& bold, int width)
{
    const QString ellipsis(QChar(0x2026));
    const int markWidth = bold.horizontalAdvance(whole.marked);
    // The mark alone is too wide: an ellipsis stands for any text before it, and the text after it
    // is dropped. At width 60, with an ellipsis of 10, a mark of 90 is cut to 50.
    if (markWidth > width) {
        const QString before = whole.before.isEmpty() ? QString() : ellipsis;
        const int room = std::max(0, width - plain.horizontalAdvance(before));
        return {before, bold.elidedText(whole.marked, Qt::ElideRight, room), {}};
    }
    const int room = width - markWidth;
    const int beforeWidth = plain.horizontalAdvance(whole.before);
    const int afterWidth = plain.horizontalAdvance(whole.after);
    if (beforeWidth + afterWidth <= room)
        return whole;
    // With a room of 100, sides of 200 and 200 get 50 each; 30 and 200 get 30 and 70; 200 and 30
    // get 70 and 30.
    int beforeRoom = room / 2;
    if (beforeWidth <= beforeRoom)
        beforeRoom = beforeWidth;
    else if (afterWidth <= room - beforeRoom)
        beforeRoom = room - afterWidth;
    // Qt's elision measures a little differently: a side that fits is kept as it is.
    const auto cut = [&plain](const QString& side, int sideWidth, Qt::TextElideMode mode, int sideRoom) {
        return sideWidth <= sideRoom ? side : plain.elidedText(side, mode, sideRoom);
    };
    // Both sides lose their far ends, so the words next to the mark stay.
    return {cut(whole.before, beforeWidth, Qt::ElideLeft, beforeRoom), whole.marked,
        cut(whole.after, afterWidth, Qt::ElideRight, room - beforeRoom)};
}

MarkedRowList::MarkedRowList(QWidget* parent)
    : QListView(parent)
{
    setItemDelegate(new MarkedRowDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true); // a long list is laid out without measuring every row
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameStyle(QFrame::NoFrame);
    // Only a click is reported: setCurrentRow and the arrow keys change the current row without
    // raising rowChosen.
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
    // When the model has no valid index for the row, as for -1, both the selection and the current
    // index are cleared, since Qt keeps them separately.
    if (!index.isValid()) {
        clearSelection();
        setCurrentIndex(QModelIndex());
        return;
    }
    setCurrentIndex(index);
    scrollTo(index);
}

} // namespace window
