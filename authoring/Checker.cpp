/*
 * Examines the bytes of one help file and returns what is wrong as a list of diagnostics, each
 * tied to a byte offset. An unsuitable encoding ends the check with that single finding. A file
 * with LF but no CR is repaired in memory, checked by a second checker, and its findings are
 * mapped back to the original offsets. Otherwise each line is decoded, searched for bad characters
 * and directives, and handed to a document builder; the headings gathered there are judged after
 * the last line. Findings collect in one list, which is sorted and condensed at the end.
 */
#include "authoring/Checker.h"

#include "authoring/Document.h"
#include "authoring/EncodingCheck.h"
#include "authoring/FileAccess.h"
#include "authoring/HeadingWidth.h"
#include "authoring/LineEndRepair.h"
#include "authoring/ShellWord.h"
#include "authoring/Utf8.h"
#include "helpfile/Cp932Codec.h"
#include "helpfile/DirectiveNumber.h"
#include "helpfile/LineKind.h"
#include "helpfile/LineSplitter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace authoring {
namespace {

using helpfile::Cp932Codec;

// Long values are cut in messages, so that one finding stays one readable line.
constexpr std::size_t kQuotedLength = 40;

std::string hexByte(unsigned char byte)
{
    // Two hex digits and the terminator need three of these bytes.
    char text[4];
    std::snprintf(text, sizeof text, "%02X", byte);
    return text;
}

std::string quoted(Language language, std::u16string_view text)
{
    std::string out;
    // The cut counts UTF-16 units before encoding, so it cannot split a UTF-8 sequence: 40 units
    // stay whole, 41 show the first 40 and "…".
    appendUtf8(text.substr(0, kQuotedLength), out);
    if (text.size() > kQuotedLength)
        out += "…";
    return say(language, MessageKey::Quoted, {out});
}

// Both views must lie in the same buffer, since the offset is the distance between their data
// pointers; a copy of a line would give nonsense.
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
    // '３' lies 3 after '０' and becomes '3'; a unit that is not a full-width digit passes through
    // unchanged.
    return isFullwidthDigit(unit) ? static_cast<char16_t>(u'0' + (unit - u'０')) : unit;
}

// A ■ that an author meant as a bullet: the marker followed by a blank, or a heading that stands
// right after a line of running text.
bool looksLikeBullet(const Heading& heading)
{
    // The heading's text still begins with its marker, so the unit to test for a blank is at index
    // 1.
    return (heading.text.size() > 1 && isBlank(heading.text[1])) || heading.followsText;
}

// "12pt", "12 ポイント": the number that an author meant, when the value starts with one.
std::optional<std::u16string> meantNumber(std::u16string_view value)
{
    std::size_t end = value.size();
    while (end > 0 && !isAsciiDigit(value[end - 1]))
        --end;
    // A value that ends in a digit has no tail to drop, so a plain number that is merely out of
    // range gets no suggestion. For "12pt" the end stops at 2 and "12" goes on.
    if (end == 0 || end == value.size())
        return std::nullopt;
    const std::u16string_view number = value.substr(0, end);
    const std::optional<float> parsed = helpfile::parseDirectiveNumber(number);
    // The suggestion must itself pass the range test for text sizes, or following it would only
    // lead to the next finding.
    if (!parsed || *parsed < kMinimumTextPoints || *parsed > kMaximumTextPoints)
        return std::nullopt;
    // The number ends in a digit, so this search finds something and the result is a valid start.
    const std::size_t first = number.find_first_not_of(u" \t");
    return std::u16string(number.substr(first));
}

// Where a byte of the repaired file was in a file that had LF line ends only: one CR was added
// before every LF, and CR LF after a last line without an end.
class RepairedOffsets {
public:
    RepairedOffsets(std::string_view repaired, std::size_t originalSize)
        : m_originalSize(originalSize)
    {
        // Each CR in the repaired text counts as an added one, which holds only because the
        // original had none. They are found from front to back, so the list is ascending, as the
        // binary search in original() requires.
        for (std::size_t at = repaired.find('\r'); at != std::string_view::npos; at = repaired.find('\r', at + 1))
            m_addedCarriageReturns.push_back(at);
    }

    std::size_t original(std::size_t offset) const
    {
        const auto added = static_cast<std::size_t>(
            std::lower_bound(m_addedCarriageReturns.begin(), m_addedCarriageReturns.end(), offset)
            - m_addedCarriageReturns.begin());
        // "a\nb" becomes "a\r\nb\r\n" with CRs at 1 and 4. Offset 3, the "b", has one CR before it
        // and maps to 2. The end, offset 6, gives 4, because the LF added after the last line is
        // not subtracted, and is cut to the original size of 3.
        return std::min(offset - added, m_originalSize);
    }

private:
    std::size_t m_originalSize;
    std::vector<std::size_t> m_addedCarriageReturns;
};

// Checks one file once: run() moves the findings out and takes the document from the builder, so
// each file needs a new object. Bytes and file name are held as views and must outlive the
// checker.
class FileChecker {
public:
    FileChecker(std::string_view bytes, std::string_view fileName, Language language)
        : m_bytes(bytes)
        , m_fileName(fileName)
        , m_language(language)
    {
    }

    std::vector<Diagnostic> run()
    {
        // In a wrong encoding the decoded lines would mean nothing, so no other check runs and
        // this is the only finding.
        if (std::optional<Diagnostic> encoding = wrongEncodingDiagnostic(m_bytes, m_fileName, m_language)) {
            m_found.push_back(std::move(*encoding));
            return std::move(m_found);
        }
        const bool hasCr = std::memchr(m_bytes.data(), '\r', m_bytes.size()) != nullptr;
        const bool hasLf = std::memchr(m_bytes.data(), '\n', m_bytes.size()) != nullptr;
        // The repaired copy has a CR before each LF, so the inner checker does not enter this
        // branch again. A file with neither byte goes on below as a single line.
        if (hasLf && !hasCr) {
            checkAsRepaired();
            return std::move(m_found);
        }
        walkLines(hasLf);
        checkStructure(m_builder.take());
        // The structure findings are appended after those of the lines, though their headings may
        // stand earlier in the file, so sorting waits until both are in.
        sortByPlace(m_found);
        sumUpInvalidBytes();
        return std::move(m_found);
    }

private:
    std::string say(MessageKey key, std::initializer_list<std::string_view> args = {}) const
    {
        return authoring::say(m_language, key, args);
    }

    std::string quoted(std::u16string_view text) const { return authoring::quoted(m_language, text); }

    void report(RuleId rule, std::size_t offset, std::string message, std::vector<RelatedPlace> related = {})
    {
        m_found.push_back({rule, offset, std::move(message), std::move(related)});
    }

    // Without a CR the viewer reads a single line. That is reported, and then what the file holds
    // once fix has ended its lines with CR LF, placed in the file as it is and marked as such.
    void checkAsRepaired()
    {
        report(RuleId::LfLineEnd, 0, say(MessageKey::LfLineEnd));
        const LineEndRepair repair = repairLineEnds(m_bytes);
        const RepairedOffsets offsets(repair.bytes, m_bytes.size());
        // The inner run has already sorted its findings and summed up the invalid bytes. Mapping
        // offsets back never reverses their order, so the list needs no second sort and the line
        // end finding stays first.
        for (Diagnostic& found : FileChecker(repair.bytes, m_fileName, m_language).run()) {
            found.byteOffset = offsets.original(found.byteOffset);
            for (RelatedPlace& related : found.related)
                related.byteOffset = offsets.original(related.byteOffset);
            // A byte that cannot be read is one whatever the line ends; the rest depends on them.
            if (found.rule != RuleId::InvalidByte && found.rule != RuleId::UserDefinedChar)
                found.message = say(MessageKey::AfterLineEndFix, {found.message});
            m_found.push_back(std::move(found));
        }
    }

    void walkLines(bool hasLf)
    {
        helpfile::LineSplitter splitter(m_bytes);
        std::string_view raw;
        std::u16string line;
        // Each raw line is a view into the file's bytes, which is what lets offsetIn() place it.
        // The decoded buffer is reused, hence the clear before each append. The builder receives
        // every line, including empty ones and those that already caused a finding.
        while (splitter.next(raw)) {
            line.clear();
            Cp932Codec::decodeAppend(raw, line);
            checkCharacters(raw, line);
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
            // The whole file is passed rather than the line, so that the description can see
            // whether a line end or the end of the file follows the byte.
            if (Cp932Codec::isUndecodable(character.unit))
                report(RuleId::InvalidByte, offset, describeInvalidByte(m_bytes, offset, m_language));
            else if (Cp932Codec::isUserDefined(character.unit))
                report(RuleId::UserDefinedChar, offset,
                    say(MessageKey::UserDefinedChar,
                        {hexByte(static_cast<unsigned char>(raw[at]))
                                + hexByte(static_cast<unsigned char>(raw[at + 1])),
                            codePointName(character.unit)}));
            at += character.length;
        }
    }

    // Past kListedUnreadableBytes, the first stays and the second says how many more there are.
    void sumUpInvalidBytes()
    {
        const auto isInvalid = [](const Diagnostic& found) { return found.rule == RuleId::InvalidByte; };
        const auto invalid = static_cast<std::size_t>(std::count_if(m_found.begin(), m_found.end(), isInvalid));
        // The limit must be at least 1: only a count above it guarantees that the second finding
        // looked up below exists.
        if (invalid <= kListedUnreadableBytes)
            return;
        const auto first = std::find_if(m_found.begin(), m_found.end(), isInvalid);
        const auto second = std::find_if(first + 1, m_found.end(), isInvalid);
        // The number includes the second finding itself. When 50 bytes exceed the limit, the first
        // keeps its own message, the second speaks for 49, and the 48 after it are erased while
        // findings of other rules keep their order.
        second->message = say(MessageKey::EvidentlyForeignBytes, {std::to_string(invalid - 1)});
        m_found.erase(std::remove_if(second + 1, m_found.end(), isInvalid), m_found.end());
    }

    void checkStrayLineFeeds(std::string_view raw)
    {
        for (std::size_t at = raw.find('\n'); at != std::string_view::npos; at = raw.find('\n', at + 1))
            report(RuleId::StrayLf, offsetIn(m_bytes, raw) + at, say(MessageKey::StrayLf));
    }

    void checkLineStart(std::u16string_view line, std::size_t offset)
    {
        if (line.empty())
            return;
        // The cases exclude each other, so a line start yields at most one finding: a directive, a
        // look-alike marker or an indented heading.
        if (line.front() == helpfile::DirectiveMarker) {
            checkDirective(line, offset);
            return;
        }
        if (line.front() == u'◯' || line.front() == u'〇') {
            report(RuleId::LookalikeMarker, offset,
                say(MessageKey::LookalikeMarker, {utf8Of(line.substr(0, 1)), codePointName(line.front())}));
            return;
        }
        const std::size_t blanks
            = static_cast<std::size_t>(std::find_if_not(line.begin(), line.end(), isBlank) - line.begin());
        // A marker without blanks before it is a proper heading. The size test keeps a line of
        // blanks only from being read past its end.
        if (blanks > 0 && blanks < line.size() && helpfile::isHeadingMarker(line[blanks]))
            report(RuleId::IndentedHeading, markerOffset(offset, blanks, line),
                say(MessageKey::IndentedHeading, {utf8Of(line.substr(blanks, 1))}));
    }

    // Blanks are one byte (space, tab) or two (the ideographic space) in code page 932.
    static std::size_t markerOffset(std::size_t lineOffset, std::size_t blanks, std::u16string_view line)
    {
        // Turns an index in the decoded line into a byte offset: an ideographic space and an ASCII
        // space before the marker add 2 + 1 = 3 bytes.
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
        // Reached only when the line does not parse as a directive. "◇２ー" has a digit and a dash
        // look-alike, so the message offers "◇2-"; the value after these three units is left out
        // of it.
        if (line.size() >= 3 && (isAsciiDigit(line[1]) || isFullwidthDigit(line[1]))
            && (line[2] == u'-' || isDashLookalike(line[2]))) {
            std::u16string meant = u"◇";
            meant += asciiDigitOf(line[1]);
            meant += u'-';
            report(RuleId::FullwidthDirective, offset,
                say(MessageKey::FullwidthDirective, {quoted(line.substr(0, 3)), quoted(meant)}));
            return;
        }
        report(RuleId::UnknownDirective, offset, say(MessageKey::DirectiveLineUnknown));
    }

    void checkDirectiveValue(const helpfile::Directive& directive, std::u16string_view line, std::size_t offset)
    {
        // Parsed once for all cases; an empty optional means that the value is not a number. The
        // name is the marker, the digit and the dash, as in "◇1-".
        const std::optional<float> number = helpfile::parseDirectiveNumber(directive.value);
        const std::string name = utf8Of(line.substr(0, 3));
        switch (directive.digit) {
        case u'1':
            if (!number || *number < kMinimumTextPoints || *number > kMaximumTextPoints)
                report(RuleId::BadDirectiveValue, offset, badTextSize(name, line.substr(0, 3), directive.value));
            break;
        case u'2':
            // Any number passes here, whatever its size, unlike the text size above, which must
            // also lie within its limits.
            if (!number)
                report(RuleId::BadDirectiveValue, offset, say(MessageKey::BadBold, {name, quoted(directive.value)}));
            break;
        case u'4':
        case u'5': checkPositionLine(directive, name, number.has_value(), offset); break;
        default:
            report(RuleId::UnknownDirective, offset,
                say(isReservedDigit(directive.digit) ? MessageKey::DirectiveReserved
                                                     : MessageKey::DirectiveUnknownDigit,
                    {name}));
            break;
        }
    }

    // "◇1-12pt" is answered with the line the author meant, "◇1-12".
    std::string badTextSize(const std::string& name, std::u16string_view prefix, std::u16string_view value) const
    {
        std::string message = say(MessageKey::BadTextSize, {name, quoted(value)});
        // The hint wraps the finished message instead of replacing it, and is added only when
        // meantNumber() finds a usable number.
        if (const std::optional<std::u16string> number = meantNumber(value))
            message = say(MessageKey::TextSizeHint, {message, quoted(std::u16string(prefix) + *number)});
        return message;
    }

    void checkPositionLine(
        const helpfile::Directive& directive, const std::string& name, bool isNumber, std::size_t offset)
    {
        const bool left = directive.digit == u'4';
        // Position lines are reported even when their value is valid; the number only decides
        // which rule and message apply.
        if (isNumber)
            report(
                RuleId::PositionLines, offset, say(left ? MessageKey::PositionLeft : MessageKey::PositionTop, {name}));
        else
            report(RuleId::BadDirectiveValue, offset,
                say(left ? MessageKey::BadPositionLeft : MessageKey::BadPositionTop, {name, quoted(directive.value)}));
    }

    void checkStructure(const Document& document)
    {
        // Heading 0 is the title and the rest are topics. Without a title, or with a title alone,
        // there are no topics to judge, so one finding ends the check.
        if (document.headings.empty()) {
            report(RuleId::NoTitle, 0, say(MessageKey::NoTitle));
            return;
        }
        if (document.headings.size() == 1) {
            report(RuleId::NoTopics, document.headings[0].byteOffset,
                say(MessageKey::NoTopics, {quoted(document.headings[0].text)}));
            return;
        }
        checkWidth(document.headings[0], kTitleCells, MessageKey::HeadingTooWideTitle);
        // One past the last listed topic, since the title takes index 0: with 3 listed topics this
        // is 4 and the loop covers 1 to 3. Headings from here on are not checked one by one but
        // share a single finding.
        const std::size_t listedEnd = document.listedTopics() + 1;
        for (std::size_t index = 1; index < listedEnd; ++index) {
            checkTopic(document, index);
            checkWidth(document.headings[index], std::min(kTitleCells, kListCells), MessageKey::HeadingTooWideList);
        }
        if (document.headings.size() > listedEnd)
            reportUnlisted(document, listedEnd);
    }

    void checkTopic(const Document& document, std::size_t index)
    {
        const Heading& topic = document.headings[index];
        // shadowedBy is the index of the heading with which this one collides, and 0 means the
        // title. A duplicate is not also reported as empty, and the related place points to that
        // other heading.
        if (topic.shadowedBy) {
            const Heading& first = document.headings[*topic.shadowedBy];
            const bool title = *topic.shadowedBy == 0;
            report(RuleId::DuplicateHeading, topic.byteOffset,
                say(title ? MessageKey::DuplicateOfTitle : MessageKey::DuplicateOfTopic, {quoted(topic.text)}),
                {{first.byteOffset, say(title ? MessageKey::RelatedTitle : MessageKey::RelatedFirstHeading)}});
            return;
        }
        if (topic.hasText)
            return;
        const std::string message = say(MessageKey::EmptyTopic, {quoted(topic.text)});
        report(RuleId::EmptyTopic, topic.byteOffset,
            looksLikeBullet(topic) ? say(MessageKey::BulletHint, {message}) : message);
    }

    // A topic shows in the list and, once opened, in the title: the narrower of the two decides.
    void checkWidth(const Heading& heading, std::size_t shownCells, MessageKey where)
    {
        const std::size_t cells = displayCells(heading.text);
        // A heading that fills the width exactly still fits.
        if (cells <= shownCells)
            return;
        report(RuleId::HeadingTooWide, heading.byteOffset,
            say(where, {quoted(heading.text), std::to_string(cells), std::to_string(shownCells)}));
    }

    void reportUnlisted(const Document& document, std::size_t firstUnlisted)
    {
        // The caller has made sure that at least one heading is unlisted. The message names the
        // first, so its last number counts only those after it: 5 unlisted headings give 4.
        const std::size_t unlisted = document.headings.size() - firstUnlisted;
        const Heading& first = document.headings[firstUnlisted];
        report(RuleId::TooManyTopics, first.byteOffset,
            say(MessageKey::TooManyTopics,
                {quoted(first.text), std::to_string(kMaxListedTopics + 1), std::to_string(kMaxListedTopics),
                    std::to_string(unlisted - 1)}));
    }

    std::string_view m_bytes;
    std::string_view m_fileName;
    Language m_language;
    // Filled line by line during the walk and read only after it, because a heading's findings can
    // depend on the lines that follow.
    DocumentBuilder m_builder;
    std::vector<Diagnostic> m_found;
};

// The command that converts a UTF-8 draft and keeps it: into help.txt beside it, or, when the
// draft is help.txt itself, after moving it aside.
std::string convertCommand(std::string_view fileName)
{
    const std::string convert = "pallaview-author convert --from utf-8 ";
    if (fileName == "-")
        return convert + "- -o help.txt";
    const std::filesystem::path draft = pathFromArgument(std::string(fileName));
    const std::filesystem::path target = draft.parent_path() / "help.txt";
    const auto text = [](const std::filesystem::path& path) {
        // u8string() returns char8_t text, which does not convert to std::string by itself, so the
        // bytes are copied over.
        const std::u8string name = path.u8string();
        return shellWord(std::string(name.begin(), name.end()));
    };
    // "docs/draft.txt" is converted into "docs/help.txt", in the folder of the draft.
    if (draft.filename() != "help.txt")
        return convert + shellWord(fileName) + " -o " + text(target);
    const std::filesystem::path aside = draft.parent_path() / "help-utf8.txt";
    // Source and target would otherwise be the same file. With "&&" the conversion starts only if
    // the move succeeded.
    return "mv " + shellWord(fileName) + " " + text(aside) + " && " + convert + text(aside) + " -o "
        + shellWord(fileName);
}

} // namespace

std::string describeInvalidByte(std::string_view bytes, std::size_t offset, Language language)
{
    // The offset must be inside the bytes. A byte that cannot begin a pair is named alone; a lead
    // byte before CR, LF or the end of the data is reported as cut off; any other lead byte is
    // named with the byte after it, such as 82 and 20.
    const auto byte = static_cast<unsigned char>(bytes[offset]);
    const bool followed = offset + 1 < bytes.size() && bytes[offset + 1] != '\r' && bytes[offset + 1] != '\n';
    if (!Cp932Codec::isLeadByte(byte))
        return say(language, MessageKey::InvalidByteSingle, {hexByte(byte)});
    if (!followed)
        return say(language, MessageKey::InvalidByteLeadAtEnd, {hexByte(byte)});
    const auto next = static_cast<unsigned char>(bytes[offset + 1]);
    return say(language, MessageKey::InvalidBytePair, {hexByte(byte), hexByte(next)});
}

std::vector<Diagnostic> checkHelpFile(std::string_view bytes, std::string_view fileName, Language language)
{
    return FileChecker(bytes, fileName, language).run();
}

std::optional<Diagnostic> wrongEncodingDiagnostic(std::string_view bytes, std::string_view fileName, Language language)
{
    std::optional<Diagnostic> found = encodingDiagnostic(bytes, language);
    // Only a UTF-8 file gets the conversion command, since that command reads UTF-8; other
    // encoding findings keep their message as it is.
    if (found && found->rule == RuleId::Utf8File)
        found->message = say(language, MessageKey::ConvertAdvice, {found->message, convertCommand(fileName)});
    return found;
}

} // namespace authoring
