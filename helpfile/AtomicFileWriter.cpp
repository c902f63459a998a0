#include "helpfile/AtomicFileWriter.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace helpfile {
namespace {

// Leftovers of a crash are at least this old; a save still running in the folder is younger.
constexpr std::chrono::seconds kStaleAge{60};

// A file that other programs keep changing is left to them after this many builds.
constexpr int kMaxAttempts = 5;

// Late appends to the old file are carried over to the new one at most this many times, and
// looked for once more after a pause that a writer caught between opening and writing needs.
constexpr int kMaxCarryOvers = 8;
constexpr std::chrono::milliseconds kSettleTime{5};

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

ReplaceResult resultOf(fs::PrepareResult prepared)
{
    return prepared == fs::PrepareResult::NotWritable ? ReplaceResult::NotWritable : ReplaceResult::Failed;
}

// Takes what another program did to a file that held `had` and now holds `now` into the source:
// bytes appended to it are appended to the source as well, any other edit becomes the source.
void absorbChange(std::string& source, std::string_view had, std::string&& now)
{
    if (now.size() >= had.size() && std::string_view(now).starts_with(had))
        source.append(now, had.size());
    else
        source = std::move(now);
}

// The file that must stand at the path right before a swap, and the bytes it must still hold
// there: first the original with the source, later our own last replacement with its bytes.
class Watch {
public:
    explicit Watch(fs::File original)
        : m_original(std::move(original))
    {
    }

    const fs::File& file() const { return m_standing ? m_standing->file() : *m_original; }
    std::string_view expected(const std::string& source) const { return m_standing ? m_bytes : source; }
    bool isOurs() const { return m_standing != nullptr; }

    void watchOriginal(fs::File original)
    {
        m_original = std::move(original);
        m_standing.reset();
        m_bytes.clear();
    }
    void watchOurs(std::unique_ptr<fs::Replacement> standing, std::string bytes)
    {
        m_standing = std::move(standing);
        m_bytes = std::move(bytes);
        m_original.reset();
    }
    // Another program's change of our standing file becomes what it must hold from now on.
    void expect(std::string bytes) { m_bytes = std::move(bytes); }

private:
    std::optional<fs::File> m_original;
    std::unique_ptr<fs::Replacement> m_standing;
    std::string m_bytes;
};

enum class Check { Unchanged, Changed, Gone, Failed };

// After the swap a program that opened the old file before it may still append to it: such
// lines are appended to the new file as well (and to written, what it holds), as that program
// would have done a moment later. What is no plain append is left for a new build: Changed.
Check carryOverLateAppends(Watch& watch, std::string& source, fs::Replacement& replacement,
    const std::filesystem::path& target, std::string& written)
{
    bool settled = false;
    for (int round = 0; round < kMaxCarryOvers; ++round) {
        if (watch.file().holds(watch.expected(source))) {
            if (settled)
                return Check::Unchanged;
            // A writer that opened the old file right before the swap may be a moment late.
            std::this_thread::sleep_for(kSettleTime);
            settled = true;
            continue;
        }
        std::string now;
        if (!watch.file().readAll(now))
            return Check::Failed;
        const std::string_view had = watch.expected(source);
        const std::string_view added = std::string_view(now).substr(std::min(had.size(), now.size()));
        if (!std::string_view(now).starts_with(had) || !replacement.appendAt(target, added)) {
            absorbChange(source, had, std::move(now));
            return Check::Changed;
        }
        // Carried over, the lines are part of what a later build starts from and of what ours holds.
        source.append(added);
        written.append(added);
        if (watch.isOurs())
            watch.expect(std::move(now));
    }
    return Check::Unchanged;
}

// Compares the watched file with what it must hold; a change is taken into the source.
Check takeInChanges(Watch& watch, std::string& source)
{
    if (watch.file().holds(watch.expected(source)))
        return Check::Unchanged;
    std::string now;
    if (!watch.file().readAll(now))
        return Check::Failed;
    const std::string_view had = watch.expected(source);
    if (!watch.isOurs()) {
        absorbChange(source, had, std::move(now));
        return Check::Changed;
    }
    std::string copy = now;
    absorbChange(source, had, std::move(copy));
    watch.expect(std::move(now));
    return Check::Changed;
}

// Before the swap: the watched file must still stand at target (an editor may have renamed
// another file over it) and hold what it held.
Check checkBeforeSwap(Watch& watch, std::string& source, const std::filesystem::path& target)
{
    if (!watch.file().isAt(target)) {
        std::optional<fs::File> other = fs::File::open(target);
        if (!other)
            return Check::Gone;
        if (!other->readAll(source))
            return Check::Failed;
        watch.watchOriginal(std::move(*other));
        return Check::Changed;
    }
    return takeInChanges(watch, source);
}

} // namespace

ReplaceResult AtomicFileWriter::replace(const std::filesystem::path& path, std::string_view bytes)
{
    const std::optional<std::filesystem::path> target = fs::realFile(path);
    if (!target)
        return ReplaceResult::Gone;
    fs::removeStaleTemporaryFiles(*target, kStaleAge);
    std::unique_ptr<fs::Replacement> replacement;
    const fs::PrepareResult prepared = fs::Replacement::prepare(*target, bytes, replacement);
    if (prepared != fs::PrepareResult::Prepared)
        return resultOf(prepared);
    return replacement->swapInto(*target) ? ReplaceResult::Replaced : ReplaceResult::Failed;
}

ReplaceResult AtomicFileWriter::replaceKeepingOtherWrites(
    const std::filesystem::path& path, fs::File original, std::string source, const Build& build)
{
    const std::optional<std::filesystem::path> target = fs::realFile(path);
    if (!target)
        return ReplaceResult::Gone;
    fs::removeStaleTemporaryFiles(*target, kStaleAge);
    Watch watch(std::move(original));
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        std::string bytes;
        if (!build(source, bytes))
            return ReplaceResult::Declined;
        std::unique_ptr<fs::Replacement> replacement;
        const fs::PrepareResult prepared = fs::Replacement::prepare(*target, bytes, replacement);
        if (prepared != fs::PrepareResult::Prepared)
            return resultOf(prepared);
        runHook(ReplaceStage::BeforeComparison, path);
        switch (checkBeforeSwap(watch, source, *target)) {
        case Check::Unchanged: break;
        case Check::Changed: continue;
        case Check::Gone: return ReplaceResult::Gone;
        case Check::Failed: return ReplaceResult::Failed;
        }
        runHook(ReplaceStage::BeforeSwap, path);
        if (!replacement->swapInto(*target))
            return ReplaceResult::Failed;
        runHook(ReplaceStage::AfterSwap, path);
        // Other writes to the old file are read back through our descriptor and the file is
        // built again with them.
        if (carryOverLateAppends(watch, source, *replacement, *target, bytes) != Check::Changed)
            return ReplaceResult::Replaced;
        watch.watchOurs(std::move(replacement), std::move(bytes));
    }
    return ReplaceResult::LeftToOthers;
}

void AtomicFileWriter::setReplaceHook(ReplaceHook hook)
{
    replaceHook() = std::move(hook);
}

} // namespace helpfile
