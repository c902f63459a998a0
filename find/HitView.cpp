/*
 * Marks the neighbouring hits in the text and the heading, then selects the hit itself and scrolls
 * to it; a hit that is not in the text marks the heading and scrolls nothing.
 */
#include "find/HitView.h"

#include "window/Label.h"
#include "window/ScrollBar.h"
#include "window/TextBox.h"

#include <QColor>

#include <algorithm>

namespace {

const QColor QuietMark(236, 218, 160);

} // namespace

void showHit(window::TextBox& text, window::ScrollBar& keys, window::Label& heading, const search::Hit& hit,
    bool lineInText, const std::vector<search::Hit>& othersInTopic)
{
    std::vector<window::TextBox::LineSpan> marks;
    marks.reserve(othersInTopic.size());
    bool headingHolds = false;
    for (const search::Hit& other : othersInTopic) {
        // Outside topics a line is in the text only where the whole text is shown.
        if (other.place == helpfile::LinePlace::Text || (lineInText && other.topic < 0))
            marks.push_back({other.line, other.span.start, other.span.length});
        else if (other.place == helpfile::LinePlace::Heading)
            headingHolds = true;
    }
    text.markSpans(marks, QuietMark);
    if (headingHolds)
        heading.markUntilNextCaption(QuietMark);
    if (!lineInText) {
        heading.markUntilNextCaption(QuietMark);
        return;
    }
    const int visualLine = text.selectInLine(hit.line, hit.span.start, hit.span.length);
    if (visualLine < 0)
        return;
    const int top = std::max(0, visualLine - text.visibleLineCount() / 3);
    // The bar goes to its last value first; scrollLines then covers only what is left from the
    // line that is on top by then.
    keys.setValue(std::min(top, window::ScrollBar::Maximum));
    if (top > window::ScrollBar::Maximum)
        text.scrollLines(top - text.firstVisibleLine());
}
