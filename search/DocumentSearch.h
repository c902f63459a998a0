#pragma once

#include "helpfile/DocumentLines.h"
#include "search/FoldedText.h"

#include <QString>

#include <filesystem>
#include <stop_token>
#include <vector>

namespace search {

// One occurrence of the query, where the viewer shows it.
struct Hit {
    helpfile::LinePlace place = helpfile::LinePlace::Text;
    int topic = -1; // the contents entry; -1 outside topics (see helpfile::DocumentLine)
    int line = 0;   // the line in the topic's text, or in the whole-text view outside topics
    Span span;      // the characters of that line that matched
    QString heading; // the topic's heading line
    QString excerpt; // the text around the hit, one line, cut with "…"
};

// What one search found.
struct SearchResult {
    qsizetype count = 0;   // every hit in the document
    std::vector<Hit> hits; // the first MaximumListedHits of them, in document order
    bool fileMissing = false;
};

// A list longer than a reader could scan is cut; the count still says how many there are.
inline constexpr size_t MaximumListedHits = 5000;

// Searches every line of <directory>/help.txt that a reader sees (the title, the headings, the text
// lines; never a directive) for query, reading the file afresh and never writing it. A stop request
// ends the search early with what was found so far.
SearchResult searchDocument(
    const std::filesystem::path& directory, QStringView query, KanaMatching kana, std::stop_token stop = {});

// The line around span as a list row shows it: at most a few characters before and after, line
// breaks and tabs as blanks, cut ends marked with "…".
QString excerptAround(QStringView line, Span span);

} // namespace search
