#pragma once

#include "search/FoldedText.h"
#include "search/HitList.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <stop_token>

namespace search {

// How a search ended.
enum class SearchEnd {
    Done, // every readable line was searched
    Stopped, // a stop request ended it early
    Missing, // no help.txt
    Unreadable // help.txt could not be read
};

// What one search found.
struct SearchResult {
    HitList hits; // every hit, in document order
    SearchEnd end = SearchEnd::Done;
};

// Takes hits as a search finds them: in document order, each batch after the ones before it.
using HitBatchTaker = std::function<void(HitList&& batch)>;

// Searches what a reader of <directory>/help.txt can read for query, reading the file afresh and
// never writing it: the title, and each topic's heading and text; a document without topics,
// shown whole, is searched whole. Lines no view shows (notes before the title, lines between the
// title and the first topic, directives) and topics the list cannot open (a heading equal to an
// earlier one) give no hits. Hits go to take in batches, the first ones soon after they are found;
// a stop request ends the search within a few milliseconds, however long its lines.
SearchEnd searchDocument(const std::filesystem::path& directory, QStringView query, KanaMatching kana,
    std::stop_token stop, const HitBatchTaker& take);

// The same search, every hit in one list.
SearchResult searchDocument(
    const std::filesystem::path& directory, QStringView query, KanaMatching kana, std::stop_token stop = {});

} // namespace search
