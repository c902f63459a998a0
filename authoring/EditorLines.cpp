#include "authoring/EditorLines.h"

#include "authoring/Utf8.h"
#include "helpfile/Cp932Codec.h"

#include <algorithm>

namespace authoring {

bool EditorLineReader::next(EditorLine& line)
{
    if (m_rest.empty())
        return false;
    const std::size_t end = m_rest.find_first_of("\r\n");
    if (end == std::string_view::npos) {
        line = {m_rest, {}};
        m_rest = {};
        return true;
    }
    const bool crLf = m_rest[end] == '\r' && end + 1 < m_rest.size() && m_rest[end + 1] == '\n';
    const std::size_t endLength = crLf ? 2 : 1;
    line = {m_rest.substr(0, end), m_rest.substr(end, endLength)};
    m_rest.remove_prefix(end + endLength);
    return true;
}

EditorPositions::EditorPositions(std::string_view bytes, TextEncoding encoding, ColumnUnit unit)
    : m_bytes(bytes)
    , m_encoding(encoding)
    , m_unit(unit)
{
}

Position EditorPositions::locate(std::size_t byteOffset)
{
    if (m_lineStarts.empty()) {
        EditorLineReader reader(m_bytes);
        EditorLine line;
        m_lineStarts.push_back(0);
        while (reader.next(line))
            m_lineStarts.push_back(static_cast<std::size_t>(line.end.data() - m_bytes.data()) + line.end.size());
    }
    // The start of the line that holds the offset: the last start at or before it.
    const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), byteOffset);
    const std::size_t line = static_cast<std::size_t>(after - m_lineStarts.begin());
    const std::size_t lineStart = m_lineStarts[line - 1];
    return {line, columnOf(lineStart, byteOffset), byteOffset};
}

// Code page 932 stores every character in as many bytes as it is drawn wide (a half-width one in
// one byte, a full-width one in two), so its display column is its byte column.
std::size_t EditorPositions::columnOf(std::size_t lineStart, std::size_t byteOffset) const
{
    if (m_unit == ColumnUnit::Byte || (m_unit == ColumnUnit::Display && m_encoding == TextEncoding::CodePage932))
        return byteOffset - lineStart + 1;
    std::size_t column = 1;
    std::size_t at = lineStart;
    while (at < byteOffset) {
        at += m_encoding == TextEncoding::CodePage932 ? helpfile::Cp932Codec::decodeAt(m_bytes, at).length
                                                      : readUtf8(m_bytes, at).length;
        ++column;
    }
    return column;
}

} // namespace authoring
