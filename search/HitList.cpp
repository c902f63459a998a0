/*
 * Packs each hit into a fixed-size entry plus a few bytes of shown text, and rebuilds the hit or
 * its row from them when asked. Adding a hit cuts its line into three parts, narrows each to one
 * byte a character where possible, and appends the bytes to the newest block; reading a row walks
 * the same layout back. Entries, blocks and headings are tied together by position alone: an entry
 * holds a heading index and a byte offset, and a block holds the index of its first entry. So
 * bytes and entry must be added as a pair, and joining two lists means shifting those indexes.
 */
#include "search/HitList.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

namespace search {
namespace {

constexpr QChar Ellipsis(0x2026);
constexpr qsizetype BlockBytes = qsizetype(1) << 17;
// No stretch is longer than 12 + 24 + 16 = 52 characters, or 104 bytes when all are wide, so even
// the first allocation holds any single hit.
constexpr size_t FirstBlockBytes = 128;

QStringView viewOf(std::u16string_view text)
{
    return QStringView(text.data(), static_cast<qsizetype>(text.size()));
}

// A cut never falls between the two halves of a surrogate pair.
qsizetype cutBackward(QStringView text, qsizetype at)
{
    return at > 0 && at < text.size() && text[at].isLowSurrogate() && text[at - 1].isHighSurrogate() ? at - 1 : at;
}

// Used for the left edge of a stretch: stepping forward drops the split pair, where stepping back
// would show one character more than the limit.
qsizetype cutForward(QStringView text, qsizetype at)
{
    return at > 0 && at < text.size() && text[at].isLowSurrogate() && text[at - 1].isHighSurrogate() ? at + 1 : at;
}

} // namespace

// Each unit is replaced by exactly one unit, so the length and all positions stay as they were.
QString oneLine(QStringView text)
{
    QString shown = text.toString();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar character = shown[i];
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
    // A heading of exactly 16 units is kept whole and gets no ellipsis; one of 17 is cut to 16, or
    // to 15 if the cut would split a pair.
    const qsizetype end = cutBackward(text, std::min(text.size(), LongestHeading));
    QString shown = oneLine(text.first(end));
    if (end < text.size())
        shown.append(Ellipsis);
    m_headings.push_back(std::move(shown));
}

QString HitRow::text() const
{
    const QString stretch = before + matched + after;
    return heading.isEmpty() ? stretch : heading + QStringLiteral(": ") + stretch;
}

// As oneLine, into a part of a row without a string of its own: a search adds millions of rows.
static void appendShown(QVarLengthArray<char16_t, 64>& part, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar character = text[i];
        if (character.unicode() < 0x20) {
            part.push_back(u' ');
        } else if (character.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            part.push_back(character.unicode());
            part.push_back(text[++i].unicode());
        } else {
            part.push_back(character.isSurrogate() ? char16_t(QChar::ReplacementCharacter) : character.unicode());
        }
    }
}

// An empty part counts as one byte wide. The limit matches the Latin-1 decoding in part().
static bool fitsOneByte(const QVarLengthArray<char16_t, 64>& part)
{
    return std::all_of(part.begin(), part.end(), [](char16_t unit) { return unit < 0x100; });
}

// A block grows as its stretches come, a batch of a few hits costing a few bytes, and holds at most
// BlockBytes: it never grows past that, so its capacity is never much more than it holds.
std::string& HitList::blockFor(qsizetype bytes)
{
    // A new block records size() as its first entry, so the caller must push exactly one entry
    // after writing the bytes, and must not push it before calling this.
    if (m_blocks.empty() || static_cast<qsizetype>(m_blocks.back().bytes.size()) + bytes > BlockBytes)
        m_blocks.push_back({{}, size()});
    std::string& block = m_blocks.back().bytes;
    const size_t needed = block.size() + static_cast<size_t>(bytes);
    if (needed > block.capacity()) {
        // Powers of two, each at least twice the last: the string takes them as they are.
        size_t grown = std::max(FirstBlockBytes, block.capacity());
        while (grown < needed)
            grown *= 2;
        block.reserve(std::min(static_cast<size_t>(BlockBytes), grown));
    }
    return block;
}

const HitList::Block& HitList::blockOf(qsizetype index) const
{
    // Finds the first block that starts after index; the one before it holds the entry. With
    // blocks starting at 0 and 1000, index 999 gives the first and 1000 the second. The index must
    // be that of an existing entry.
    const auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), index,
        [](qsizetype entry, const Block& block) { return entry < block.firstEntry; });
    return *(after - 1);
}

void HitList::add(const Hit& hit, std::u16string_view line, std::u16string_view heading)
{
    add(hit, line, 0, false, heading);
}

void HitList::add(
    const Hit& hit, std::u16string_view line, qsizetype textStart, bool goesOn, std::u16string_view heading)
{
    // The length compared is that of the uncut heading. Outside topics the topic stays -1, so only
    // the change from an empty heading to the title tells the two apart.
    if (m_headings.empty() || hit.topic != m_headingTopic || heading.size() != m_headingLength) {
        startHeading(heading);
        m_headingTopic = hit.topic;
        m_headingLength = heading.size();
    }
    const QStringView text = viewOf(line);
    // Spans count from the start of the line, text from textStart: a hit at 110 in a slice
    // starting at 100 lies at 10 here. The slice must contain the whole hit, or the cuts below run
    // out of range.
    const qsizetype hitStart = hit.span.start - textStart;
    const qsizetype hitEnd = hitStart + hit.span.length;
    const qsizetype beforeStart = cutForward(text, std::max<qsizetype>(0, hitStart - Before));
    const qsizetype matchEnd = cutBackward(text, std::min(hitEnd, hitStart + LongestMatch));
    // Counted from the end of the hit, not from where its display was cut: a hit of 40 characters
    // at 50 shows 50 to 74, then continues with the text from 90.
    const qsizetype afterEnd = cutBackward(text, std::min(text.size(), hitEnd + After));

    QVarLengthArray<char16_t, 64> parts[Parts];
    appendShown(parts[BeforePart], text.sliced(beforeStart, hitStart - beforeStart));
    appendShown(parts[MatchPart], text.sliced(hitStart, matchEnd - hitStart));
    appendShown(parts[AfterPart], text.sliced(hitEnd, afterEnd - hitEnd));
    const bool cut[Parts] = {textStart + beforeStart > 0, matchEnd < hitEnd, afterEnd < text.size() || goesOn};

    static_assert(sizeof(Entry) <= 32, "a hit takes 32 bytes besides its stretch");
    // The offset stays 0 until the parts are measured, because their byte count decides which
    // block takes them.
    Entry entry{hit.span.start, hit.topic, hit.line, static_cast<std::uint32_t>(hit.span.length),
        static_cast<std::uint32_t>(m_headings.size() - 1), 0, static_cast<std::uint8_t>(hit.place), 0, 0, {}};
    qsizetype bytes = 0;
    for (int which = 0; which < Parts; ++which) {
        const bool wide = !fitsOneByte(parts[which]);
        entry.wideParts |= wide << which;
        entry.cutParts |= cut[which] << which;
        entry.lengths[which] = static_cast<std::uint8_t>(parts[which].size());
        bytes += parts[which].size() * (wide ? 2 : 1);
    }
    std::string& block = blockFor(bytes);
    // Read after blockFor, which may have begun a new block, and before the bytes are appended.
    entry.offset = static_cast<std::uint32_t>(block.size());
    for (int which = 0; which < Parts; ++which) {
        if (entry.wideParts & (1 << which)) {
            block.append(reinterpret_cast<const char*>(parts[which].data()),
                static_cast<size_t>(parts[which].size()) * sizeof(char16_t));
        } else {
            for (const char16_t unit : parts[which])
                block.push_back(static_cast<char>(unit));
        }
    }
    m_entries.push_back(entry);
}

Hit HitList::hit(qsizetype index) const
{
    const Entry& entry = m_entries[static_cast<size_t>(index)];
    return {static_cast<helpfile::LinePlace>(entry.place), entry.topic, entry.line,
        {entry.spanStart, static_cast<qsizetype>(entry.spanLength)}};
}

// The stretch's bytes, and its entry, go to the end of into, which keeps the heading they belong to.
void HitList::copyStretch(const Entry& entry, qsizetype index, HitList& into) const
{
    // The packed bytes are copied as they are, without decoding; only the heading index and the
    // offset differ in the new list. The heading must already be the last one in into.
    qsizetype bytes = 0;
    for (int which = 0; which < Parts; ++which)
        bytes += entry.lengths[which] * ((entry.wideParts & (1 << which)) ? 2 : 1);
    const std::string& from = blockOf(index).bytes;
    std::string& block = into.blockFor(bytes);
    Entry copied = entry;
    copied.heading = static_cast<std::uint32_t>(into.m_headings.size() - 1);
    copied.offset = static_cast<std::uint32_t>(block.size());
    block.append(from, entry.offset, static_cast<size_t>(bytes));
    into.m_entries.push_back(copied);
}

HitList HitList::copyOf(qsizetype first, qsizetype last) const
{
    HitList copy;
    for (qsizetype index = first; index < last; ++index) {
        const Entry& entry = m_entries[static_cast<size_t>(index)];
        // Neighbouring entries with the same heading index share one copy, so only headings used
        // in the range are taken. An empty range gives an empty list.
        if (index == first || entry.heading != m_entries[static_cast<size_t>(index - 1)].heading)
            copy.m_headings.push_back(m_headings[entry.heading]);
        copyStretch(entry, index, copy);
    }
    return copy; // the next hit added starts a heading of its own
}

void HitList::append(HitList&& later)
{
    // Both bases are taken before anything moves. Appending to a list of 3 headings and 100 hits
    // turns heading 0 into 3 and first entry 0 into 100; offsets count within a block and stay
    // valid.
    const auto headingBase = static_cast<std::uint32_t>(m_headings.size());
    const qsizetype entryBase = size();
    for (Entry& entry : later.m_entries) {
        entry.heading += headingBase;
        m_entries.push_back(entry);
    }
    for (Block& block : later.m_blocks) {
        block.firstEntry += entryBase;
        m_blocks.push_back(std::move(block));
    }
    std::move(later.m_headings.begin(), later.m_headings.end(), std::back_inserter(m_headings));
    // The last heading is now the one from later, so a further hit in that topic can reuse it.
    m_headingTopic = later.m_headingTopic;
    m_headingLength = later.m_headingLength;
    // The entries were copied and the rest moved from, so this brings later back to a consistent
    // empty list.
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

QString HitList::part(const Entry& entry, qsizetype index, Part which) const
{
    // Parts lie back to back in the order before, match, after: with 12 narrow and 5 wide
    // characters ahead of it, the last part starts 12 + 10 = 22 bytes past the offset.
    size_t at = entry.offset;
    for (int before = 0; before < which; ++before)
        at += entry.lengths[before] * ((entry.wideParts & (1 << before)) ? 2u : 1u);
    const char* bytes = blockOf(index).bytes.data() + at;
    const qsizetype length = entry.lengths[which];
    QString text;
    if (!(entry.wideParts & (1 << which))) {
        text = QString::fromLatin1(bytes, length);
    } else {
        text.resize(length);
        // Copied bytewise, since a wide part may start at an odd address after a narrow one.
        std::memcpy(text.data(), bytes, static_cast<size_t>(length) * sizeof(char16_t));
    }
    // The ellipsis stands on the side of the hit where the line goes on.
    if (entry.cutParts & (1 << which))
        text.insert(which == BeforePart ? 0 : text.size(), Ellipsis);
    return text;
}

HitRow HitList::row(qsizetype index) const
{
    const Entry& entry = m_entries[static_cast<size_t>(index)];
    return {m_headings[entry.heading], part(entry, index, BeforePart), part(entry, index, MatchPart),
        part(entry, index, AfterPart)};
}

} // namespace search
