/*
 * Cuts bytes into views of the caller's buffer, which must outlive them, shrinking the unread rest
 * with each line.
 */
#include "helpfile/LineSplitter.h"

#include <cstring>

namespace helpfile {

bool LineSplitter::next(std::string_view& line)
{
    if (m_rest.empty())
        return false;
    const void* found = std::memchr(m_rest.data(), '\r', m_rest.size());
    if (!found) {
        line = m_rest;
        m_rest = {};
        return true;
    }
    const size_t end = static_cast<const char*>(found) - m_rest.data();
    line = m_rest.substr(0, end);
    // The bound check covers a CR as the last byte; "a\r\nb" gives "a" and drops three bytes,
    // leaving "b".
    const bool crLf = end + 1 < m_rest.size() && m_rest[end + 1] == '\n';
    m_rest.remove_prefix(end + (crLf ? 2 : 1));
    return true;
}

std::vector<std::string_view> LineSplitter::split(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    LineSplitter splitter(bytes);
    std::string_view line;
    while (splitter.next(line))
        lines.push_back(line);
    return lines;
}

} // namespace helpfile
