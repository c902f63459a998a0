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

bool Matcher::foldLine(QStringView line, std::stop_token stop) const
{
    if (line.size() < m_query.size() / MaximumFoldGrowth)
        return false;
    if (line.size() <= SliceUnits) {
        m_folded = fold(line, m_kana);
    } else {
        m_folded.clear();
        for (qsizetype start = 0; start < line.size() && !stop.stop_requested();) {
            const qsizetype end = sliceEnd(line, std::min(line.size(), start + SliceUnits));
            m_folded.append(fold(line.sliced(start, end - start), m_kana));
            start = end;
        }
        if (stop.stop_requested())
            return false;
    }
    return m_folded.contains(m_query);
}

// Most lines do not hold the query at all, and most of the rest fold to themselves; only a line
// with a hit that folding changed pays for the way back to its original characters.
bool Matcher::findAll(QStringView line, std::vector<Span>& hits, std::stop_token stop) const
{
    hits.clear();
    if (m_query.isEmpty() || !foldLine(line, stop))
        return false;
    const QString& folded = m_folded;
    if (folded == line) {
        for (qsizetype at = folded.indexOf(m_query); at >= 0; at = folded.indexOf(m_query, at + m_query.size()))
            hits.push_back({at, m_query.size()});
        return true;
    }
    const FoldedText mapped(line, m_kana, stop);
    if (stop.stop_requested())
        return false;
    const QString& text = mapped.text();
    qsizetype taken = 0; // the original characters already in a hit
    for (qsizetype at = text.indexOf(m_query); at >= 0; at = text.indexOf(m_query, at + m_query.size())) {
        const Span span = mapped.originalSpan(at, m_query.size());
        if (span.start < taken)
            continue; // the same character again: Ⅲ holds i three times, and is one hit
        hits.push_back(span);
        taken = span.start + span.length;
    }
    return !hits.empty();
}

} // namespace search
