#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

namespace helpfile {

// What a line of the document is to a reader.
enum class LinePlace {
    Title, // the first heading line
    Heading, // a topic's heading line
    Text // a text line (directive lines are never given)
};

// One line as the viewer shows it, for a search: where it is shown and its decoded text.
struct DocumentLine {
    LinePlace place;
    // The contents-list entry of the line's topic; -1 for the preamble, the title and the
    // introduction, which only the whole-text view shows.
    int topic;
    // Within a topic: the line's index in the topic's shown text (directive lines left out), 0 for
    // its heading. Outside topics: the line's index in the file, as the whole-text view shows it.
    int line;
    // The line's text; a line longer than a reading's buffer comes in slices, one call each, in order.
    std::u16string_view text;
    // The topic's heading line, its first HeadingKept characters; outside topics the title (empty before it).
    std::u16string_view heading;
    std::size_t offset = 0; // the line's characters before text: 0 for a line's first slice
    bool lineEnds = true; // text reaches the end of the line
};

// The characters of a heading kept for the lines under it.
inline constexpr std::size_t HeadingKept = 256;

// How a reading of the document's lines ended.
enum class DocumentLinesStatus {
    Read, // every line was given, or the visitor stopped the reading
    Missing, // no ordinary help.txt in the directory
    Unreadable // help.txt is there but could not be read
};

// Reads <directory>/help.txt afresh, as a pass does, and gives every line that is not a directive
// to visit, in file order, until visit returns false. Never writes the file; the views given to
// visit live only during the call. Topics that the contents list cannot hold are not given. Only a
// buffer of the file and a slice of a line are held at a time: a file whose lines end in LF alone
// is one line, however large.
DocumentLinesStatus readDocumentLines(
    const std::filesystem::path& directory, const std::function<bool(const DocumentLine&)>& visit);

} // namespace helpfile
