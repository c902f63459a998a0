#pragma once

#include "search/HitList.h"

#include <vector>

namespace window {
class ScrollBar;
class TextBox;
} // namespace window

// Shows a hit in the viewer's text once its topic (or the whole text) is there: selects it, marks
// the other hits with a quiet background, and moves the text through its scroll bar, as the
// scroll keys do, so that the hit's line stands about a third of the way down (at the top only
// when the text above it is shorter). Past the scroll bar's last value the text moves on by
// itself. A hit in a heading or the title leaves the text as it is.
void showHitInText(window::TextBox& text, window::ScrollBar& keys, const search::Hit& hit,
    const std::vector<search::Hit>& othersInTopic);
