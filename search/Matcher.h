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

private:
    QString m_query;
    KanaMatching m_kana;
};

} // namespace search
