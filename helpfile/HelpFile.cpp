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
#include <string_view>
#include <utility>
#include <vector>

namespace helpfile {
namespace {

constexpr char kFileName[] = "help.txt";
constexpr std::u16string_view kLineEnd = u"\r\n";

// The contents list is indexed by a 16-bit signed integer; topics behind its last entry are not listed.
constexpr int kLastEntryIndex = 32766;

// A save whose file disappeared runs the pass once more, which then finds it missing.
constexpr int kMaxPassAttempts = 2;

// A file that changes size while a pass reads it is read again, at most this often in all.
constexpr int kMaxReadAttempts = 3;

enum class PassEnd { Done, FileGone };

// A directive as the Contents pass met it, applied once the whole file has been read.
struct Setting {
    char16_t digit;
    std::optional<float> number;
};

void applySetting(const Setting& setting, ViewerOperations& viewer)
{
    switch (setting.digit) {
    case u'1':
        if (setting.number)
            viewer.setTextSize(*setting.number);
        break;
    case u'2': viewer.setTextBold(setting.number && *setting.number != 0.0f); break;
    case u'4':
        if (setting.number)
            viewer.setWindowLeft(*setting.number);
        break;
    case u'5':
        if (setting.number)
            viewer.setWindowTop(*setting.number);
        break;
    default: break;
    }
}

// Each read pass takes the file piece by piece and shows what it found only once the file has
// been read whole, so a reading that found the file changing can start over with a fresh pass.

// The title, the entries and the settings, in the order of the file.
class ContentsPass {
public:
    bool take(std::string_view lines)
    {
        LineSplitter splitter(lines);
        std::string_view raw;
        while (splitter.next(raw)) {
            const LineKind kind = lineKindOf(Cp932Codec::decodeFirst(raw));
            if (kind != LineKind::Text)
                takeLine(kind, raw);
        }
        return true;
    }

    void show(ViewerOperations& viewer)
    {
        if (m_title)
            viewer.setTitle(*m_title);
        if (!m_entries.empty())
            viewer.writeListEntries(std::move(m_entries));
        for (const Setting& setting : m_settings)
            applySetting(setting, viewer);
    }

private:
    // Decoded into one reused buffer; a kept line is copied out at its exact length.
    void takeLine(LineKind kind, std::string_view raw)
    {
        m_line.clear();
        Cp932Codec::decodeAppend(raw, m_line);
        if (kind == LineKind::Directive) {
            if (const std::optional<Directive> directive = parseDirective(m_line))
                m_settings.push_back({directive->digit, parseDirectiveNumber(directive->value)});
        } else if (!m_title) {
            m_title = m_line;
        } else if (m_entries.size() <= kLastEntryIndex) {
            m_entries.push_back(m_line);
        }
    }

    std::u16string m_line;
    std::optional<std::u16string> m_title;
    std::vector<std::u16string> m_entries;
    std::vector<Setting> m_settings;
};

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

// The first line equal to the selected entry, then the body up to the next heading.
class TopicPass {
public:
    explicit TopicPass(std::u16string wanted)
        : m_wanted(std::move(wanted))
    {
    }

    bool take(std::string_view lines)
    {
        LineSplitter splitter(lines);
        std::string_view raw;
        while (!m_found && splitter.next(raw))
            m_found = lineEquals(raw, m_wanted, m_buffer);
        while (m_found && splitter.next(raw)) {
            const LineKind kind = lineKindOf(Cp932Codec::decodeFirst(raw));
            if (kind == LineKind::Heading)
                return false; // the topic has ended; nothing behind it is read
            if (kind == LineKind::Directive)
                continue;
            Cp932Codec::decodeAppend(raw, m_body);
            m_body.append(kLineEnd);
        }
        return true;
    }

    void show(ViewerOperations& viewer)
    {
        if (!m_found)
            return;
        viewer.setTitle(m_wanted + std::u16string(kLineEnd));
        viewer.setTopicText(m_body);
    }

private:
    std::u16string m_wanted;
    std::u16string m_buffer;
    std::u16string m_body;
    bool m_found = false;
};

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

// CR and LF are never part of a double-byte character, and a piece ends with a whole line, so the
// pieces decode one after the other with their line ends in place; at the end only the final line
// end goes and lone CRs gain their LF.
class WholeTextPass {
public:
    explicit WholeTextPass(long long size) { m_text.reserve(size > 0 ? static_cast<size_t>(size) : 0); }

    bool take(std::string_view lines)
    {
        Cp932Codec::decodeAppend(lines, m_text);
        m_lone += countLoneCarriageReturns(lines);
        return true;
    }

    void show(ViewerOperations& viewer)
    {
        if (m_text.ends_with(kLineEnd))
            m_text.resize(m_text.size() - kLineEnd.size());
        else if (m_text.ends_with(u'\r'))
            m_text.pop_back();
        if (m_lone > 0)
            expandLoneCarriageReturns(m_text, m_lone);
        viewer.setTopicText(m_text);
    }

private:
    std::u16string m_text;
    size_t m_lone = 0;
};

// Reads file into a fresh pass until one reading finds the file as it was when it began (a few
// times at most; then the last reading stands), and shows that pass.
template <typename MakePass> void readAndShow(const fs::File& file, ViewerOperations& viewer, const MakePass& makePass)
{
    for (int attempt = 1;; ++attempt) {
        auto pass = makePass();
        const PieceRead result = readLinePieces(file, [&pass](std::string_view lines) { return pass.take(lines); });
        if (result == PieceRead::Unreadable)
            return;
        if (result == PieceRead::Read || attempt == kMaxReadAttempts) {
            pass.show(viewer);
            return;
        }
    }
}

// Why a save wrote nothing, where the file itself does not show it; nothing for the other results.
const char* unseenReason(ReplaceResult result)
{
    switch (result) {
    case ReplaceResult::OwnerNotKept: return "a new file could not keep its owner and group";
    case ReplaceResult::AttributesNotKept: return "its ACL or extended attributes cannot be kept on a new file";
    case ReplaceResult::FolderNotWritable: return "its folder does not allow a new file";
    case ReplaceResult::Failed: return "it could not be replaced";
    default: return nullptr;
    }
}

// The file is replaced unless another program is writing it, whose version then stands: the
// position stays in the window for a later, quiet save. One that cannot be written, or that is
// evidently no code page 932 text, keeps its bytes and the pass ends quietly, but for the reasons
// that the user cannot see in the file itself. The new text is not put into the text box: both
// callers replace the view at once, and for a large file that copy would have tripled the memory
// of the save.
PassEnd savePosition(HelpFileContents& contents, const std::filesystem::path& file, ViewerOperations& viewer)
{
    const auto build = [&viewer](std::string_view source, std::string& bytes) {
        return foreignSignOf(source) == ForeignSign::None && buildPositionSave(source, viewer, bytes);
    };
    const ReplaceOutcome outcome
        = AtomicFileWriter::replaceUnlessOthersWrite(file, std::move(*contents.file), std::move(contents.bytes), build);
    if (const char* why = unseenReason(outcome.result))
        std::cerr << "pallaview: " << file.string() << ": " << why
                  << (outcome.error ? " (" + outcome.error.message() + ")" : std::string())
                  << "; the position is not saved\n";
    return outcome.result == ReplaceResult::Gone ? PassEnd::FileGone : PassEnd::Done;
}

// Shows what a pass that only reads finds in the open file.
void showFile(HelpFileMode mode, const fs::File& file, ViewerOperations& viewer)
{
    switch (mode) {
    case HelpFileMode::Contents: readAndShow(file, viewer, [] { return ContentsPass(); }); break;
    case HelpFileMode::Topic:
        readAndShow(file, viewer, [&viewer] { return TopicPass(viewer.selectedListEntryText()); });
        break;
    case HelpFileMode::WholeText: readAndShow(file, viewer, [&file] { return WholeTextPass(file.size()); }); break;
    case HelpFileMode::SavePosition: break;
    }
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
    if (mode == HelpFileMode::SavePosition) {
        HelpFileContents contents;
        if (readWholeFile(file, contents) != ReadStatus::Read)
            return PassEnd::Done;
        return savePosition(contents, file, viewer);
    }
    if (const std::optional<fs::File> opened = fs::File::open(file))
        showFile(mode, *opened, viewer);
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
