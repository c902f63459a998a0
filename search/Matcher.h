#pragma once

#include "search/FoldedText.h"

#include <QString>

#include <stop_token>
#include <vector>

namespace search {

// A query as the search compares it, and where it occurs in a line. Both sides are folded (see
// fold); a hit is reported as the span of the original line that its folded characters came from.
class Matcher {
public:
    Matcher(QStringView query, KanaMatching kana);

    // True for a query that folds to nothing but blanks: it matches nowhere.
    bool foldsToNothing() const { return m_query.isEmpty(); }
    // The folded query's length: no hit spans more than a few times as many characters.
    qsizetype foldedLength() const { return m_query.size(); }

    // Sets hits to every occurrence in line, in order and not overlapping, as spans of line;
    // returns whether there was any. A character that folds to several (Ⅲ to iii) gives at most
    // one hit. A long line is worked through in slices, so a stop request ends the work within
    // milliseconds; what a stopped call leaves in hits is unspecified.
    bool findAll(QStringView line, std::vector<Span>& hits, std::stop_token stop = {}) const;

private:
    // Appends the hits in window (which starts at offset in its line) that start before limit,
    // as spans of the line.
    void findInPlain(QStringView window, qsizetype offset, qsizetype limit, std::vector<Span>& hits) const;
    void findIn(
        QStringView window, qsizetype offset, qsizetype limit, std::vector<Span>& hits, std::stop_token stop) const;

    QString m_query;
    mutable QString m_folded; // reused from slice to slice: a search folds millions of lines
    KanaMatching m_kana;
};

} // namespace search
