#pragma once

#include "search/HitList.h"

#include <vector>

class QWidget;

// What the find window may ask of the viewer. The viewer opens the hit's topic as the list would
// (outside topics: the title in the contents, or the whole text of a document without topics),
// selects the hit, puts its line about a third of the way down the text and marks the other hits
// of the topic; a hit in a heading marks the heading.
class FindTarget {
public:
    virtual ~FindTarget() = default;
    virtual void goToHit(const search::Hit& hit, const std::vector<search::Hit>& othersInTopic) = 0;
    // The contents entry the reader is at (the one selected in the list, or shown); -1 for none.
    virtual int readerTopic() const = 0;
    // The viewer's window, which the find window stands beside and follows.
    virtual QWidget& viewerWindow() = 0;
};
