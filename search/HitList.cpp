/*
 * Stores search hits as rows ready to show. Adding a hit copies the match and a little text around
 * it into large shared blocks, and a small entry records where the parts lie. An entry names its
 * heading and its block by index, so copyOf and append renumber entries on their way into another
 * list. Reading a row turns the parts back into strings of their own. The topic and length of the
 * last added hit's heading decide whether the next hit can share that heading.
 */
#include "search/HitList.h"

#include <algorithm>

namespace search {
namespace {

constexpr QChar Ellipsis(0x2026);
constexpr qsizetype BlockUnits = qsizetype(1) << 16;

QStringView viewOf(std::u16string_view text)
{
    return QStringView(text.data(), static_cast<qsizetype>(text.size()));
}

// A cut never falls between the two halves of a surrogate pair.
qsizetype cutBackward(QStringView text, qsizetype at)
{
    // With a pair at units 5 and 6, a cut at 6 moves to 5 here and to 7 in cutForward. The ends of
    // the text need no check, and text[at] would be out of range at its size.
    return at > 0 && at < text.size() && text[at].isLowSurrogate() && text[at - 1].isHighSurrogate() ? at - 1 : at;
}

qsizetype cutForward(QStringView text, qsizetype at)
{
    return at > 0 && at < text.size() && text[at].isLowSurrogate() && text[at - 1].isHighSurrogate() ? at + 1 : at;
}

} // namespace

QString oneLine(QStringView text)
{
    QString shown = text.toString();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar character = shown[i];
        // Tabs and line breaks become one space each, so the length stays the same.
        if (character.unicode() < 0x20)
            shown[i] = u' ';
        else if (character.isHighSurrogate() && i + 1 < shown.size() && shown[i + 1].isLowSurrogate())
            ++i;
        else if (character.isSurrogate())
            shown[i] = QChar::ReplacementCharacter;
    }
    return shown;
}

void HitList::startHeading(std::u16string_view heading)
{
    const QStringView text = viewOf(heading);
    // A heading of exactly LongestHeading units stays whole; the ellipsis of a longer one comes on
    // top of that limit.
    const qsizetype end = cutBackward(text, std::min(text.size(), LongestHeading));
    QString shown = oneLine(text.first(end));
    if (end < text.size())
        shown.append(Ellipsis);
    m_headings.push_back(std::move(shown));
}

std::u16string& HitList::blockFor(qsizetype length)
{
    // Only the last block is ever filled. Reserving its full size up front means rows added to it
    // do not make it reallocate.
    if (m_blocks.empty() || static_cast<qsizetype>(m_blocks.back().size()) + length > BlockUnits) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(static_cast<size_t>(BlockUnits));
    }
    return m_blocks.back();
}

QString HitRow::text() const
{
    const QString stretch = before + matched + after;
    return heading.isEmpty() ? stretch : heading + QStringLiteral(": ") + stretch;
}

// As oneLine, appended to a row's block without a string of its own: a search adds millions of rows.
static void appendShown(std::u16string& block, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar character = text[i];
        if (character.unicode() < 0x20) {
            block.push_back(u' ');
        } else if (character.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            block.push_back(character.unicode());
            block.push_back(text[++i].unicode());
        } else {
            block.push_back(character.isSurrogate() ? char16_t(QChar::ReplacementCharacter) : character.unicode());
        }
    }
}

void HitList::add(const Hit& hit, std::u16string_view line, std::u16string_view heading)
{
    add(hit, line, 0, false, heading);
}

void HitList::add(
    const Hit& hit, std::u16string_view line, qsizetype textStart, bool goesOn, std::u16string_view heading)
{
    // Comparing topic and length spares a text comparison for every hit. The check for an empty
    // list must stay: the entry below takes the index of the last heading.
    if (m_headings.empty() || hit.topic != m_headingTopic || heading.size() != m_headingLength) {
        startHeading(heading);
        m_headingTopic = hit.topic;
        m_headingLength = heading.size();
    }
    const QStringView text = viewOf(line);
    // Spans count from the start of the line, text from textStart: a hit at 1010 in text that
    // starts at 1000 is at 10 here.
    const qsizetype hitStart = hit.span.start - textStart;
    const qsizetype hitEnd = hitStart + hit.span.length;
    const qsizetype beforeStart = cutForward(text, std::max<qsizetype>(0, hitStart - Before));
    const qsizetype matchEnd = cutBackward(text, std::min(hitEnd, hitStart + LongestMatch));
    const qsizetype afterEnd = cutBackward(text, std::min(text.size(), hitEnd + After));
    // Text that starts at 1000 gets an ellipsis even when beforeStart is 0, because the line has
    // characters before it.
    const bool cutBefore = textStart + beforeStart > 0;
    const bool cutMatch = matchEnd < hitEnd;
    const bool cutAfter = afterEnd < text.size() || goesOn;

    // Exact, since appendShown writes one unit for each unit it reads and each cut adds one
    // ellipsis. The block has to be chosen before offset is taken, as blockFor may open a new one.
    const qsizetype length
        = cutBefore + (hitStart - beforeStart) + (matchEnd - hitStart) + cutMatch + (afterEnd - hitEnd) + cutAfter;
    std::u16string& block = blockFor(length);
    const size_t offset = block.size();
    if (cutBefore)
        block.push_back(Ellipsis.unicode());
    appendShown(block, text.sliced(beforeStart, hitStart - beforeStart));
    const size_t beforeLength = block.size() - offset;
    appendShown(block, text.sliced(hitStart, matchEnd - hitStart));
    if (cutMatch)
        block.push_back(Ellipsis.unicode());
    const size_t matchLength = block.size() - offset - beforeLength;
    // Starts at hitEnd, not matchEnd, so the left-out rest of a long match does not show up as
    // text after it.
    appendShown(block, text.sliced(hitEnd, afterEnd - hitEnd));
    if (cutAfter)
        block.push_back(Ellipsis.unicode());
    const size_t afterLength = block.size() - offset - beforeLength - matchLength;
    // Each length includes its ellipsis and is kept in 8 bits, so Before, LongestMatch and After
    // must each stay below 255.
    m_entries.push_back(
        {hit, static_cast<std::uint32_t>(m_headings.size() - 1), static_cast<std::uint32_t>(m_blocks.size() - 1),
            static_cast<std::uint32_t>(offset), static_cast<std::uint8_t>(beforeLength),
            static_cast<std::uint8_t>(matchLength), static_cast<std::uint8_t>(afterLength)});
}

HitList HitList::copyOf(qsizetype first, qsizetype last) const
{
    HitList copy;
    for (qsizetype index = first; index < last; ++index) {
        const Entry& entry = m_entries[static_cast<size_t>(index)];
        // Neighbouring entries that share a heading share it in the copy too: headings 4, 4, 5
        // become 0, 0, 1.
        if (index == first || entry.heading != m_entries[static_cast<size_t>(index - 1)].heading)
            copy.m_headings.push_back(m_headings[entry.heading]);
        const qsizetype length = entry.beforeLength + entry.matchLength + entry.afterLength;
        const QStringView text = stretch(entry, 0, length);
        std::u16string& block = copy.blockFor(length);
        Entry copied = entry;
        copied.heading = static_cast<std::uint32_t>(copy.m_headings.size() - 1);
        copied.block = static_cast<std::uint32_t>(copy.m_blocks.size() - 1);
        copied.offset = static_cast<std::uint32_t>(block.size());
        block.append(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(length));
        copy.m_entries.push_back(copied);
    }
    return copy; // the next hit added starts a heading of its own
}

void HitList::append(HitList&& later)
{
    // Both bases are read before anything is moved in. With 3 headings and 2 blocks here, a later
    // entry with heading 0 and block 1 gets heading 3 and block 3; its offset stays valid because
    // blocks move whole.
    const auto headingBase = static_cast<std::uint32_t>(m_headings.size());
    const auto blockBase = static_cast<std::uint32_t>(m_blocks.size());
    for (Entry& entry : later.m_entries) {
        entry.heading += headingBase;
        entry.block += blockBase;
        m_entries.push_back(entry);
    }
    std::move(later.m_headings.begin(), later.m_headings.end(), std::back_inserter(m_headings));
    std::move(later.m_blocks.begin(), later.m_blocks.end(), std::back_inserter(m_blocks));
    // The last heading is now the later list's, so the next hit must be compared with that one.
    m_headingTopic = later.m_headingTopic;
    m_headingLength = later.m_headingLength;
    later.clear();
}

void HitList::clear()
{
    m_entries.clear();
    m_headings.clear();
    m_blocks.clear();
    m_headingTopic = -2;
    m_headingLength = 0;
}

QStringView HitList::stretch(const Entry& entry, qsizetype start, qsizetype length) const
{
    const std::u16string& block = m_blocks[entry.block];
    // The view points into the block, so it must be used before the list changes; row copies it
    // into strings.
    return QStringView(block.data() + entry.offset + start, length);
}

HitRow HitList::row(qsizetype index) const
{
    const Entry& entry = m_entries[static_cast<size_t>(index)];
    return {m_headings[entry.heading], stretch(entry, 0, entry.beforeLength).toString(),
        stretch(entry, entry.beforeLength, entry.matchLength).toString(),
        stretch(entry, entry.beforeLength + entry.matchLength, entry.afterLength).toString()};
}

} // namespace search
