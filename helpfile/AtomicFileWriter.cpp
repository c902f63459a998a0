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

// A file seen changing is read again after this pause until two reads agree, this many times at
// most; a writer between its truncation and its last write is caught by it.
constexpr std::chrono::milliseconds kChangeSettleTime{20};
constexpr int kSettleRounds = 10;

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
    switch (prepared) {
    case fs::PrepareResult::NotWritable: return ReplaceResult::NotWritable;
    case fs::PrepareResult::AttributesNotKept: return ReplaceResult::AttributesNotKept;
    case fs::PrepareResult::Prepared:
    case fs::PrepareResult::Failed: break;
    }
    return ReplaceResult::Failed;
}

enum class Check {
    Unchanged, // the file holds what it must
    Changed, // another program's settled change was taken into the source; build again
    Moving, // the file kept changing within the settle rounds; nothing can be built from it
    GaveBack, // the old file went back in place for the program that still writes it
    Displaced, // another program put its own file in the place of ours
    Gone,
    Failed
};

// Reads a file that was seen changing until two reads a settle time apart agree, so that nothing
// is built from a writer's half-written content: Changed with the settled bytes, or Moving.
Check readSettled(const fs::File& file, std::string& bytes)
{
    if (!file.readAll(bytes))
        return Check::Failed;
    for (int round = 0; round < kSettleRounds; ++round) {
        std::this_thread::sleep_for(kChangeSettleTime);
        if (file.holds(bytes))
            return Check::Changed;
        if (!file.readAll(bytes))
            return Check::Failed;
    }
    return Check::Moving;
}

// Takes what another program did to a file that held `had` and now holds `now` into the source:
// bytes appended to it are appended to the source as well, any other edit becomes the source.
void absorbChange(std::string& source, std::string_view had, const std::string& now)
{
    if (now.size() >= had.size() && std::string_view(now).starts_with(had))
        source.append(now, had.size());
    else
        source = now;
}

// The files that other programs may write while we replace one: the one standing at the path
// (first the original, which holds the source, later our own last replacement with its bytes) and,
// after a swap, the one it replaced, which a program that opened it earlier still writes to.
class Watch {
public:
    explicit Watch(fs::File original)
        : m_original(std::move(original))
    {
    }

    bool swapped() const { return m_ours != nullptr; }
    const fs::File& standing() const { return m_ours ? m_ours->file() : *m_original; }
    std::string_view standingBytes(const std::string& source) const { return m_ours ? m_oursBytes : source; }
    // The file our last swap replaced, or nothing before the first swap (or once it is no longer held).
    const fs::File* replaced() const
    {
        if (m_previous)
            return &m_previous->file();
        return m_ours && m_original ? &*m_original : nullptr;
    }
    std::string_view replacedBytes(const std::string& source) const { return m_previous ? m_previousBytes : source; }
    fs::Replacement& ours() { return *m_ours; }

    // Another program renamed its own file over the original before our first swap.
    void watchOriginal(fs::File original) { m_original = std::move(original); }
    // Ours now stands at the path, the file it replaced beside it.
    void swappedIn(std::unique_ptr<fs::Replacement> replacement, std::string bytes)
    {
        if (m_ours) {
            m_previous = std::move(m_ours);
            m_previousBytes = std::move(m_oursBytes);
            m_original.reset();
        }
        m_ours = std::move(replacement);
        m_oursBytes = std::move(bytes);
    }
    // Bytes appended to the replaced file and carried over to ours: both hold them now, and so
    // does the source, which is what the original must hold.
    void carriedOver(std::string_view added, std::string& source)
    {
        if (m_previous)
            m_previousBytes.append(added);
        source.append(added);
        m_oursBytes.append(added);
    }
    // A change of our standing file, or of the one it replaced, becomes what it must hold.
    void expectStanding(std::string bytes) { m_oursBytes = std::move(bytes); }
    void expectReplaced(std::string bytes)
    {
        if (m_previous)
            m_previousBytes = std::move(bytes);
    }

private:
    std::optional<fs::File> m_original;
    std::unique_ptr<fs::Replacement> m_previous;
    std::string m_previousBytes;
    std::unique_ptr<fs::Replacement> m_ours;
    std::string m_oursBytes;
};

// A watched file that no longer holds `had`: its settled content is taken into the source.
Check takeInChange(const fs::File& file, std::string_view had, std::string& source, std::string& now)
{
    const Check settled = readSettled(file, now);
    if (settled == Check::Changed)
        absorbChange(source, had, now);
    return settled;
}

// Right before a swap: the standing file must still be at target (an editor may have renamed
// another file over it) and hold what it held; so must the file that our last swap replaced.
Check checkBeforeSwap(Watch& watch, std::string& source, const std::filesystem::path& target)
{
    if (!watch.standing().isAt(target)) {
        if (watch.swapped())
            return Check::Displaced;
        std::optional<fs::File> other = fs::File::open(target);
        if (!other)
            return Check::Gone;
        const Check settled = readSettled(*other, source);
        watch.watchOriginal(std::move(*other));
        return settled;
    }
    std::string now;
    if (const fs::File* replaced = watch.replaced(); replaced && !replaced->holds(watch.replacedBytes(source))) {
        const std::string had(watch.replacedBytes(source));
        const Check check = takeInChange(*replaced, had, source, now);
        if (check == Check::Changed)
            watch.expectReplaced(now);
        return check;
    }
    if (watch.standing().holds(watch.standingBytes(source)))
        return Check::Unchanged;
    const std::string had(watch.standingBytes(source));
    const Check check = takeInChange(watch.standing(), had, source, now);
    if (check == Check::Changed && watch.swapped())
        watch.expectStanding(std::move(now));
    return check;
}

// Right after a swap, a program that opened the replaced file before it may still write to it.
// Appends are carried over to the new file as that program would have made them a moment later
// (and to what it must hold), or built in, as lateAppends says; any other edit gives the
// replaced file back to that program where it was kept, or else is built in once it settles.
Check checkAfterSwap(Watch& watch, std::string& source, const std::filesystem::path& target, LateAppends lateAppends)
{
    const fs::File& replaced = *watch.replaced();
    bool settled = false;
    for (int round = 0; round < kMaxCarryOvers; ++round) {
        const std::string_view had = watch.replacedBytes(source);
        if (replaced.holds(had)) {
            if (settled)
                return Check::Unchanged;
            // A writer that opened the old file right before the swap may be a moment late.
            std::this_thread::sleep_for(kSettleTime);
            settled = true;
            continue;
        }
        std::string now;
        if (!replaced.readAll(now))
            return Check::Failed;
        const bool appended = now.size() >= had.size() && std::string_view(now).starts_with(had);
        if (appended && lateAppends == LateAppends::CarriedOver
            && watch.ours().appendAt(target, std::string_view(now).substr(had.size()))) {
            // Carried over, the lines are part of what a later build starts from and of what ours holds.
            watch.carriedOver(std::string_view(now).substr(had.size()), source);
            continue;
        }
        if (!appended && watch.ours().giveBack(target))
            return Check::GaveBack;
        const std::string before(had);
        const Check check = takeInChange(replaced, before, source, now);
        if (check == Check::Changed)
            watch.expectReplaced(std::move(now));
        return check;
    }
    return Check::Unchanged;
}

// What stands at the path when a replacement ends without another swap.
ReplaceResult endedAs(const Watch& watch, ReplaceResult beforeAnySwap)
{
    return watch.swapped() ? ReplaceResult::ReplacedWithoutLateEdit : beforeAnySwap;
}

} // namespace

ReplaceResult AtomicFileWriter::replace(const std::filesystem::path& path, std::string_view bytes)
{
    const std::optional<std::filesystem::path> target = fs::realFile(path);
    if (!target)
        return ReplaceResult::Gone;
    fs::removeStaleTemporaryFiles(*target, kStaleAge);
    if (const std::optional<fs::File> present = fs::File::open(*target); present && present->holds(bytes))
        return ReplaceResult::Unchanged;
    std::unique_ptr<fs::Replacement> replacement;
    const fs::PrepareResult prepared = fs::Replacement::prepare(*target, bytes, replacement);
    if (prepared != fs::PrepareResult::Prepared)
        return resultOf(prepared);
    return replacement->swapInto(*target) ? ReplaceResult::Replaced : ReplaceResult::Failed;
}

ReplaceResult AtomicFileWriter::replaceKeepingOtherWrites(const std::filesystem::path& path, fs::File original,
    std::string source, const Build& build, LateAppends lateAppends)
{
    const std::optional<std::filesystem::path> target = fs::realFile(path);
    if (!target)
        return ReplaceResult::Gone;
    fs::removeStaleTemporaryFiles(*target, kStaleAge);
    Watch watch(std::move(original));
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        std::string bytes;
        if (!build(source, bytes))
            return endedAs(watch, ReplaceResult::Declined);
        // No byte would change: the file is left alone (its time, its identity, its hard links).
        if (bytes == watch.standingBytes(source))
            return watch.swapped() ? ReplaceResult::Replaced : ReplaceResult::Unchanged;
        std::unique_ptr<fs::Replacement> replacement;
        const fs::PrepareResult prepared = fs::Replacement::prepare(*target, bytes, replacement);
        if (prepared != fs::PrepareResult::Prepared)
            return endedAs(watch, resultOf(prepared));
        runHook(ReplaceStage::BeforeComparison, path);
        switch (checkBeforeSwap(watch, source, *target)) {
        case Check::Unchanged: break;
        case Check::Changed: continue;
        case Check::Moving: return endedAs(watch, ReplaceResult::LeftToOthers);
        case Check::GaveBack:
        case Check::Displaced: return ReplaceResult::LeftToOthers;
        case Check::Gone: return endedAs(watch, ReplaceResult::Gone);
        case Check::Failed: return endedAs(watch, ReplaceResult::Failed);
        }
        runHook(ReplaceStage::BeforeSwap, path);
        if (!replacement->swapInto(*target))
            return endedAs(watch, ReplaceResult::Failed);
        watch.swappedIn(std::move(replacement), std::move(bytes));
        runHook(ReplaceStage::AfterSwap, path);
        switch (checkAfterSwap(watch, source, *target, lateAppends)) {
        case Check::Unchanged: return ReplaceResult::Replaced;
        case Check::Changed: continue;
        case Check::GaveBack:
        case Check::Displaced: return ReplaceResult::LeftToOthers;
        case Check::Moving:
        case Check::Gone:
        case Check::Failed: return ReplaceResult::ReplacedWithoutLateEdit;
        }
    }
    return endedAs(watch, ReplaceResult::LeftToOthers);
}

void AtomicFileWriter::setReplaceHook(ReplaceHook hook)
{
    replaceHook() = std::move(hook);
}

} // namespace helpfile
