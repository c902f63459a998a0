#pragma once

#include <QListView>

namespace window {

// A list of rows that each show a lead (kept at the left) and a stretch of text with one marked
// span in bold, the stretch moved so the mark stands in the middle of the room beside the lead.
// The rows come from a model: the display role is the row as one plain line (what a screen reader
// speaks), LeadRole the length of its lead, MarkRole the start and length of the mark. A left
// click on a row chooses it. The model is asked only for the rows in view, so a list of millions
// of rows costs no more than its model.
class MarkedRowList : public QListView {
    Q_OBJECT
public:
    static constexpr int LeadRole = Qt::UserRole + 1;
    static constexpr int MarkRole = Qt::UserRole + 2; // a QPoint: x the start, y the length

    explicit MarkedRowList(QWidget* parent);

    int currentRow() const;
    // Makes row current and brings it into view; -1 leaves no row current.
    void setCurrentRow(int row);

signals:
    void rowChosen(int row);
};

} // namespace window
