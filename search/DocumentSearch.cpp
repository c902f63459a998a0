#include "search/DocumentSearch.h"

#include "search/Matcher.h"

namespace search {
namespace {

constexpr qsizetype ExcerptBefore = 10;
constexpr qsizetype ExcerptLength = 40;
constexpr QChar Ellipsis(0x2026);

QStringView viewOf(std::u16string_view text)
{
    return QStringView(text.data(), static_cast<qsizetype>(text.size()));
}

// A row is one line of plain text: control characters (a lone LF kept in a line) show as blanks,
// and a lone surrogate (an undecodable byte) as the replacement character.
QString oneLine(QStringView text)
{
    QString shown = text.toString();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar character = shown[i];
        if (character.unicode() < 0x20)
            shown[i] = u' ';
        else if (character.isHighSurrogate() && i + 1 < shown.size() && shown[i + 1].isLowSurrogate())
            ++i;
        else if (character.isSurrogate())
            shown[i] = QChar::ReplacementCharacter;
    }
    return shown;
}

} // namespace

QString excerptAround(QStringView line, Span span)
{
    const qsizetype start = std::max<qsizetype>(0, span.start - ExcerptBefore);
    const qsizetype end = std::min(line.size(), std::max(span.start + span.length, start + ExcerptLength));
    QString excerpt = oneLine(line.sliced(start, end - start));
    if (start > 0)
        excerpt.prepend(Ellipsis);
    if (end < line.size())
        excerpt.append(Ellipsis);
    return excerpt;
}

SearchResult searchDocument(
    const std::filesystem::path& directory, QStringView query, KanaMatching kana, std::stop_token stop)
{
    SearchResult result;
    const Matcher matcher(query, kana);
    if (matcher.foldsToNothing())
        return result;
    std::vector<Span> spans;
    const auto visit = [&](const helpfile::DocumentLine& line) {
        if (stop.stop_requested())
            return false;
        const QStringView text = viewOf(line.text);
        if (result.hits.size() == MaximumListedHits) { // the list is full: only the count goes on
            result.count += matcher.countIn(text);
            return true;
        }
        if (!matcher.findAll(text, spans))
            return true;
        result.count += static_cast<qsizetype>(spans.size());
        for (const Span& span : spans) {
            if (result.hits.size() == MaximumListedHits)
                break;
            result.hits.push_back({line.place, line.topic, line.line, span, oneLine(viewOf(line.heading)),
                                   excerptAround(text, span)});
        }
        return true;
    };
    result.fileMissing = helpfile::readDocumentLines(directory, visit) == helpfile::DocumentLinesStatus::Missing;
    return result;
}

} // namespace search
