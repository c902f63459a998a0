#pragma once

#include "search/HitList.h"

#include <QAbstractListModel>

// The hits of one search as list rows. It keeps where each hit is and the short stretch its row
// shows (see search::HitList); a row's text is made only when the list draws or reads it.
class HitListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Adds the hits at the end, as the search finds them.
    void append(search::HitList&& hits);
    void clear();

    const search::HitList& hits() const { return m_hits; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    search::HitList m_hits;
};
