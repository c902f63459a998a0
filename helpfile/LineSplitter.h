#pragma once

#include <string_view>
#include <vector>

namespace helpfile {

// Walks the raw bytes of help.txt line by line. CR LF and a lone CR end a line; a lone LF stays
// inside its line. A line end at the very end does not open a further line, so 0 bytes hold no
// line and a lone CR LF holds one empty line. Works on bytes because CR and LF are never part of
// a double-byte character in code page 932.
class LineSplitter {
public:
    explicit LineSplitter(std::string_view bytes) : m_rest(bytes) {}

    // Sets line to the next line without its line end; false when no line is left.
    bool next(std::string_view& line);

    // Returns every line of bytes, in order, without line ends.
    static std::vector<std::string_view> split(std::string_view bytes);

private:
    std::string_view m_rest;
};

} // namespace helpfile
