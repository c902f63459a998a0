#pragma once

#include "search/DocumentSearch.h"
#include "window/BorderlessWindow.h"

#include <filesystem>

class FindTarget;
class QCheckBox;
class QLineEdit;
class QTimer;

namespace search {
class SearchRunner;
}

namespace window {
class Label;
class Picture;
class RowList;
struct KeyChord;
} // namespace window

// The find window: a field for the query, the number of hits, the list of hits and the kana
// option over a sheet of paper. The hits follow the field as the user types; Enter and F3 go to
// the next hit through the viewer, Shift with either to the one before. The viewer owns it; it
// deletes itself when closed.
class FindWindow : public window::BorderlessWindow {
    Q_OBJECT
public:
    // Searches <directory>/help.txt and shows its hits through target.
    FindWindow(FindTarget& target, std::filesystem::path directory);

    // Shows the window beside the viewer's frame, on top, with the field focused and its text
    // selected; an open window comes forward and searches the file afresh.
    void load(const QRect& viewerFrame);

    // The controls.
    QLineEdit* Field = nullptr;
    window::Label* Count = nullptr;
    window::RowList* Hits = nullptr;
    QCheckBox* KanaAlike = nullptr;
    window::Picture* Image1 = nullptr;

    // The last search's hits, and the one shown last (-1 before any).
    const search::SearchResult& result() const { return m_result; }
    int currentHit() const { return m_current; }

signals:
    // A search has ended and its hits are listed.
    void searched();

private:
    void createControls();
    void presentToScreenReaders();
    void searchNow();
    void showResult(const search::SearchResult& result);
    void step(int direction);
    void goToHit(int index);

    bool Form_KeyDown(const window::KeyChord& key);
    void Field_Change();
    void Image1_MouseDown(int button);
    void Image1_MouseUp(int button);

    FindTarget& m_target;
    search::SearchRunner* m_runner;
    QTimer* m_typingPause;
    search::SearchResult m_result;
    int m_current = -1;
    bool m_searching = false;
    int m_stepAfterSearch = 0; // Enter or F3 pressed while a search ran: taken once it ends
};
