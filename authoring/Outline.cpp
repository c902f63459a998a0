/*
 * Turns a parsed Document into an outline, either one JSON object or rows of text. writeOutline
 * builds an OutlineWriter for one call and picks the form; both forms walk the same headings and
 * settings. The document holds byte offsets, which EditorPositions turns into lines, so bytes must
 * be the very content the document was parsed from. Heading 0 is the title, and the listed topics
 * follow from heading 1.
 */
#include "authoring/Outline.h"

#include "authoring/EditorLines.h"
#include "authoring/Report.h"
#include "authoring/Utf8.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <type_traits>

namespace authoring {
namespace {

using json = nlohmann::ordered_json;

// Whole numbers with their digits, others by the shortest text that reads back as the same float
// ("1500", "11.25").
std::string numberText(float value)
{
    char text[48];
    // The bound keeps the digits few enough for the buffer. NaN fails the first test and infinity
    // the second, so both go on to the loop.
    if (std::trunc(value) == value && std::fabs(value) < 1e9f) {
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
        return text;
    }
    // Nine significant digits are enough to read any float back exactly. For 11.25 the tries give
    // "1e+01", "11", "11.2" and then "11.25", which matches and ends the loop.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value)
            break;
    }
    return text;
}

// Whole numbers as JSON integers, others by their shortest text, so 11.25 is 11.25 and not 11.25000000.
json numberJson(float value)
{
    // Below 2^31 the cast is well within the range of int64_t; larger whole numbers stay floating
    // point.
    if (std::trunc(value) == value && std::fabs(value) < 2147483648.0f)
        return static_cast<std::int64_t>(value);
    // Widening the float directly would show its rounding error: 0.1f would print as
    // 0.10000000149011612. Reading its short text as a double gives 0.1.
    return std::strtod(numberText(value).c_str(), nullptr);
}

// A setting that no directive left becomes null, so its key is still in the object and a reader
// can tell it from 0.
json settingJson(const std::optional<Setting<float>>& setting)
{
    return setting ? numberJson(setting->value) : json();
}

json settingJson(const std::optional<Setting<bool>>& setting)
{
    return setting ? json(setting->value) : json();
}

// Lives only within writeOutline: it keeps a reference to the document, which must outlive it.
class OutlineWriter {
public:
    OutlineWriter(std::string_view bytes, const Document& document, Language language)
        : m_positions(bytes, TextEncoding::CodePage932, ColumnUnit::Char)
        , m_document(document)
        , m_language(language)
    {
    }

    void writeJson(bool afterLineEndFix, std::ostream& out)
    {
        json outline;
        outline["afterLineEndFix"] = afterLineEndFix;
        // The key is set first so that it keeps its place before "topics" and stays null when
        // there is no heading.
        outline["title"] = nullptr;
        if (!m_document.headings.empty())
            outline["title"] = {{"text", utf8Of(m_document.headings[0].text)}, {"line", lineOf(0)}};
        outline["topics"] = json::array();
        // The loop index is the heading's own, but "index" in JSON counts topics from 0: heading 1
        // is topic 0 here and number 1 in the text form.
        for (std::size_t index = 1; index <= m_document.listedTopics(); ++index) {
            const Heading& topic = m_document.headings[index];
            outline["topics"].push_back({{"index", index - 1}, {"text", utf8Of(topic.text)}, {"line", lineOf(index)},
                {"bodyLines", topic.bodyLines}, {"textLines", topic.textLines}, {"canOpen", !topic.shadowedBy},
                {"shadowedBy", topic.shadowedBy ? json(lineOf(*topic.shadowedBy)) : json()}});
        }
        const DirectiveSettings& settings = m_document.settings;
        outline["textSize"] = settingJson(settings.textSize);
        outline["bold"] = settingJson(settings.bold);
        outline["left"] = settingJson(settings.left);
        outline["top"] = settingJson(settings.top);
        // With the replace handler a byte that is not valid UTF-8 comes out as U+FFFD; the default
        // handler would throw.
        out << outline.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
    }

    void writeText(std::ostream& out)
    {
        if (m_document.headings.empty())
            out << say(MessageKey::OutlineTitleNone) << '\n';
        else
            out << say(MessageKey::OutlineTitle,
                {terminalSafe(utf8Of(m_document.headings[0].text)), std::to_string(lineOf(0))})
                << '\n';
        out << say(MessageKey::OutlineHeader) << '\n';
        for (std::size_t index = 1; index <= m_document.listedTopics(); ++index)
            writeTopicRow(index, out);
        const DirectiveSettings& settings = m_document.settings;
        writeSetting(MessageKey::OutlineTextSize, settings.textSize, out);
        writeSetting(MessageKey::OutlineBold, settings.bold, out);
        writeSetting(MessageKey::OutlineLeft, settings.left, out);
        writeSetting(MessageKey::OutlineTop, settings.top, out);
    }

private:
    std::string say(MessageKey key, std::initializer_list<std::string_view> args = {}) const
    {
        return authoring::say(m_language, key, args);
    }

    // Takes an index into headings, not a topic number, so 0 gives the title's line; shadowedBy
    // holds such an index too.
    std::size_t lineOf(std::size_t headingIndex)
    {
        return m_positions.locate(m_document.headings[headingIndex].byteOffset).line;
    }

    // Numbered from 1 as the list shows them; "text" counts the lines that check counts, so a
    // topic with 0 is the one check calls empty.
    void writeTopicRow(std::size_t index, std::ostream& out)
    {
        const Heading& topic = m_document.headings[index];
        const std::string opens = topic.shadowedBy
            ? say(MessageKey::OutlineOpensNo, {std::to_string(lineOf(*topic.shadowedBy))})
            : say(MessageKey::OutlineOpensYes);
        char row[48];
        // The widths are minimums: a number of more than five digits pushes the columns right and
        // is not cut.
        std::snprintf(row, sizeof row, "%5zu %5zu %5zu  ", index, lineOf(index), topic.textLines);
        // The word for opening is translated, so it is padded by cells, not bytes. The heading
        // comes last because its width has no limit.
        out << row << paddedToCells(opens, 14) << ' ' << terminalSafe(utf8Of(topic.text)) << '\n';
    }

    // One body serves the float and bool settings; the name's own key is looked up first and its
    // words put into the sentence.
    template <typename Value>
    void writeSetting(MessageKey name, const std::optional<Setting<Value>>& setting, std::ostream& out)
    {
        if (!setting) {
            out << say(MessageKey::OutlineNotSet, {say(name)}) << '\n';
            return;
        }
        std::string value;
        if constexpr (std::is_same_v<Value, bool>)
            value = say(setting->value ? MessageKey::OutlineOn : MessageKey::OutlineOff);
        else
            value = numberText(setting->value);
        out << say(MessageKey::OutlineSetting,
            {say(name), value, std::to_string(m_positions.locate(setting->byteOffset).line)})
            << '\n';
    }

    EditorPositions m_positions;
    const Document& m_document;
    Language m_language;
};

} // namespace

// Within the body the parameter json hides the alias of the same name.
void writeOutline(std::string_view bytes, const Document& document, bool json, bool afterLineEndFix, Language language,
    std::ostream& out)
{
    OutlineWriter writer(bytes, document, language);
    if (json)
        writer.writeJson(afterLineEndFix, out);
    else
        writer.writeText(out);
}

} // namespace authoring
