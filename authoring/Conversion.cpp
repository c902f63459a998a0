#include "authoring/Conversion.h"

#include "authoring/Checker.h"
#include "authoring/EditorLines.h"
#include "authoring/EncodingCheck.h"
#include "authoring/Utf8.h"
#include "helpfile/Cp932Codec.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace authoring {
namespace {

using helpfile::Cp932Codec;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Characters that UTF-8 editors write in the JIS form, and the code page 932 character drawn alike.
struct JisForm {
    char32_t jis;
    char16_t codePage;
};
constexpr std::array<JisForm, 7> kJisForms{{
    {U'\u301C', u'\uFF5E'}, // wave dash → full-width tilde (81 60)
    {U'\u2016', u'\u2225'}, // double vertical line → parallel to (81 61)
    {U'\u2212', u'\uFF0D'}, // minus sign → full-width hyphen-minus (81 7C)
    {U'\u00A2', u'\uFFE0'}, // cent sign → full-width cent sign (81 91)
    {U'\u00A3', u'\uFFE1'}, // pound sign → full-width pound sign (81 92)
    {U'\u00AC', u'\uFFE2'}, // not sign → full-width not sign (81 CA)
    {U'\u2014', u'\u2015'}, // em dash → horizontal bar (81 5C)
}};

const JisForm* jisFormOf(char32_t codePoint)
{
    for (const JisForm& form : kJisForms)
        if (form.jis == codePoint)
            return &form;
    return nullptr;
}

std::string hexBytes(std::string_view bytes)
{
    std::string text;
    for (const char byte : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%s%02X", text.empty() ? "" : " ", static_cast<unsigned char>(byte));
        text += hex;
    }
    return text;
}

std::string shown(char32_t codePoint)
{
    std::string text;
    appendCodePoint(codePoint, text);
    return text + " (" + codePointName(codePoint) + ")";
}

// Whether bytes read as code page 932 with no byte it cannot read.
bool readsAsCodePage932(std::string_view bytes)
{
    if (fileEncoding(bytes) != FileEncoding::CodePage932)
        return false;
    // Character by character: the whole text in UTF-16 would take twice the file's size again.
    for (std::size_t at = 0; at < bytes.size();) {
        const Cp932Codec::Character character = Cp932Codec::decodeAt(bytes, at);
        if (Cp932Codec::isUndecodable(character.unit))
            return false;
        at += character.length;
    }
    return true;
}

class FromUtf8 {
public:
    FromUtf8(std::string_view utf8, Language language)
        : m_language(language)
    {
        m_result.input = utf8.starts_with(kUtf8Mark) ? utf8.substr(kUtf8Mark.size()) : utf8;
    }

    Conversion run()
    {
        if (fileEncoding(m_result.input) == FileEncoding::Other) {
            m_result.diagnostics.push_back(*encodingDiagnostic(m_result.input, m_language));
            return std::move(m_result);
        }
        std::string out;
        out.reserve(m_result.input.size() + m_result.input.size() / 16);
        EditorLineReader reader(m_result.input);
        EditorLine line;
        std::u16string readBack;
        while (reader.next(line)) {
            const std::size_t lineStart = out.size();
            m_expected.clear();
            convertLine(line.text, out);
            out += "\r\n";
            m_expected += u"\r\n";
            // Read back line by line: the whole text in UTF-16 would take twice the file's size again.
            readBack.clear();
            Cp932Codec::decodeAppend(std::string_view(out).substr(lineStart), readBack);
            m_result.readsBack = m_result.readsBack && readBack == m_expected;
        }
        if (m_invalidBytes > 0 && readsAsCodePage932(m_result.input))
            m_result.alreadyConverted = true;
        sumUpInvalidBytes();
        if (reachesLevel(m_result.diagnostics, Severity::Error) || !m_result.readsBack)
            return std::move(m_result);
        m_result.bytes = std::move(out);
        return std::move(m_result);
    }

private:
    void convertLine(std::string_view text, std::string& out)
    {
        const std::size_t lineOffset = static_cast<std::size_t>(text.data() - m_result.input.data());
        for (std::size_t at = 0; at < text.size();) {
            const Utf8Step step = readUtf8(text, at);
            const std::size_t offset = lineOffset + at;
            at += step.length;
            if (!step.valid) {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(step.codePoint));
                report(RuleId::InvalidUtf8, offset, say(m_language, MessageKey::InvalidUtf8, {hex}));
                ++m_invalidBytes;
                continue;
            }
            convertCharacter(step.codePoint, offset, out);
        }
    }

    void convertCharacter(char32_t codePoint, std::size_t offset, std::string& out)
    {
        char16_t unit = static_cast<char16_t>(codePoint);
        if (const JisForm* form = jisFormOf(codePoint)) {
            unit = form->codePage;
            noteJisFormOnce(*form, offset);
        }
        if (codePoint > 0xFFFF || !Cp932Codec::encodeExact(unit, out)) {
            report(RuleId::UnmappableChar, offset, say(m_language, MessageKey::UnmappableChar, {shown(codePoint)}));
            return;
        }
        m_expected.push_back(unit);
    }

    void noteJisFormOnce(const JisForm& form, std::size_t offset)
    {
        const std::size_t kind = static_cast<std::size_t>(&form - kJisForms.data());
        if (m_noted[kind])
            return;
        m_noted[kind] = true;
        std::string bytes;
        Cp932Codec::encodeExact(form.codePage, bytes);
        report(RuleId::JisFormChar, offset,
            say(m_language, MessageKey::JisFormChar, {shown(form.jis), shown(form.codePage), hexBytes(bytes)}));
    }

    // A file evidently in another encoding: the first byte is listed, and from the second on one
    // finding says how many more there are; the characters among them are not listed either.
    void sumUpInvalidBytes()
    {
        if (m_invalidBytes <= kListedUnreadableBytes)
            return;
        std::vector<Diagnostic>& found = m_result.diagnostics;
        const auto isInvalid = [](const Diagnostic& diagnostic) { return diagnostic.rule == RuleId::InvalidUtf8; };
        const auto second
            = std::find_if(std::find_if(found.begin(), found.end(), isInvalid) + 1, found.end(), isInvalid);
        second->message = say(m_language, MessageKey::EvidentlyNotUtf8, {std::to_string(m_invalidBytes - 1)});
        found.erase(second + 1, found.end());
    }

    void report(RuleId rule, std::size_t offset, std::string message)
    {
        m_result.diagnostics.push_back({rule, offset, std::move(message), {}});
    }

    Language m_language;
    Conversion m_result;
    std::size_t m_invalidBytes = 0;
    std::u16string m_expected; // the text of the line being converted
    std::array<bool, kJisForms.size()> m_noted{};
};

std::optional<Diagnostic> notCodePage932(std::string_view bytes, Language language)
{
    if (fileEncoding(bytes) == FileEncoding::CodePage932)
        return std::nullopt;
    return encodingDiagnostic(bytes, language);
}

// Strict reading of UTF-8 back to UTF-16, for the read-back check of a conversion to UTF-8.
std::optional<std::u16string> utf16Of(std::string_view utf8)
{
    std::u16string text;
    for (std::size_t at = 0; at < utf8.size();) {
        const Utf8Step step = readUtf8(utf8, at);
        if (!step.valid || step.codePoint > 0xFFFF)
            return std::nullopt;
        text.push_back(static_cast<char16_t>(step.codePoint));
        at += step.length;
    }
    return text;
}

} // namespace

Conversion convertFromUtf8(std::string_view utf8, Language language)
{
    return FromUtf8(utf8, language).run();
}

Conversion convertToUtf8(std::string_view codePage932, Language language)
{
    Conversion result;
    result.input = codePage932;
    if (std::optional<Diagnostic> wrong = notCodePage932(codePage932, language)) {
        result.alreadyConverted = wrong->rule == RuleId::Utf8File;
        result.diagnostics.push_back(std::move(*wrong));
        return result;
    }
    std::string out;
    out.reserve(codePage932.size() + codePage932.size() / 2);
    std::u16string expected;
    EditorLineReader reader(codePage932);
    EditorLine line;
    while (reader.next(line)) {
        const std::size_t lineOffset = static_cast<std::size_t>(line.text.data() - codePage932.data());
        expected.clear();
        for (std::size_t at = 0; at < line.text.size();) {
            const Cp932Codec::Character character = Cp932Codec::decodeAt(line.text, at);
            if (Cp932Codec::isUndecodable(character.unit))
                result.diagnostics.push_back({RuleId::InvalidByte, lineOffset + at,
                    describeInvalidByte(codePage932, lineOffset + at, language), {}});
            expected.push_back(character.unit);
            at += character.length;
        }
        expected.push_back(u'\n');
        // Read back line by line: the whole text in UTF-16 would take twice the file's size again.
        const std::size_t lineStart = out.size();
        appendUtf8(expected, out);
        if (result.diagnostics.empty()) // once a byte stops it, nothing is written and nothing read back
            result.readsBack = result.readsBack && utf16Of(std::string_view(out).substr(lineStart)) == expected;
    }
    if (!result.diagnostics.empty() || !result.readsBack)
        return result;
    result.bytes = std::move(out);
    return result;
}

} // namespace authoring
