#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace authoring {

// A line as an editor counts lines: CR LF, a lone CR and a lone LF each end one. The author's
// tool places its findings and keeps its line numbers by these lines, so they lead to the place in
// any editor; what the viewer makes of the file is decided on its own lines (helpfile::LineSplitter).
struct EditorLine {
    std::string_view text; // without the line end
    std::string_view end; // "\r\n", "\r", "\n", or empty for a last line without one
};

// Walks bytes by editor lines; a line end at the very end opens no further line.
class EditorLineReader {
public:
    explicit EditorLineReader(std::string_view bytes)
        : m_rest(bytes)
    {
    }

    // Sets line to the next line; false when no line is left.
    bool next(EditorLine& line);

private:
    std::string_view m_rest;
};

// How columns are counted.
enum class ColumnUnit {
    Char, // one per character (a UTF-16 unit, or a code point of a UTF-8 file)
    Byte, // one per byte
    Display // as wide as the character is drawn: code page 932 stores a wide character in two bytes
};

// The encoding that columns are counted in.
enum class TextEncoding { CodePage932, Utf8 };

// A place in the file, counted from 1 as an editor counts; byteOffset counts from 0.
struct Position {
    std::size_t line;
    std::size_t column;
    std::size_t byteOffset;
};

// Finds the editor line and column of byte offsets; the line index is built on the first request.
class EditorPositions {
public:
    EditorPositions(std::string_view bytes, TextEncoding encoding, ColumnUnit unit);

    // Returns the place of a byte offset (at most the file's size).
    Position locate(std::size_t byteOffset);

private:
    std::size_t columnOf(std::size_t lineStart, std::size_t byteOffset) const;

    std::string_view m_bytes;
    TextEncoding m_encoding;
    ColumnUnit m_unit;
    std::vector<std::size_t> m_lineStarts;
};

} // namespace authoring
