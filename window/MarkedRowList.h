#pragma once

#include <QFontMetrics>
#include <QListView>
#include <QString>

namespace window {

// A row's stretch: the text before the mark, the mark, the text after it.
struct FittedStretch {
    QString before;
    QString marked;
    QString after;
};

// The stretch as it fits in width pixels (plain text measured by plain, the mark by bold): cut
// with "…" on whichever side must go, the mark in the middle when both must; a mark wider than
// the room is cut at its end.
FittedStretch fitStretch(const FittedStretch& whole, const QFontMetrics& plain, const QFontMetrics& bold, int width);

// A list of rows that each show a lead (kept at the left) and a stretch of text with one marked
// span in bold, the stretch cut around the mark to the room beside the lead (see fitStretch).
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
