#include "authoring/Document.h"

#include "helpfile/Cp932Codec.h"
#include "helpfile/DirectiveNumber.h"
#include "helpfile/LineKind.h"
#include "helpfile/LineSplitter.h"

#include <algorithm>

namespace authoring {

std::size_t Document::listedTopics() const
{
    return headings.empty() ? 0 : std::min(headings.size() - 1, kMaxListedTopics);
}

bool isBlankLine(std::u16string_view line)
{
    return std::all_of(
        line.begin(), line.end(), [](char16_t unit) { return unit == u' ' || unit == u'\t' || unit == u'\u3000'; });
}

void DocumentBuilder::addLine(std::u16string_view line, std::size_t byteOffset)
{
    switch (helpfile::lineKind(line)) {
    case helpfile::LineKind::Heading:
        addHeading(line, byteOffset);
        m_lastWasText = false;
        break;
    case helpfile::LineKind::Directive: applyDirective(line, byteOffset); break;
    case helpfile::LineKind::Text:
        m_lastWasText = !isBlankLine(line);
        if (!m_document.headings.empty()) {
            Heading& current = m_document.headings.back();
            ++current.bodyLines;
            current.textLines += m_lastWasText ? 1 : 0;
            current.hasText = current.hasText || m_lastWasText;
        }
        break;
    }
}

// The viewer opens the first line of the file equal to the selected entry; only a heading can
// equal a heading, so the first heading with a text is the one that opens.
void DocumentBuilder::addHeading(std::u16string_view line, std::size_t byteOffset)
{
    Heading heading;
    heading.text = line;
    heading.byteOffset = byteOffset;
    heading.followsText = m_lastWasText;
    const auto [first, added] = m_firstHeading.try_emplace(heading.text, m_document.headings.size());
    if (!added)
        heading.shadowedBy = first->second;
    m_document.headings.push_back(std::move(heading));
}

// As a contents pass applies them: a size the text box refuses changes nothing, a "◇2-" that is
// no number turns bold off, a position that is no number changes nothing.
void DocumentBuilder::applyDirective(std::u16string_view line, std::size_t byteOffset)
{
    const std::optional<helpfile::Directive> directive = helpfile::parseDirective(line);
    if (!directive)
        return;
    const std::optional<float> number = helpfile::parseDirectiveNumber(directive->value);
    DirectiveSettings& settings = m_document.settings;
    switch (directive->digit) {
    case u'1':
        if (number && *number >= kMinimumTextPoints && *number <= kMaximumTextPoints)
            settings.textSize = Setting<float>{*number, byteOffset};
        break;
    case u'2': settings.bold = Setting<bool>{number && *number != 0.0f, byteOffset}; break;
    case u'4':
        if (number)
            settings.left = Setting<float>{*number, byteOffset};
        break;
    case u'5':
        if (number)
            settings.top = Setting<float>{*number, byteOffset};
        break;
    default: break;
    }
}

Document readDocument(std::string_view bytes)
{
    DocumentBuilder builder;
    helpfile::LineSplitter splitter(bytes);
    std::string_view raw;
    std::u16string line;
    while (splitter.next(raw)) {
        line.clear();
        helpfile::Cp932Codec::decodeAppend(raw, line);
        builder.addLine(line, static_cast<std::size_t>(raw.data() - bytes.data()));
    }
    return builder.take();
}

} // namespace authoring
