#include "search/Matcher.h"

namespace search {

Matcher::Matcher(QStringView query, KanaMatching kana)
    : m_query(fold(query, kana).trimmed())
    , m_kana(kana)
{
}

// Most lines do not hold the query at all, and most of the rest fold to themselves; only a line
// with a hit that folding changed pays for the way back to its original characters.
bool Matcher::findAll(QStringView line, std::vector<Span>& hits) const
{
    hits.clear();
    if (m_query.isEmpty())
        return false;
    const QString folded = fold(line, m_kana);
    qsizetype at = folded.indexOf(m_query);
    if (at < 0)
        return false;
    if (folded == line) {
        for (; at >= 0; at = folded.indexOf(m_query, at + m_query.size()))
            hits.push_back({at, m_query.size()});
        return true;
    }
    const FoldedText mapped(line, m_kana);
    const QString& text = mapped.text();
    for (at = text.indexOf(m_query); at >= 0; at = text.indexOf(m_query, at + m_query.size()))
        hits.push_back(mapped.originalSpan(at, m_query.size()));
    return !hits.empty();
}

} // namespace search
