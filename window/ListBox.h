#pragma once

#include "window/KeyHandlers.h"

#include <QListWidget>

#include <string>

namespace window {

// A single-column, single-selection list whose entries keep the exact text written to them.
class ListBox : public QListWidget {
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

    KeyHandlers& keyHandlers() { return m_keys; }

signals:
    void mouseUp(int button);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int rowHeight() const;

    KeyHandlers m_keys;
};

} // namespace window
