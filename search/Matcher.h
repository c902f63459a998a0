#pragma once

#include "search/FoldedText.h"

#include <QString>

#include <vector>

namespace search {

// A query as the search compares it, and where it occurs in a line. Both sides are folded (see
// fold); a hit is reported as the span of the original line that its folded characters came from.
class Matcher {
public:
    Matcher(QStringView query, KanaMatching kana);

    // True for a query that folds to nothing but blanks: it matches nowhere.
    bool foldsToNothing() const { return m_query.isEmpty(); }

    // Sets hits to every occurrence in line, in order and not overlapping, as spans of line;
    // returns whether there was any.
    bool findAll(QStringView line, std::vector<Span>& hits) const;

    // The number of occurrences in line, without finding their original characters.
    qsizetype countIn(QStringView line) const;

private:
    // The line folded; false when the query cannot be in it.
    bool foldLine(QStringView line) const;

    QString m_query;
    mutable QString m_folded; // reused from line to line: a search folds millions of lines
    KanaMatching m_kana;
};

} // namespace search
