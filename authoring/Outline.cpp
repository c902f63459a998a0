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
    if (std::trunc(value) == value && std::fabs(value) < 1e9f) {
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
        return text;
    }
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
    if (std::trunc(value) == value && std::fabs(value) < 2147483648.0f)
        return static_cast<std::int64_t>(value);
    return std::strtod(numberText(value).c_str(), nullptr);
}

json settingJson(const std::optional<Setting<float>>& setting)
{
    return setting ? numberJson(setting->value) : json();
}

json settingJson(const std::optional<Setting<bool>>& setting)
{
    return setting ? json(setting->value) : json();
}

class OutlineWriter {
public:
    OutlineWriter(std::string_view bytes, const Document& document)
        : m_positions(bytes, TextEncoding::CodePage932, ColumnUnit::Char)
        , m_document(document)
    {
    }

    void writeJson(std::ostream& out)
    {
        json outline;
        outline["title"] = nullptr;
        if (!m_document.headings.empty())
            outline["title"] = {{"text", utf8Of(m_document.headings[0].text)}, {"line", lineOf(0)}};
        outline["topics"] = json::array();
        for (std::size_t index = 1; index <= m_document.listedTopics(); ++index) {
            const Heading& topic = m_document.headings[index];
            outline["topics"].push_back({{"index", index - 1}, {"text", utf8Of(topic.text)}, {"line", lineOf(index)},
                {"bodyLines", topic.bodyLines}, {"canOpen", !topic.shadowedBy},
                {"shadowedBy", topic.shadowedBy ? json(lineOf(*topic.shadowedBy)) : json()}});
        }
        const DirectiveSettings& settings = m_document.settings;
        outline["textSize"] = settingJson(settings.textSize);
        outline["bold"] = settingJson(settings.bold);
        outline["left"] = settingJson(settings.left);
        outline["top"] = settingJson(settings.top);
        out << outline.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
    }

    void writeText(std::ostream& out)
    {
        if (m_document.headings.empty())
            out << "title: none (the viewer shows the whole file)\n";
        else
            out << "title: " << terminalSafe(utf8Of(m_document.headings[0].text)) << " (line " << lineOf(0) << ")\n";
        out << "index  line  body  opens          topic\n";
        for (std::size_t index = 1; index <= m_document.listedTopics(); ++index)
            writeTopicRow(index, out);
        const DirectiveSettings& settings = m_document.settings;
        writeSetting("text size", settings.textSize, out);
        writeSetting("bold", settings.bold, out);
        writeSetting("left", settings.left, out);
        writeSetting("top", settings.top, out);
    }

private:
    std::size_t lineOf(std::size_t headingIndex)
    {
        return m_positions.locate(m_document.headings[headingIndex].byteOffset).line;
    }

    void writeTopicRow(std::size_t index, std::ostream& out)
    {
        const Heading& topic = m_document.headings[index];
        const std::string opens
            = topic.shadowedBy ? "no (line " + std::to_string(lineOf(*topic.shadowedBy)) + ")" : "yes";
        char row[64];
        std::snprintf(
            row, sizeof row, "%5zu %5zu %5zu  %-14s ", index - 1, lineOf(index), topic.bodyLines, opens.c_str());
        out << row << terminalSafe(utf8Of(topic.text)) << '\n';
    }

    template <typename Value>
    void writeSetting(const char* name, const std::optional<Setting<Value>>& setting, std::ostream& out)
    {
        out << name << ": ";
        if (!setting) {
            out << "not set\n";
            return;
        }
        if constexpr (std::is_same_v<Value, bool>)
            out << (setting->value ? "on" : "off");
        else
            out << numberText(setting->value);
        out << " (line " << m_positions.locate(setting->byteOffset).line << ")\n";
    }

    EditorPositions m_positions;
    const Document& m_document;
};

} // namespace

void writeOutline(std::string_view bytes, const Document& document, bool json, std::ostream& out)
{
    OutlineWriter writer(bytes, document);
    if (json)
        writer.writeJson(out);
    else
        writer.writeText(out);
}

} // namespace authoring
