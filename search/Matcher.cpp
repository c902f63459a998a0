#include "search/Matcher.h"

#include "search/FoldTable.h"

namespace search {
namespace {

// No character folds to more than this many (U+FDFA folds to 18): a shorter line cannot hold the query.
constexpr qsizetype MaximumFoldGrowth = 18;
// A line longer than this is folded a slice at a time, with a look at the stop request between.
constexpr qsizetype SliceUnits = qsizetype(1) << 15;

// Where a slice may end near at: before a plain character, which joins nothing before it (it is
// no mark, and its folding holds none), so the two sides fold alike apart or together.
qsizetype sliceEnd(QStringView line, qsizetype at)
{
    const FoldTable& table = FoldTable::instance();
    for (; at < line.size(); ++at) {
        if (table.isPlain(line[at].unicode()))
            return at;
    }
    return line.size();
}

} // namespace

Matcher::Matcher(QStringView query, KanaMatching kana)
    : m_query(fold(query, kana).trimmed())
    , m_kana(kana)
{
}

// A long line is searched a slice at a time, each slice with a margin after it for a hit that
// starts in the slice and ends beyond it, so neither the line's folding nor its way back is ever
// held whole, and a stop request is seen between slices. A slice's search starts after the last
// hit, so hits never overlap.
bool Matcher::findAll(QStringView line, std::vector<Span>& hits, std::stop_token stop) const
{
    hits.clear();
    if (m_query.isEmpty() || line.size() < m_query.size() / MaximumFoldGrowth)
        return false;
    const qsizetype margin = 4 * m_query.size() + 16;
    qsizetype taken = 0;
    for (qsizetype start = 0; start < line.size() && !stop.stop_requested();) {
        const qsizetype end
            = line.size() <= SliceUnits ? line.size() : sliceEnd(line, std::min(line.size(), start + SliceUnits));
        const qsizetype from = std::max(start, taken);
        const qsizetype windowEnd = end == line.size() ? end : sliceEnd(line, std::min(line.size(), end + margin));
        if (from < end) {
            findIn(line.sliced(from, windowEnd - from), from, end, hits, stop);
            if (!hits.empty())
                taken = hits.back().start + hits.back().length;
        }
        start = end;
    }
    if (stop.stop_requested())
        hits.clear();
    return !hits.empty();
}

// Most lines do not hold the query at all, and most of the rest fold to themselves. A line of plain
// characters (see FoldTable) finds its way back by counting each character's folding; only a line
// with other characters pays for a full map back to its original characters.
void Matcher::findIn(
    QStringView window, qsizetype offset, qsizetype limit, std::vector<Span>& hits, std::stop_token stop) const
{
    const bool plain = foldPlain(window, m_folded);
    if (!plain)
        m_folded = fold(window, m_kana);
    else if (m_kana == KanaMatching::Alike)
        katakanaForHiragana(m_folded);
    if (!m_folded.contains(m_query))
        return;
    if (m_folded == window) {
        for (qsizetype at = m_folded.indexOf(m_query); at >= 0 && offset + at < limit;
             at = m_folded.indexOf(m_query, at + m_query.size()))
            hits.push_back({offset + at, m_query.size()});
        return;
    }
    if (plain) {
        findInPlain(window, offset, limit, hits);
        return;
    }
    const FoldedText mapped(window, m_kana, stop);
    if (stop.stop_requested())
        return;
    const QString& text = mapped.text();
    qsizetype taken = 0; // the original characters already in a hit
    for (qsizetype at = text.indexOf(m_query); at >= 0; at = text.indexOf(m_query, at + m_query.size())) {
        const Span span = mapped.originalSpan(at, m_query.size());
        if (span.start < taken)
            continue; // the same character again: Ⅲ holds i three times, and is one hit
        if (offset + span.start >= limit)
            break;
        hits.push_back({offset + span.start, span.length});
        taken = span.start + span.length;
    }
}

// Each original character of window folds on its own to m_folded's next units: walking both in
// step maps a hit's first and last folded units back to the characters they came from.
void Matcher::findInPlain(QStringView window, qsizetype offset, qsizetype limit, std::vector<Span>& hits) const
{
    const FoldTable& table = FoldTable::instance();
    qsizetype original = 0; // the character whose folding starts at folded
    qsizetype folded = 0;
    const auto characterHolding = [&](qsizetype unit) {
        while (folded + table.foldOf(window[original].unicode()).size() <= unit) {
            folded += table.foldOf(window[original].unicode()).size();
            ++original;
        }
        return original;
    };
    qsizetype taken = 0;
    for (qsizetype at = m_folded.indexOf(m_query); at >= 0; at = m_folded.indexOf(m_query, at + m_query.size())) {
        const qsizetype first = characterHolding(at);
        const qsizetype last = characterHolding(at + m_query.size() - 1);
        if (first < taken)
            continue; // the same character again: Ⅲ holds i three times, and is one hit
        if (offset + first >= limit)
            break;
        hits.push_back({offset + first, last + 1 - first});
        taken = last + 1;
    }
}

} // namespace search
