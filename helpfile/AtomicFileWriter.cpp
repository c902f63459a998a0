#include "helpfile/AtomicFileWriter.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace helpfile {
namespace {

// Leftovers of a crash are at least this old; a save still running in the folder is younger.
constexpr std::chrono::seconds kStaleAge{60};

// A file written this recently by another program may still be being written (a writer that
// pauses between its parts): it is left alone, and the save waits for a later, quiet moment.
constexpr std::chrono::milliseconds kQuietTime{500};

AtomicFileWriter::ReplaceHook& replaceHook()
{
    static AtomicFileWriter::ReplaceHook hook;
    return hook;
}

void runHook(ReplaceStage stage, const std::filesystem::path& path)
{
    if (replaceHook())
        replaceHook()(stage, path);
}

// The file our last replacement put in place, as we left it: its recent write time is our own.
class OwnWrites {
public:
    void record(const std::optional<fs::FileIdentity>& written)
    {
        const std::lock_guard lock(m_mutex);
        m_last = written;
    }
    bool isOurs(const fs::FileIdentity& file)
    {
        const std::lock_guard lock(m_mutex);
        return m_last && *m_last == file;
    }

private:
    std::mutex m_mutex;
    std::optional<fs::FileIdentity> m_last;
};

OwnWrites& ownWrites()
{
    static OwnWrites writes;
    return writes;
}

// Written within the quiet time by someone else; a time far in the future (another machine's
// clock on a shared folder) says nothing about now.
bool writtenJustNow(const fs::FileIdentity& file)
{
    using namespace std::chrono;
    const auto now = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    const auto age = nanoseconds(now - file.modifiedNs);
    return age > -kQuietTime && age < kQuietTime && !ownWrites().isOurs(file);
}

// The file we read is still at target, as we read it: same file, same size and time, same bytes.
bool stillAsRead(const fs::File& original, const fs::FileIdentity& read, std::string_view source,
    const std::filesystem::path& target)
{
    return original.isAt(target) && original.identity() == read && original.holds(source);
}

ReplaceResult resultOf(fs::PrepareResult prepared)
{
    switch (prepared) {
    case fs::PrepareResult::NotWritable: return ReplaceResult::NotWritable;
    case fs::PrepareResult::FolderNotWritable: return ReplaceResult::FolderNotWritable;
    case fs::PrepareResult::OwnerNotKept: return ReplaceResult::OwnerNotKept;
    case fs::PrepareResult::AttributesNotKept: return ReplaceResult::AttributesNotKept;
    case fs::PrepareResult::Prepared:
    case fs::PrepareResult::Failed: break;
    }
    return ReplaceResult::Failed;
}

// What stands at target when our file did not go in: the other program's file, or nothing.
ReplaceResult notSwappedIn(const std::filesystem::path& target)
{
    return fs::File::open(target) ? ReplaceResult::LeftToOthers : ReplaceResult::Gone;
}

// Puts ours in place of original, provided original stays as read until the swap and until a last
// look after it; otherwise the other program's file stands and ours goes.
ReplaceOutcome swapIn(fs::Replacement& ours, const fs::File& original, const fs::FileIdentity& read,
    std::string_view source, const std::filesystem::path& path, const std::filesystem::path& target)
{
    runHook(ReplaceStage::BeforeComparison, path);
    if (!stillAsRead(original, read, source, target))
        return {notSwappedIn(target), {}};
    runHook(ReplaceStage::BeforeSwap, path);
    std::error_code error;
    switch (ours.swapInto(target, original, error)) {
    case fs::SwapResult::Swapped: break;
    case fs::SwapResult::Displaced: return {ReplaceResult::LeftToOthers, {}};
    case fs::SwapResult::Failed:
        return fs::File::open(target) ? ReplaceOutcome{ReplaceResult::Failed, error}
                                      : ReplaceOutcome{ReplaceResult::Gone, {}};
    }
    runHook(ReplaceStage::AfterSwap, path);
    // A writer that opened the old file before the swap may have written to it since, or another
    // program put its file in the place of ours: theirs stands, and what they wrote stays whole.
    const bool oldFileUntouched = original.identity() == read && original.holds(source);
    if (oldFileUntouched && ours.file().isAt(target)) {
        ownWrites().record(ours.file().identity());
        return {ReplaceResult::Replaced, {}};
    }
    if (!ours.undoSwap(target) && !oldFileUntouched)
        ours.keepAside(); // another program's file stands at target: the written-to old file stays too
    return {ReplaceResult::LeftToOthers, {}};
}

ReplaceOutcome replaceFrom(const std::filesystem::path& path, const fs::File& original, const std::string& source,
    const AtomicFileWriter::Build& build, RecentWrite recentWrite)
{
    const std::optional<std::filesystem::path> target = fs::realFile(path);
    if (!target)
        return {ReplaceResult::Gone, {}};
    fs::removeStaleTemporaryFiles(*target, kStaleAge);
    const std::optional<fs::FileIdentity> read = original.identity();
    if (!read)
        return {ReplaceResult::Failed, {}};
    std::string bytes;
    if (!build(source, bytes))
        return {ReplaceResult::Declined, {}};
    // No byte would change: the file is left alone (its time, its identity, its hard links).
    if (bytes == source)
        return {original.holds(source) ? ReplaceResult::Unchanged : ReplaceResult::LeftToOthers, {}};
    if (read->size != static_cast<long long>(source.size())
        || (recentWrite == RecentWrite::MayGoOn && writtenJustNow(*read)))
        return {ReplaceResult::LeftToOthers, {}};
    std::unique_ptr<fs::Replacement> replacement;
    std::error_code error;
    const fs::PrepareResult prepared = fs::Replacement::prepare(*target, bytes, replacement, error);
    if (prepared != fs::PrepareResult::Prepared)
        return {resultOf(prepared), error};
    return swapIn(*replacement, original, *read, source, path, *target);
}

} // namespace

ReplaceOutcome AtomicFileWriter::replace(const std::filesystem::path& path, std::string_view bytes)
{
    const std::optional<std::filesystem::path> target = fs::realFile(path);
    const std::optional<fs::File> present = target ? fs::File::open(*target) : std::nullopt;
    std::string source;
    if (!present)
        return {ReplaceResult::Gone, {}};
    if (!present->readAll(source))
        return {ReplaceResult::Failed, {}};
    const auto whatever = [bytes](std::string_view, std::string& replacement) {
        replacement.assign(bytes);
        return true;
    };
    return replaceFrom(path, *present, source, whatever, RecentWrite::IsFinished);
}

ReplaceOutcome AtomicFileWriter::replaceUnlessOthersWrite(const std::filesystem::path& path, fs::File original,
    std::string source, const Build& build, RecentWrite recentWrite)
{
    return replaceFrom(path, original, source, build, recentWrite);
}

bool AtomicFileWriter::isOwnWrite(const fs::FileIdentity& file)
{
    return ownWrites().isOurs(file);
}

void AtomicFileWriter::setReplaceHook(ReplaceHook hook)
{
    replaceHook() = std::move(hook);
}

} // namespace helpfile
