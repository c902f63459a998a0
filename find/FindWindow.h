#pragma once

#include "search/HitList.h"
#include "search/SearchRunner.h"
#include "window/BorderlessWindow.h"

#include <QPoint>

#include <filesystem>
#include <memory>
#include <optional>

class FindTarget;
class QCheckBox;
class QLineEdit;
class QTimer;

class HitListModel;

namespace window {
class Announcement;
class Label;
class Picture;
class MarkedRowList;
struct KeyChord;
} // namespace window

// The find window: a field for the query, the number of hits, the list of hits and the kana
// option over a sheet of paper. The hits follow the field as the user types, the first ones while
// the search goes on; Enter and F3 go to the next hit through the viewer, Shift with either to the
// one before, through every hit. It stands beside the viewer and moves with it. The viewer owns
// it; it deletes itself when closed.
class FindWindow : public window::BorderlessWindow {
    Q_OBJECT
public:
    // Searches <directory>/help.txt and shows its hits through target.
    FindWindow(FindTarget& target, std::filesystem::path directory);

    // Shows the window beside the viewer, on top, with the field focused and its text selected;
    // an open window comes forward and searches the file afresh.
    void load();
    // The reader has left the hit (back in the contents): no row is current, and the next F3 goes
    // to the first hit from the reader's topic on.
    void leaveCurrentHit();
    // The document has changed: an open window searches it again for the same query, where it is.
    void searchAfresh();

    // The controls.
    QLineEdit* Field = nullptr;
    window::Label* Count = nullptr;
    window::MarkedRowList* Hits = nullptr;
    QCheckBox* KanaAlike = nullptr;
    window::Picture* Image1 = nullptr;

    // What a screen reader was told last (the count, or where the hit shown is).
    QString lastAnnounced() const;
    // The hits found so far, and the one shown last (-1 for none).
    const search::HitList& hits() const;
    qsizetype currentHit() const { return m_current; }
    // Whether a search is under way or about to start (the typing has not paused yet).
    bool searching() const;

signals:
    // A search has ended and its hits are listed.
    void searched();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void createControls();
    void presentToScreenReaders();
    void searchNow();
    void takeHits(const std::shared_ptr<search::HitList>& hits);
    void showOutcome(search::SearchOutcome outcome);
    void showCount();
    void step(int direction);
    qsizetype firstHitFrom(int topic) const;
    void goToHit(qsizetype index);
    void followViewer();

    bool Form_KeyDown(const window::KeyChord& key);
    void Field_Change();
    void Image1_MouseDown(int button);
    void Image1_MouseUp(int button);

    FindTarget& m_target;
    search::SearchRunner* m_runner;
    QTimer* m_typingPause;
    HitListModel* m_hits;
    window::Announcement* m_spoken; // what a screen reader says of a search and of going to a hit
    qsizetype m_current = -1;
    bool m_searching = false;
    bool m_going = false; // the viewer is showing a hit for us
    std::optional<QPoint> m_offset; // the window's place relative to the viewer's, once shown
    bool m_following = false;
    int m_stepAfterSearch = 0; // Enter or F3 pressed while a search ran: taken once it ends
};
