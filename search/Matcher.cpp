#include "search/Matcher.h"

namespace search {

// No character folds to more than this many (U+FDFA folds to 18): a shorter line cannot hold the query.
constexpr qsizetype MaximumFoldGrowth = 18;

Matcher::Matcher(QStringView query, KanaMatching kana)
    : m_query(fold(query, kana).trimmed())
    , m_kana(kana)
{
}

bool Matcher::foldLine(QStringView line) const
{
    if (line.size() < m_query.size() / MaximumFoldGrowth)
        return false;
    if (foldPlain(line, m_folded)) {
        if (m_kana == KanaMatching::Alike)
            katakanaForHiragana(m_folded);
    } else {
        m_folded = fold(line, m_kana);
    }
    return m_folded.contains(m_query);
}

// Most lines do not hold the query at all, and most of the rest fold to themselves; only a line
// with a hit that folding changed pays for the way back to its original characters.
bool Matcher::findAll(QStringView line, std::vector<Span>& hits) const
{
    hits.clear();
    if (m_query.isEmpty())
        return false;
    if (!foldLine(line))
        return false;
    const QString& folded = m_folded;
    qsizetype at = folded.indexOf(m_query);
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

qsizetype Matcher::countIn(QStringView line) const
{
    if (m_query.isEmpty())
        return 0;
    if (!foldLine(line))
        return 0;
    const QString& folded = m_folded;
    qsizetype count = 0;
    for (qsizetype at = folded.indexOf(m_query); at >= 0; at = folded.indexOf(m_query, at + m_query.size()))
        ++count;
    return count;
}

} // namespace search
