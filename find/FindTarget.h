#pragma once

#include "search/DocumentSearch.h"

// What the find window may ask of the viewer: show a hit. The viewer opens the hit's topic as the
// list would (or, outside topics, the whole text), puts the hit's line first in view and selects
// the hit's characters; a hit in a heading shows its topic from the top.
class FindTarget {
public:
    virtual ~FindTarget() = default;
    virtual void goToHit(const search::Hit& hit) = 0;
};
