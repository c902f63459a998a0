/*
 * Turns each write of a pass into a stored closure tagged with its effect, and later runs the
 * chosen closures against a viewer. List writes also update a local copy of the entries, which can
 * be read without a replay. Nothing here locks, so the pass must have ended before another thread
 * replays or reads.
 */
#include "viewer/RecordedPass.h"

#include <stdexcept>
#include <utility>

using helpfile::ViewerOperations;

namespace {

std::logic_error unanswerable()
{
    return std::logic_error("a pass read away from the window asked the window something");
}

} // namespace

RecordedPass::RecordedPass(std::u16string selectedEntry)
    : m_selectedEntry(std::move(selectedEntry))
{
}

void RecordedPass::replayOn(ViewerOperations& viewer, unsigned effects) const
{
    for (const Call& call : m_calls) {
        // Effects are bits: a mask of 10 (List | Place) runs calls tagged 2 or 8 and skips 1 and
        // 4.
        if ((call.effect & effects) != 0)
            call.call(viewer);
    }
}

void RecordedPass::keep(Effect effect, std::function<void(ViewerOperations&)> call)
{
    m_calls.push_back({effect, std::move(call)});
}

void RecordedPass::setListVisible(bool visible)
{
    keep(View, [visible](ViewerOperations& viewer) { viewer.setListVisible(visible); });
}

bool RecordedPass::writeListEntry(int index, const std::u16string& text)
{
    // An index equal to the size appends: with 3 entries, 3 is accepted, while 4 is refused and
    // not recorded.
    if (index < 0 || static_cast<size_t>(index) > m_entries.size())
        return false;
    if (static_cast<size_t>(index) == m_entries.size())
        m_entries.push_back(text);
    else
        m_entries[static_cast<size_t>(index)] = text;
    keep(List, [index, text](ViewerOperations& viewer) { viewer.writeListEntry(index, text); });
    return true;
}

// The entries are kept once, here; the window gets its copy when the pass is replayed.
void RecordedPass::writeListEntries(std::vector<std::u16string> entries)
{
    // Taken before the move below empties the vector.
    const size_t count = entries.size();
    if (count >= m_entries.size()) {
        m_entries = std::move(entries);
    } else {
        // A shorter list replaces only the front: 2 entries written over 5 leave the last 3
        // standing.
        std::move(entries.begin(), entries.end(), m_entries.begin());
    }
    // Captures this, so the object must neither move nor die before the replay. The first count
    // entries still exist then, because m_entries never shrinks.
    keep(List, [this, count](ViewerOperations& viewer) {
        viewer.writeListEntries(std::vector<std::u16string>(m_entries.begin(), m_entries.begin() + static_cast<long>(count)));
    });
}

void RecordedPass::setTitle(const std::u16string& caption)
{
    keep(View, [caption](ViewerOperations& viewer) { viewer.setTitle(caption); });
}

void RecordedPass::setTopicText(const std::u16string& text)
{
    keep(View, [text](ViewerOperations& viewer) { viewer.setTopicText(text); });
}

bool RecordedPass::setTextSize(float points)
{
    keep(TextStyle, [points](ViewerOperations& viewer) { viewer.setTextSize(points); });
    return true;
}

void RecordedPass::setTextBold(bool bold)
{
    keep(TextStyle, [bold](ViewerOperations& viewer) { viewer.setTextBold(bold); });
}

double RecordedPass::windowLeft() const
{
    throw unanswerable();
}

double RecordedPass::windowTop() const
{
    throw unanswerable();
}

bool RecordedPass::setWindowLeft(float twips)
{
    keep(Place, [twips](ViewerOperations& viewer) { viewer.setWindowLeft(twips); });
    return true;
}

bool RecordedPass::setWindowTop(float twips)
{
    keep(Place, [twips](ViewerOperations& viewer) { viewer.setWindowTop(twips); });
    return true;
}

void RecordedPass::ShowMissingFileNotice()
{
    // Set while recording, so foundNoFile() answers without a replay.
    m_foundNoFile = true;
    keep(View, [](ViewerOperations& viewer) { viewer.ShowMissingFileNotice(); });
}
