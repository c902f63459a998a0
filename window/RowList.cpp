#include "window/RowList.h"

namespace window {

RowList::RowList(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true); // a long list is laid out without measuring every row
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // a long row ends in "…" instead
    setFrameStyle(QFrame::NoFrame);
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { emit rowChosen(row(item)); });
}

// A list item shows its text as plain text, never as markup or a link.
void RowList::setRows(const QStringList& rows)
{
    setUpdatesEnabled(false);
    clear();
    addItems(rows);
    setCurrentRow(-1);
    setUpdatesEnabled(true);
}

} // namespace window
