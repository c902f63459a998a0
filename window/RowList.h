#pragma once

#include <QListWidget>

namespace window {

// A list of plain-text rows, replaced as a whole; a left click on a row chooses it.
class RowList : public QListWidget {
    Q_OBJECT
public:
    explicit RowList(QWidget* parent);

    // Replaces every row at once; no row is current afterwards.
    void setRows(const QStringList& rows);

signals:
    void rowChosen(int row);
};

} // namespace window
