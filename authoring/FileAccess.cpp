#include "authoring/FileAccess.h"

#include <cerrno>
#include <fstream>
#include <system_error>

namespace authoring {
namespace {

bool succeeded(const helpfile::ReplaceOutcome& outcome, std::string& reason)
{
    switch (outcome.result) {
    case helpfile::ReplaceResult::Replaced:
    case helpfile::ReplaceResult::Unchanged: return true;
    case helpfile::ReplaceResult::Declined: return false; // the caller knows why its build refused
    case helpfile::ReplaceResult::LeftToOthers:
        reason = "another program is writing it; not written (try again once it has saved)";
        break;
    case helpfile::ReplaceResult::OwnerNotKept:
        reason = "a new file could not keep its owner and group (only its owner may save it); not written";
        break;
    case helpfile::ReplaceResult::AttributesNotKept:
        reason = "its ACL or extended attributes cannot be kept on a new file; not written";
        break;
    case helpfile::ReplaceResult::Gone: reason = "disappeared meanwhile; not written"; break;
    case helpfile::ReplaceResult::NotWritable: reason = "read-only; not written"; break;
    case helpfile::ReplaceResult::FolderNotWritable:
        reason = "its folder does not allow a new file; not written";
        break;
    case helpfile::ReplaceResult::Failed: reason = "could not be replaced; left as it was"; break;
    }
    if (outcome.error)
        reason += " (" + outcome.error.message() + ")";
    return false;
}

std::string systemReason()
{
    return errno != 0 ? std::generic_category().message(errno) : "the system gave no reason";
}

bool writeThrough(const std::filesystem::path& path, std::string_view bytes, std::string& reason)
{
    errno = 0;
    std::ofstream out(path, std::ios::binary);
    if (out)
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (out)
        out.flush();
    if (out)
        return true;
    reason = "cannot be written: " + systemReason();
    return false;
}

} // namespace

std::optional<helpfile::HelpFileContents> readInputFile(const std::filesystem::path& path, std::string& reason)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        reason = "no such file";
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(status)) {
        reason = "not a regular file";
        return std::nullopt;
    }
    helpfile::HelpFileContents contents;
    if (helpfile::readWholeFile(path, contents) != helpfile::ReadStatus::Read) {
        reason = "cannot be read";
        return std::nullopt;
    }
    return contents;
}

bool replaceFile(const std::filesystem::path& path, helpfile::HelpFileContents contents,
    const helpfile::AtomicFileWriter::Build& build, const std::string& declined, std::string& reason)
{
    reason = declined;
    // The author runs the command once the editor has saved: a file written a moment ago is done.
    return succeeded(helpfile::AtomicFileWriter::replaceUnlessOthersWrite(path, std::move(*contents.file),
                         std::move(contents.bytes), build, helpfile::RecentWrite::IsFinished),
        reason);
}

std::filesystem::path pathFromArgument(const std::string& name)
{
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

// A new file starts empty, so that the one way of writing, the atomic replacement, makes its
// content appear whole; should that fail, the empty file goes again. A device or a pipe
// (/dev/null, a FIFO) is written straight through: it cannot be replaced, and nothing else is touched.
bool writeOutputFile(const std::filesystem::path& path, std::string_view bytes, std::string& reason)
{
    std::error_code error;
    const bool existed = std::filesystem::exists(std::filesystem::symlink_status(path, error));
    const std::filesystem::file_status target = std::filesystem::status(path, error);
    if (existed && !std::filesystem::exists(target)
        && std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
        reason = "is a dangling symbolic link; not written";
        return false;
    }
    if (existed && std::filesystem::exists(target) && !std::filesystem::is_regular_file(target)
        && !std::filesystem::is_directory(target))
        return writeThrough(path, bytes, reason);
    errno = 0;
    if (!existed && !std::ofstream(path, std::ios::binary)) {
        reason = "cannot be created: " + systemReason();
        return false;
    }
    if (succeeded(helpfile::AtomicFileWriter::replace(path, bytes), reason))
        return true;
    if (!existed)
        std::filesystem::remove(path, error);
    return false;
}

} // namespace authoring
