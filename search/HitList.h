#pragma once

#include "helpfile/DocumentLines.h"
#include "search/FoldedText.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace search {

// One occurrence of the query, where the viewer shows it.
struct Hit {
    helpfile::LinePlace place = helpfile::LinePlace::Text;
    int topic = -1; // the contents entry; -1 outside topics (see helpfile::DocumentLine)
    int line = 0; // the line in the topic's text, or in the whole-text view outside topics
    Span span; // the characters of that line that matched
    friend bool operator==(const Hit&, const Hit&) = default;
};

// What a list row shows of a hit: its heading and a stretch of its line centred on it. Each part
// is already cut to what a row can show; an ellipsis stands for what was cut.
struct HitRow {
    QString heading;
    QString before; // the text left of the hit, "…" first when the line goes on before it
    QString matched; // the hit itself, "…" last when it was longer than a row
    QString after; // the text right of the hit, "…" last when the line goes on after it
    // The row as one plain line, as a screen reader speaks it.
    QString text() const;
};

// Every hit of a search in document order, with what its row shows. A row keeps only its own
// short stretch of text, each part of it in one byte a character where every character fits (as
// Latin-1), else in two; a topic's heading is cut and kept once for all of its hits, so neither a
// long line nor a long heading is ever copied per hit. A hit takes 32 bytes besides its stretch.
// Storage grows in blocks and is never moved, so a list of millions of hits never needs twice its
// size while it grows.
class HitList {
public:
    // At most this many characters stand on each side of a hit, and of a hit itself.
    static constexpr qsizetype Before = 12;
    static constexpr qsizetype After = 16;
    static constexpr qsizetype LongestMatch = 24;
    static constexpr qsizetype LongestHeading = 16;

    // Adds a hit in line (the line's whole text) under heading; the heading is cut and kept once
    // for the hits of one topic (outside topics: once for the notes before the title, once after it).
    void add(const Hit& hit, std::u16string_view line, std::u16string_view heading);
    // The same for a line given in slices: text is the part of the line that starts at its
    // character textStart, and goesOn tells whether the line goes on after it.
    void add(const Hit& hit, std::u16string_view text, qsizetype textStart, bool goesOn, std::u16string_view heading);
    // A list of the hits first to last (not included), copied.
    HitList copyOf(qsizetype first, qsizetype last) const;
    // Moves every hit of later to the end of this list.
    void append(HitList&& later);
    void clear();

    qsizetype size() const { return static_cast<qsizetype>(m_entries.size()); }
    bool empty() const { return m_entries.empty(); }
    Hit hit(qsizetype index) const;
    HitRow row(qsizetype index) const;

private:
    enum Part { BeforePart, MatchPart, AfterPart, Parts };
    struct Entry {
        qint64 spanStart;
        std::int32_t topic;
        std::int32_t line;
        std::uint32_t spanLength;
        std::uint32_t heading; // into m_headings
        std::uint32_t offset; // of the stretch in its block, in bytes
        std::uint8_t place : 2; // a helpfile::LinePlace
        std::uint8_t wideParts : Parts; // a bit for each part kept in two bytes a character
        std::uint8_t cutParts : Parts; // a bit for each part that shows an ellipsis
        std::uint8_t lengths[Parts]; // the parts' characters, without the ellipses
    };
    // Where the stretches are kept; a block's entries follow those of the block before.
    struct Block {
        std::string bytes;
        qsizetype firstEntry = 0;
    };

    QString part(const Entry& entry, qsizetype index, Part which) const;
    void copyStretch(const Entry& entry, qsizetype index, HitList& into) const;
    void startHeading(std::u16string_view heading);
    std::string& blockFor(qsizetype bytes);
    const Block& blockOf(qsizetype index) const;

    std::deque<Entry> m_entries;
    std::vector<QString> m_headings;
    std::deque<Block> m_blocks;
    int m_headingTopic = -2; // the topic of the last heading kept
    size_t m_headingLength = 0; // and its length: outside topics, the title follows an empty heading
};

// Text as one row shows it: control characters (a lone LF kept in a line) as blanks, and a lone
// surrogate (an undecodable byte) as the replacement character.
QString oneLine(QStringView text);

} // namespace search
