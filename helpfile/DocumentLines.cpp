#include "helpfile/DocumentLines.h"

#include "helpfile/Cp932Codec.h"
#include "helpfile/HelpFileReader.h"
#include "helpfile/LineKind.h"
#include "helpfile/LineSplitter.h"

#include <optional>
#include <string>

namespace helpfile {
namespace {

constexpr char kFileName[] = "help.txt";

// The contents list holds entries 0 to 32766; a topic behind them cannot be opened.
constexpr int kLastEntryIndex = 32766;

// Walks the lines as the passes see them: the first heading is the title, each later one opens
// the topic of the next list entry, and a topic's shown lines are counted without its directives.
class LineWalk {
public:
    explicit LineWalk(const std::function<bool(const DocumentLine&)>& visit)
        : m_visit(visit)
    {
    }

    // False once the visitor stops or no further line can be shown.
    bool take(std::string_view raw)
    {
        const int fileLine = m_fileLine++;
        const LineKind kind = lineKindOf(Cp932Codec::decodeFirst(raw));
        if (kind == LineKind::Directive)
            return true;
        m_text.clear();
        Cp932Codec::decodeAppend(raw, m_text);
        if (kind == LineKind::Heading)
            return takeHeading(fileLine);
        if (m_topic < 0)
            return m_visit({LinePlace::Text, -1, fileLine, m_text, m_heading});
        return m_visit({LinePlace::Text, m_topic, m_topicLine++, m_text, m_heading});
    }

private:
    // The heading's text is moved, not copied: in a file whose lines end in LF alone the title is
    // the whole file, and a copy would cost the file's size twice over.
    bool takeHeading(int fileLine)
    {
        m_heading.swap(m_text);
        if (!m_titleSeen) {
            m_titleSeen = true;
            return m_visit({LinePlace::Title, -1, fileLine, m_heading, m_heading});
        }
        if (++m_topic > kLastEntryIndex)
            return false;
        m_topicLine = 0;
        return m_visit({LinePlace::Heading, m_topic, 0, m_heading, m_heading});
    }

    const std::function<bool(const DocumentLine&)>& m_visit;
    std::u16string m_text;
    std::u16string m_heading;
    bool m_titleSeen = false;
    int m_topic = -1;
    int m_topicLine = 0;
    int m_fileLine = 0;
};

} // namespace

DocumentLinesStatus readDocumentLines(
    const std::filesystem::path& directory, const std::function<bool(const DocumentLine&)>& visit)
{
    const std::filesystem::path file = directory / kFileName;
    if (!isOrdinaryFile(file))
        return DocumentLinesStatus::Missing;
    const std::optional<fs::File> opened = fs::File::open(file);
    if (!opened)
        return DocumentLinesStatus::Unreadable;
    // Read as the passes read, a piece of whole lines at a time, so nothing of the file is kept. A
    // file that changes meanwhile is not read again: its lines have already been given.
    LineWalk walk(visit);
    const PieceRead result = readLinePieces(*opened, [&walk](std::string_view lines) {
        LineSplitter splitter(lines);
        std::string_view raw;
        while (splitter.next(raw)) {
            if (!walk.take(raw))
                return false;
        }
        return true;
    });
    return result == PieceRead::Unreadable ? DocumentLinesStatus::Unreadable : DocumentLinesStatus::Read;
}

} // namespace helpfile
