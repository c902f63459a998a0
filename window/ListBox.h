#pragma once

#include "window/KeyedControl.h"

#include <QListWidget>

#include <string>

namespace window {

// A single-column, single-selection list whose entries keep the exact text written to them.
class ListBox : public KeyedControl<QListWidget> {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent);

    // Replaces entry k, or appends a new last entry when k equals the count; false otherwise.
    bool writeEntry(int index, const std::u16string& text);
    int entryCount() const { return count(); }
    // The selected entry, -1 when none.
    int selectedIndex() const;
    void setSelectedIndex(int index);
    // The exact text of the selected entry, empty when none is selected.
    std::u16string selectedEntryText() const;
    // Cuts the height to whole rows, keeping the top edge; call after the font is set.
    void fitWholeRows(int maximumHeight);

signals:
    void mouseUp(int button);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int rowHeight() const;
};

} // namespace window
