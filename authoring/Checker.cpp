#include "authoring/Checker.h"

#include "authoring/Document.h"
#include "authoring/EncodingCheck.h"
#include "authoring/HeadingWidth.h"
#include "authoring/Utf8.h"
#include "helpfile/Cp932Codec.h"
#include "helpfile/DirectiveNumber.h"
#include "helpfile/LineKind.h"
#include "helpfile/LineSplitter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace authoring {
namespace {

using helpfile::Cp932Codec;

// Long values are cut in messages, so that one finding stays one readable line.
constexpr std::size_t kQuotedLength = 40;

std::string hexByte(unsigned char byte)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02X", byte);
    return text;
}

std::string quoted(std::u16string_view text)
{
    std::string out = "\"";
    appendUtf8(text.substr(0, kQuotedLength), out);
    if (text.size() > kQuotedLength)
        out += "…";
    out += '"';
    return out;
}

// A file name as a POSIX shell takes it back: as it is when it holds no character the shell
// treats specially, in single quotes otherwise.
std::string shellWord(std::string_view name)
{
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char character) {
        const auto byte = static_cast<unsigned char>(character);
        return byte >= 0x80 || std::isalnum(byte) || std::strchr("/._-+,:@%=", character) != nullptr;
    });
    if (plain)
        return std::string(name);
    std::string word = "'";
    for (const char character : name)
        word += character == '\'' ? std::string("'\\''") : std::string(1, character);
    return word + "'";
}

std::size_t offsetIn(std::string_view whole, std::string_view part)
{
    return static_cast<std::size_t>(part.data() - whole.data());
}

bool isBlank(char16_t unit)
{
    return unit == u' ' || unit == u'\t' || unit == u'\u3000';
}

bool isFullwidthDigit(char16_t unit)
{
    return unit >= u'０' && unit <= u'９';
}

bool isAsciiDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

// Dashes that authors type where the directive wants '-': full-width hyphen-minus, hyphen,
// horizontal bar, the prolonged sound marks and the minus sign.
bool isDashLookalike(char16_t unit)
{
    return unit == u'－' || unit == u'‐' || unit == u'―' || unit == u'ー' || unit == u'ｰ' || unit == u'−';
}

// "◇3-", "◇6-" and "◇7-" are kept for later settings; the other unused digits name nothing.
bool isReservedDigit(char16_t digit)
{
    return digit == u'3' || digit == u'6' || digit == u'7';
}

char16_t asciiDigitOf(char16_t unit)
{
    return isFullwidthDigit(unit) ? static_cast<char16_t>(u'0' + (unit - u'０')) : unit;
}

class FileChecker {
public:
    FileChecker(std::string_view bytes, std::string_view fileName)
        : m_bytes(bytes)
        , m_fileName(fileName)
    {
    }

    std::vector<Diagnostic> run()
    {
        if (std::optional<Diagnostic> encoding = wrongEncodingDiagnostic(m_bytes, m_fileName)) {
            m_found.push_back(std::move(*encoding));
            return std::move(m_found);
        }
        const bool hasCr = std::memchr(m_bytes.data(), '\r', m_bytes.size()) != nullptr;
        const bool hasLf = std::memchr(m_bytes.data(), '\n', m_bytes.size()) != nullptr;
        // Without a CR the viewer reads a single line: judging its structure would only repeat that.
        const bool judgeLines = hasCr || !hasLf;
        if (!judgeLines)
            report(RuleId::LfLineEnd, 0,
                "the file ends its lines with LF alone and holds no CR: the viewer reads it as one single line; "
                "\"pallaview-author fix\" ends its lines with CR LF");
        walkLines(judgeLines, hasLf);
        if (judgeLines)
            checkStructure(m_builder.take());
        sortByPlace(m_found);
        return std::move(m_found);
    }

private:
    void report(RuleId rule, std::size_t offset, std::string message, std::vector<RelatedPlace> related = {})
    {
        m_found.push_back({rule, offset, std::move(message), std::move(related)});
    }

    void walkLines(bool judgeLines, bool hasLf)
    {
        helpfile::LineSplitter splitter(m_bytes);
        std::string_view raw;
        std::u16string line;
        while (splitter.next(raw)) {
            line.clear();
            Cp932Codec::decodeAppend(raw, line);
            checkCharacters(raw, line);
            if (!judgeLines)
                continue;
            if (hasLf)
                checkStrayLineFeeds(raw);
            const std::size_t offset = offsetIn(m_bytes, raw);
            checkLineStart(line, offset);
            m_builder.addLine(line, offset);
        }
    }

    // The decoded line shows at once whether any character needs a closer look; only then are its
    // bytes walked again to find where each one starts.
    void checkCharacters(std::string_view raw, std::u16string_view line)
    {
        const bool suspicious = std::any_of(line.begin(), line.end(),
            [](char16_t unit) { return Cp932Codec::isUndecodable(unit) || Cp932Codec::isUserDefined(unit); });
        if (!suspicious)
            return;
        for (std::size_t at = 0; at < raw.size();) {
            const Cp932Codec::Character character = Cp932Codec::decodeAt(raw, at);
            const std::size_t offset = offsetIn(m_bytes, raw) + at;
            if (Cp932Codec::isUndecodable(character.unit))
                report(RuleId::InvalidByte, offset, describeInvalidByte(m_bytes, offset));
            else if (Cp932Codec::isUserDefined(character.unit))
                report(RuleId::UserDefinedChar, offset,
                    "user-defined character " + hexByte(static_cast<unsigned char>(raw[at]))
                        + hexByte(static_cast<unsigned char>(raw[at + 1])) + " (" + codePointName(character.unit)
                        + "): no font draws it");
            at += character.length;
        }
    }

    void checkStrayLineFeeds(std::string_view raw)
    {
        for (std::size_t at = raw.find('\n'); at != std::string_view::npos; at = raw.find('\n', at + 1))
            report(RuleId::StrayLf, offsetIn(m_bytes, raw) + at,
                "lone LF: the viewer does not end the line here, so this line and the next show as one; "
                "\"pallaview-author fix\" makes it CR LF");
    }

    void checkLineStart(std::u16string_view line, std::size_t offset)
    {
        if (line.empty())
            return;
        if (line.front() == helpfile::DirectiveMarker) {
            checkDirective(line, offset);
            return;
        }
        if (line.front() == u'◯' || line.front() == u'〇') {
            report(RuleId::LookalikeMarker, offset,
                utf8Of(line.substr(0, 1)) + " (" + codePointName(line.front())
                    + ") is drawn like the heading marker ○ (U+25CB) but is not one: this line is text");
            return;
        }
        const std::size_t blanks
            = static_cast<std::size_t>(std::find_if_not(line.begin(), line.end(), isBlank) - line.begin());
        if (blanks > 0 && blanks < line.size() && helpfile::isHeadingMarker(line[blanks]))
            report(RuleId::IndentedHeading, markerOffset(offset, blanks, line),
                "the heading marker " + utf8Of(line.substr(blanks, 1))
                    + " stands behind blanks: this line is text, not a heading");
    }

    // Blanks are one byte (space, tab) or two (the ideographic space) in code page 932.
    static std::size_t markerOffset(std::size_t lineOffset, std::size_t blanks, std::u16string_view line)
    {
        std::size_t offset = lineOffset;
        for (std::size_t i = 0; i < blanks; ++i)
            offset += line[i] == u'\u3000' ? 2 : 1;
        return offset;
    }

    void checkDirective(std::u16string_view line, std::size_t offset)
    {
        if (const std::optional<helpfile::Directive> directive = helpfile::parseDirective(line)) {
            checkDirectiveValue(*directive, line, offset);
            return;
        }
        if (line.size() >= 3 && (isAsciiDigit(line[1]) || isFullwidthDigit(line[1]))
            && (line[2] == u'-' || isDashLookalike(line[2]))) {
            std::u16string meant = u"◇";
            meant += asciiDigitOf(line[1]);
            meant += u'-';
            report(RuleId::FullwidthDirective, offset,
                quoted(line.substr(0, 3)) + " is no directive: its digit and hyphen must be ASCII (" + quoted(meant)
                    + "), so the line sets nothing");
            return;
        }
        report(RuleId::UnknownDirective, offset,
            "a line that starts with ◇ is a directive line: it never shows in a topic and sets nothing here");
    }

    void checkDirectiveValue(const helpfile::Directive& directive, std::u16string_view line, std::size_t offset)
    {
        const std::optional<float> number = helpfile::parseDirectiveNumber(directive.value);
        const std::string name = utf8Of(line.substr(0, 3));
        switch (directive.digit) {
        case u'1':
            if (!number || *number < kMinimumTextPoints || *number > kMaximumTextPoints)
                report(RuleId::BadDirectiveValue, offset,
                    name + " value " + quoted(directive.value)
                        + " is not a number from 1 to 200: the text size stays as it was");
            break;
        case u'2':
            if (!number)
                report(RuleId::BadDirectiveValue, offset,
                    name + " value " + quoted(directive.value) + " is not a number: the viewer turns bold off");
            break;
        case u'4':
        case u'5': checkPositionLine(directive, name, number.has_value(), offset); break;
        default:
            report(RuleId::UnknownDirective, offset,
                name + (isReservedDigit(directive.digit) ? " is reserved" : " is no directive")
                    + ": the line never shows in a topic and sets nothing");
            break;
        }
    }

    void checkPositionLine(
        const helpfile::Directive& directive, const std::string& name, bool isNumber, std::size_t offset)
    {
        const char* edge = directive.digit == u'4' ? "left" : "top";
        if (isNumber)
            report(RuleId::PositionLines, offset,
                name + " holds the window's " + edge
                    + " edge: the viewer rewrites this line each time it saves its position");
        else
            report(RuleId::BadDirectiveValue, offset,
                name + " value " + quoted(directive.value) + " is not a number: the window keeps its " + edge
                    + " edge (the viewer rewrites the line when it saves its position)");
    }

    void checkStructure(const Document& document)
    {
        if (document.headings.empty()) {
            report(RuleId::NoTitle, 0, "no heading line: the viewer shows the whole file as text, without contents");
            return;
        }
        if (document.headings.size() == 1) {
            report(RuleId::NoTopics, document.headings[0].byteOffset,
                "the title " + quoted(document.headings[0].text)
                    + " has no topic after it: the viewer shows the whole file as text");
            return;
        }
        checkWidth(document.headings[0], kTitleCells, "the title");
        const std::size_t listedEnd = document.listedTopics() + 1;
        for (std::size_t index = 1; index < listedEnd; ++index) {
            checkTopic(document, index);
            checkWidth(document.headings[index], std::min(kTitleCells, kListCells), "the contents list");
        }
        if (document.headings.size() > listedEnd)
            reportUnlisted(document, listedEnd);
    }

    void checkTopic(const Document& document, std::size_t index)
    {
        const Heading& topic = document.headings[index];
        if (topic.shadowedBy) {
            const Heading& first = document.headings[*topic.shadowedBy];
            const bool title = *topic.shadowedBy == 0;
            report(RuleId::DuplicateHeading, topic.byteOffset,
                "the topic " + quoted(topic.text)
                    + (title ? " equals the title: selecting it opens the introduction"
                             : " has the same heading as an earlier topic: selecting it opens that one")
                    + ", so this topic can never be opened",
                {{first.byteOffset, title ? "the title" : "the first heading with this text"}});
            return;
        }
        if (!topic.hasText)
            report(RuleId::EmptyTopic, topic.byteOffset, "the topic " + quoted(topic.text) + " has no text");
    }

    // A topic shows in the list and, once opened, in the title: the narrower of the two decides.
    void checkWidth(const Heading& heading, std::size_t shownCells, const char* where)
    {
        const std::size_t cells = displayCells(heading.text);
        if (cells <= shownCells)
            return;
        report(RuleId::HeadingTooWide, heading.byteOffset,
            "the heading " + quoted(heading.text) + " is " + std::to_string(cells) + " cells wide: " + where
                + " shows about " + std::to_string(shownCells)
                + " and cuts the rest (cells of the viewer's proportional font, so close, not exact)");
    }

    void reportUnlisted(const Document& document, std::size_t firstUnlisted)
    {
        const std::size_t unlisted = document.headings.size() - firstUnlisted;
        const Heading& first = document.headings[firstUnlisted];
        report(RuleId::TooManyTopics, first.byteOffset,
            "the topic " + quoted(first.text) + " is the " + std::to_string(kMaxListedTopics + 1)
                + "th: the contents list holds " + std::to_string(kMaxListedTopics) + " topics, so this one and "
                + std::to_string(unlisted - 1) + " more are never listed");
    }

    std::string_view m_bytes;
    std::string_view m_fileName;
    DocumentBuilder m_builder;
    std::vector<Diagnostic> m_found;
};

} // namespace

std::string describeInvalidByte(std::string_view bytes, std::size_t offset)
{
    const auto byte = static_cast<unsigned char>(bytes[offset]);
    const bool followed = offset + 1 < bytes.size() && bytes[offset + 1] != '\r' && bytes[offset + 1] != '\n';
    if (!Cp932Codec::isLeadByte(byte))
        return "byte " + hexByte(byte) + " is not code page 932: the viewer shows U+FFFD";
    if (!followed)
        return "lead byte " + hexByte(byte) + " ends the line without its trail byte: the viewer shows U+FFFD";
    const auto next = static_cast<unsigned char>(bytes[offset + 1]);
    return "bytes " + hexByte(byte) + " " + hexByte(next)
        + " are not a code page 932 character: the viewer shows U+FFFD for " + hexByte(byte) + " and reads "
        + hexByte(next) + " on its own";
}

std::vector<Diagnostic> checkHelpFile(std::string_view bytes, std::string_view fileName)
{
    return FileChecker(bytes, fileName).run();
}

std::optional<Diagnostic> wrongEncodingDiagnostic(std::string_view bytes, std::string_view fileName)
{
    std::optional<Diagnostic> found = encodingDiagnostic(bytes);
    if (found && found->rule == RuleId::Utf8File)
        found->message += "; convert it with \"pallaview-author convert --from utf-8 "
            + (fileName == "-" ? std::string("- -o OUT") : "--in-place " + shellWord(fileName)) + "\"";
    return found;
}

} // namespace authoring
