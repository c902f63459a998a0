/*
 * Presents the hits as a flat list, announcing each change to the attached views around the moment
 * it is made, and works out where the matched part lies within a row's text.
 */
#include "find/HitListModel.h"

#include "window/MarkedRowList.h"

#include <QPoint>

#include <limits>

namespace {

// A list view counts its rows in an int; hits beyond it are reached by the keys, not the list.
int listedRows(qsizetype hits)
{
    return static_cast<int>(std::min<qsizetype>(hits, std::numeric_limits<int>::max()));
}

} // namespace

void HitListModel::append(search::HitList&& hits)
{
    const int first = listedRows(m_hits.size());
    const int last = listedRows(m_hits.size() + hits.size()) - 1;
    // An empty batch, or a list already at its largest row count, adds no row, and beginInsertRows
    // must not be given an empty range. The hits are kept all the same.
    if (last < first) {
        m_hits.append(std::move(hits));
        return;
    }
    beginInsertRows(QModelIndex(), first, last);
    m_hits.append(std::move(hits));
    endInsertRows();
}

void HitListModel::clear()
{
    beginResetModel();
    m_hits.clear();
    endResetModel();
}

int HitListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : listedRows(m_hits.size());
}

QVariant HitListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != window::MarkedRowList::LeadRole
        && role != window::MarkedRowList::MarkRole)
        return {};
    const search::HitRow row = m_hits.row(index.row());
    // The lead is what text() puts before the three parts: with 20 characters in all and parts of
    // 5, 3 and 6 it is 6, and the mark starts at 11 with length 3.
    const auto lead = static_cast<int>(row.text().size() - row.before.size() - row.matched.size() - row.after.size());
    switch (role) {
    case window::MarkedRowList::LeadRole: return lead;
    case window::MarkedRowList::MarkRole:
        return QPoint(lead + static_cast<int>(row.before.size()), static_cast<int>(row.matched.size()));
    default: return row.text();
    }
}
