#include "find/HitView.h"

#include "window/ScrollBar.h"
#include "window/TextBox.h"

#include <QColor>

#include <algorithm>

namespace {

const QColor QuietMark(236, 218, 160);

} // namespace

void showHitInText(window::TextBox& text, window::ScrollBar& keys, const search::Hit& hit,
    const std::vector<search::Hit>& othersInTopic)
{
    std::vector<window::TextBox::LineSpan> marks;
    marks.reserve(othersInTopic.size());
    for (const search::Hit& other : othersInTopic) {
        if (other.place == helpfile::LinePlace::Text)
            marks.push_back({other.line, other.span.start, other.span.length});
    }
    text.markSpans(marks, QuietMark);
    if (hit.place != helpfile::LinePlace::Text)
        return;
    const int visualLine = text.selectInLine(hit.line, hit.span.start, hit.span.length);
    if (visualLine < 0)
        return;
    const int top = std::max(0, visualLine - text.visibleLineCount() / 3);
    keys.setValue(std::min(top, window::ScrollBar::Maximum));
    if (top > window::ScrollBar::Maximum)
        text.scrollLines(top - text.firstVisibleLine());
}
