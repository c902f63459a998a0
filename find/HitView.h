#pragma once

#include "search/HitList.h"

#include <vector>

namespace window {
class Label;
class ScrollBar;
class TextBox;
} // namespace window

// Shows a hit in the viewer once its topic (or the whole text) is there. A hit in the shown text
// (lineInText) is selected, and the text moves through its scroll bar, as the scroll keys move
// it, so that the hit's line stands about a third of the way down (at the top only when the text
// above it is shorter); past the scroll bar's last value the text moves on by itself. A hit in the
// heading or the title marks the heading. The other hits of the text are marked too, all with a
// quiet background.
void showHit(window::TextBox& text, window::ScrollBar& keys, window::Label& heading, const search::Hit& hit,
    bool lineInText, const std::vector<search::Hit>& othersInTopic);
