#include "helpfile/HelpFile.h"

#include "helpfile/AtomicFileWriter.h"
#include "helpfile/Cp932Codec.h"
#include "helpfile/DirectiveNumber.h"
#include "helpfile/ForeignText.h"
#include "helpfile/HelpFileReader.h"
#include "helpfile/LineKind.h"
#include "helpfile/LineSplitter.h"
#include "helpfile/PositionSave.h"

#include <iostream>
#include <optional>
#include <utility>

namespace helpfile {
namespace {

constexpr char kFileName[] = "help.txt";
constexpr std::u16string_view kLineEnd = u"\r\n";

// The contents list is indexed by a 16-bit signed integer; topics behind its last entry are not listed.
constexpr int kLastEntryIndex = 32766;

// A save whose file disappeared runs the pass once more, which then finds it missing.
constexpr int kMaxPassAttempts = 2;

enum class PassEnd { Done, FileGone };

void applyDirective(const Directive& directive, ViewerOperations& viewer)
{
    const std::optional<float> number = parseDirectiveNumber(directive.value);
    switch (directive.digit) {
    case u'1':
        if (number)
            viewer.setTextSize(*number);
        break;
    case u'2':
        viewer.setTextBold(number && *number != 0.0f);
        break;
    case u'4':
        if (number)
            viewer.setWindowLeft(*number);
        break;
    case u'5':
        if (number)
            viewer.setWindowTop(*number);
        break;
    default:
        break;
    }
}

void showContents(std::string_view bytes, ViewerOperations& viewer)
{
    int headings = 0;
    LineSplitter splitter(bytes);
    std::string_view raw;
    std::u16string line;
    while (splitter.next(raw)) {
        const LineKind kind = lineKindOf(Cp932Codec::decodeFirst(raw));
        if (kind == LineKind::Text)
            continue;
        line.clear();
        Cp932Codec::decodeAppend(raw, line);
        if (kind == LineKind::Directive) {
            if (const std::optional<Directive> directive = parseDirective(line))
                applyDirective(*directive, viewer);
            continue;
        }
        if (headings == 0)
            viewer.setTitle(line);
        else if (headings - 1 <= kLastEntryIndex)
            viewer.writeListEntry(headings - 1, line);
        if (headings <= kLastEntryIndex + 1)
            ++headings; // stops at the first heading past the list, so the count never wraps
    }
}

// Most lines differ from the searched text in length already; a code page 932 line decodes to
// between half its byte count and its byte count, so only those are decoded and compared.
bool lineEquals(std::string_view raw, std::u16string_view wanted, std::u16string& buffer)
{
    if (raw.size() < wanted.size() || raw.size() > 2 * wanted.size())
        return false;
    buffer.clear();
    Cp932Codec::decodeAppend(raw, buffer);
    return buffer == wanted;
}

void showTopic(std::string_view bytes, ViewerOperations& viewer)
{
    const std::u16string wanted = viewer.selectedListEntryText();
    LineSplitter splitter(bytes);
    std::string_view raw;
    std::u16string buffer;
    bool found = false;
    while (!found && splitter.next(raw))
        found = lineEquals(raw, wanted, buffer);
    if (!found)
        return;
    viewer.setTitle(wanted + std::u16string(kLineEnd));
    std::u16string body;
    while (splitter.next(raw)) {
        const LineKind kind = lineKindOf(Cp932Codec::decodeFirst(raw));
        if (kind == LineKind::Heading)
            break;
        if (kind == LineKind::Directive)
            continue;
        Cp932Codec::decodeAppend(raw, body);
        body.append(kLineEnd);
    }
    viewer.setTopicText(body);
}

// Counted on the bytes, where memchr is fast; a CR decodes to one CR, so the count holds for the text.
size_t countLoneCarriageReturns(std::string_view bytes)
{
    size_t lone = 0;
    for (size_t at = bytes.find('\r'); at != std::string_view::npos; at = bytes.find('\r', at + 1))
        lone += at + 1 == bytes.size() || bytes[at + 1] != '\n';
    return lone;
}

// A lone CR ends a line like CR LF does; the shown text separates lines by CR LF only.
void expandLoneCarriageReturns(std::u16string& text, size_t lone)
{
    std::u16string expanded;
    expanded.reserve(text.size() + lone);
    for (size_t i = 0; i < text.size(); ++i) {
        expanded.push_back(text[i]);
        if (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'))
            expanded.push_back(u'\n');
    }
    text = std::move(expanded);
}

// CR and LF are never part of a double-byte character, so the file decodes in one piece with its
// line ends in place; only the final line end goes and lone CRs gain their LF.
void showWholeText(std::string_view bytes, ViewerOperations& viewer)
{
    std::u16string text = Cp932Codec::decode(bytes);
    if (text.ends_with(kLineEnd))
        text.resize(text.size() - kLineEnd.size());
    else if (text.ends_with(u'\r'))
        text.pop_back();
    if (const size_t lone = countLoneCarriageReturns(bytes); lone > 0)
        expandLoneCarriageReturns(text, lone);
    viewer.setTopicText(text);
}

// The file is replaced without the other programs' writes of the meantime getting lost; one that
// cannot be written, or that is evidently no code page 932 text, keeps its bytes and the pass ends
// quietly. The new text is not put into the text box: both callers replace the view at once, and
// for a large file that copy would have tripled the memory of the save.
PassEnd savePosition(HelpFileContents& contents, const std::filesystem::path& file, ViewerOperations& viewer)
{
    const auto build = [&viewer](std::string_view source, std::string& bytes) {
        return foreignSignOf(source) == ForeignSign::None && buildPositionSave(source, viewer, bytes);
    };
    const ReplaceResult result = AtomicFileWriter::replaceKeepingOtherWrites(file, std::move(*contents.file),
                                                                             std::move(contents.bytes), build);
    // The one save that is refused for a reason the user cannot see in the file itself.
    if (result == ReplaceResult::AttributesNotKept)
        std::cerr << "pallaview: " << file.string()
                  << ": its ACL or extended attributes cannot be kept on a new file; the position is not saved\n";
    return result == ReplaceResult::Gone ? PassEnd::FileGone : PassEnd::Done;
}

PassEnd runPass(HelpFileMode mode, ViewerOperations& viewer, const std::filesystem::path& file)
{
    viewer.setListVisible(mode == HelpFileMode::Contents);
    viewer.setTopicText(std::u16string());
    if (!isOrdinaryFile(file)) {
        viewer.ShowMissingFileNotice();
        return PassEnd::Done;
    }
    // A file that is there but cannot be read ends the pass like an empty view: the list and the
    // text are already set as the mode wants them, and nothing is reported or written.
    HelpFileContents contents;
    if (readWholeFile(file, contents) != ReadStatus::Read)
        return PassEnd::Done;
    switch (mode) {
    case HelpFileMode::Contents:
        showContents(contents.bytes, viewer);
        break;
    case HelpFileMode::Topic:
        showTopic(contents.bytes, viewer);
        break;
    case HelpFileMode::WholeText:
        showWholeText(contents.bytes, viewer);
        break;
    case HelpFileMode::SavePosition:
        return savePosition(contents, file, viewer);
    }
    return PassEnd::Done;
}

} // namespace

void ProcessHelpFile(HelpFileMode mode, ViewerOperations& viewer, const std::filesystem::path& directory)
{
    try {
        const std::filesystem::path file = directory / kFileName;
        for (int attempt = 0; attempt < kMaxPassAttempts; ++attempt) {
            if (runPass(mode, viewer, file) == PassEnd::Done)
                return;
        }
    } catch (...) {
        // The viewer must stay usable whatever happens to one pass (out of memory, a failing viewer
        // operation); the file has not been touched unless the replacement completed.
    }
}

} // namespace helpfile
