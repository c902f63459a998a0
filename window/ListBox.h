#pragma once

#include "window/KeyedControl.h"

#include <QListView>

#include <string>
#include <vector>

namespace window {

class ListEntries;

// A single-column, single-selection list whose entries keep the exact text written to them.
// Entries appended in one go reach the view together, so a long list costs one layout. Once an
// entry is selected, one always is: neither the mouse nor the keys deselect it.
class ListBox : public KeyedControl<QListView> {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent);
    ~ListBox() override;

    // Replaces entry k, or appends a new last entry when k equals the count; false otherwise.
    bool writeEntry(int index, const std::u16string& text);
    // Writes texts[k] into entry k for every k (replacing, then appending) in one step.
    void writeEntries(std::vector<std::u16string> texts);
    // Removes the entries from count on; the selection stays where it is, if it is among the rest.
    void keepFirstEntries(int count);
    int entryCount() const;
    // The exact text of entry k, empty when there is none.
    std::u16string entryText(int index) const;
    // The selected entry, -1 when none.
    int selectedIndex() const;
    void setSelectedIndex(int index);
    // The exact text of the selected entry, empty when none is selected.
    std::u16string selectedEntryText() const;
    // The text drawn for entry k: the start of a long one ends in "…".
    QString shownEntryText(int index);
    // Where entry k is drawn, in the viewport's coordinates.
    QRect entryRect(int index);
    // Cuts the height to whole rows, keeping the top edge; call after the font is set. The
    // maximum is in the design's pixels: at a zoom the rows are fitted again into it times the zoom.
    void fitWholeRows(int maximumHeight);

signals:
    void mouseUp(int button);

protected:
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override;

private:
    int rowHeight() const;
    void fitRowsAtZoom();

    ListEntries* m_entries;
    int m_designMaximumHeight = 0;
};

} // namespace window
