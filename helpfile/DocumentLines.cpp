#include "helpfile/DocumentLines.h"

#include "helpfile/Cp932Codec.h"
#include "helpfile/HelpFileReader.h"
#include "helpfile/LineKind.h"
#include "helpfile/LineSlices.h"

#include <optional>
#include <string>

namespace helpfile {
namespace {

constexpr char kFileName[] = "help.txt";

// The contents list holds entries 0 to 32766; a topic behind them cannot be opened.
constexpr int kLastEntryIndex = 32766;

// Walks the lines as the passes see them: the first heading is the title, each later one opens
// the topic of the next list entry, and a topic's shown lines are counted without its directives.
// What a line is comes from its first character, in its first slice.
class LineWalk {
public:
    explicit LineWalk(const std::function<bool(const DocumentLine&)>& visit)
        : m_visit(visit)
    {
    }

    // False once the visitor stops or no further line can be shown.
    bool take(const LineSlice& slice)
    {
        if (slice.offset == 0 && !startLine(slice.text))
            return false;
        if (m_skipping) {
            m_skipping = !slice.lineEnds;
            return true;
        }
        return m_visit({m_place, m_lineTopic, m_line, slice.text, m_heading, slice.offset, slice.lineEnds});
    }

private:
    bool startLine(std::u16string_view text)
    {
        const int fileLine = m_fileLine++;
        const LineKind kind = lineKindOf(text.empty() ? char16_t(0) : text.front());
        m_skipping = kind == LineKind::Directive;
        if (m_skipping)
            return true;
        if (kind == LineKind::Heading)
            return startHeading(text, fileLine);
        m_place = LinePlace::Text;
        m_lineTopic = m_topic;
        m_line = m_topic < 0 ? fileLine : m_topicLine++;
        return true;
    }

    bool startHeading(std::u16string_view text, int fileLine)
    {
        m_heading.assign(text.substr(0, HeadingKept));
        if (!m_titleSeen) {
            m_titleSeen = true;
            m_place = LinePlace::Title;
            m_lineTopic = -1;
            m_line = fileLine;
            return true;
        }
        if (++m_topic > kLastEntryIndex)
            return false;
        m_topicLine = 0;
        m_place = LinePlace::Heading;
        m_lineTopic = m_topic;
        m_line = 0;
        return true;
    }

    const std::function<bool(const DocumentLine&)>& m_visit;
    std::u16string m_heading;
    bool m_titleSeen = false;
    bool m_skipping = false; // the present line is a directive
    LinePlace m_place = LinePlace::Text; // the present line's
    int m_lineTopic = -1;
    int m_line = 0;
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
    // Read a buffer at a time, so nothing of the file is kept. A file that changes meanwhile is
    // not read again: its lines have already been given.
    LineWalk walk(visit);
    const PieceRead result = readLineSlices(*opened, [&walk](const LineSlice& slice) { return walk.take(slice); });
    return result == PieceRead::Unreadable ? DocumentLinesStatus::Unreadable : DocumentLinesStatus::Read;
}

} // namespace helpfile
