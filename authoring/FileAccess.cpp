#include "authoring/FileAccess.h"

#include <cerrno>
#include <fstream>
#include <system_error>

namespace authoring {
namespace {

// The one place where a replacement's result becomes what the author reads: a catalogue key per
// result that did not end well (MessageKey::Replace...), with the system's reason where it gave
// one. Declined keeps the caller's reason, since only the caller knows why its build refused.
bool succeeded(const helpfile::ReplaceOutcome& outcome, std::string& reason, Language language)
{
    MessageKey key = MessageKey::ReplaceFailed;
    switch (outcome.result) {
    case helpfile::ReplaceResult::Replaced:
    case helpfile::ReplaceResult::Unchanged: return true;
    case helpfile::ReplaceResult::Declined: return false;
    case helpfile::ReplaceResult::LeftToOthers: key = MessageKey::ReplaceLeftToOthers; break;
    case helpfile::ReplaceResult::OwnerNotKept: key = MessageKey::ReplaceOwnerNotKept; break;
    case helpfile::ReplaceResult::FolderNotWritable: key = MessageKey::ReplaceFolderNotWritable; break;
    case helpfile::ReplaceResult::AttributesNotKept: key = MessageKey::ReplaceAttributesNotKept; break;
    case helpfile::ReplaceResult::Gone: key = MessageKey::ReplaceGone; break;
    case helpfile::ReplaceResult::NotWritable: key = MessageKey::ReplaceNotWritable; break;
    case helpfile::ReplaceResult::Failed: key = MessageKey::ReplaceFailed; break;
    }
    reason = say(language, key);
    if (outcome.error)
        reason += " (" + outcome.error.message() + ")";
    return false;
}

std::string systemReason(Language language)
{
    return errno != 0 ? std::generic_category().message(errno) : say(language, MessageKey::NoSystemReason);
}

bool writeThrough(const std::filesystem::path& path, std::string_view bytes, std::string& reason, Language language)
{
    errno = 0;
    std::ofstream out(path, std::ios::binary);
    if (out)
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (out)
        out.flush();
    if (out)
        return true;
    reason = say(language, MessageKey::CannotWrite, {systemReason(language)});
    return false;
}

} // namespace

std::optional<helpfile::HelpFileContents> readInputFile(
    const std::filesystem::path& path, std::string& reason, Language language)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        reason = say(language, MessageKey::NoSuchFile);
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(status)) {
        reason = say(language, MessageKey::NotRegularFile);
        return std::nullopt;
    }
    helpfile::HelpFileContents contents;
    if (helpfile::readWholeFile(path, contents) != helpfile::ReadStatus::Read) {
        reason = say(language, MessageKey::CannotRead);
        return std::nullopt;
    }
    return contents;
}

bool replaceFile(const std::filesystem::path& path, helpfile::HelpFileContents contents,
    const helpfile::AtomicFileWriter::Build& build, const std::string& declined, std::string& reason, Language language)
{
    reason = declined;
    // The author runs the command once the editor has saved: a file written a moment ago is done.
    return succeeded(helpfile::AtomicFileWriter::replaceUnlessOthersWrite(path, std::move(*contents.file),
                         std::move(contents.bytes), build, helpfile::RecentWrite::IsFinished),
        reason, language);
}

std::filesystem::path pathFromArgument(const std::string& name)
{
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

// A new file starts empty, so that the one way of writing, the atomic replacement, makes its
// content appear whole; should that fail, the empty file goes again. A device or a pipe
// (/dev/null, a FIFO) is written straight through: it cannot be replaced, and nothing else is touched.
bool writeOutputFile(const std::filesystem::path& path, std::string_view bytes, std::string& reason, Language language)
{
    std::error_code error;
    const bool existed = std::filesystem::exists(std::filesystem::symlink_status(path, error));
    const std::filesystem::file_status target = std::filesystem::status(path, error);
    if (existed && !std::filesystem::exists(target)
        && std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
        reason = say(language, MessageKey::OutputDanglingLink);
        return false;
    }
    if (existed && std::filesystem::exists(target) && !std::filesystem::is_regular_file(target)
        && !std::filesystem::is_directory(target))
        return writeThrough(path, bytes, reason, language);
    errno = 0;
    if (!existed && !std::ofstream(path, std::ios::binary)) {
        reason = say(language, MessageKey::CannotCreate, {systemReason(language)});
        return false;
    }
    if (succeeded(helpfile::AtomicFileWriter::replace(path, bytes), reason, language))
        return true;
    if (!existed)
        std::filesystem::remove(path, error);
    return false;
}

} // namespace authoring
