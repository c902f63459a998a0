#pragma once

#include "helpfile/FileSystem.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace helpfile {

// How a replacement ended; each value names the file that stands at the path afterwards.
enum class ReplaceResult {
    Replaced, // the file now holds the new bytes
    Unchanged, // the file already held the new bytes; nothing was written
    Declined, // the build refused the content it was given; nothing was written
    LeftToOthers, // another program was writing the file; its version stands exactly as it wrote it
    Gone, // the file disappeared before the swap; nothing was created
    NotWritable, // the user may not write the file (no owner write bit, no access, read-only file system)
    FolderNotWritable, // no new file can be made beside it (a read-only folder, no access to it); nothing was written
    OwnerNotKept, // a new file could not have the file's owner and group; nothing was written
    AttributesNotKept, // the file's ACL or extended attributes cannot be kept on a new file; nothing was written
    Failed // the replacement could not be made, written, synced or swapped in; the file is as it was
};

// A replacement's result and, where the system gave one, its reason ("Permission denied").
struct ReplaceOutcome {
    ReplaceResult result = ReplaceResult::Failed;
    std::error_code error;
};

// What a file that was written a moment before the replacement is taken for.
enum class RecentWrite {
    MayGoOn, // its writer may be pausing between two parts: leave the file to it (the viewer's save)
    IsFinished // the caller knows its writers have ended (a command the author runs after saving)
};

// The moments of a replacement at which a test may change the file.
enum class ReplaceStage {
    BeforeComparison, // the new bytes are synced; the file is about to be compared with its source
    BeforeSwap, // the comparison found the file unchanged; the swap comes next
    AfterSwap // the new file stands in place; the old one, set aside, is about to be looked at once more
};

// Replaces files in one step: the new bytes go to a nameless file beside the real file (a
// symbolic link's target, so the link stays a link), are synced, and are swapped in by an
// exchange, with the old owner, group, permission bits, ACL and extended attributes, or not at all.
// A file without its owner's write bit is never written, nor is one whose new bytes equal its
// present ones. When another program writes, we step back: a file seen changing at any moment of a
// replacement (written a moment before it unless the caller knows better, changed between the read and the swap,
// written to or displaced right after the swap) is left exactly as that program wrote it, and nothing of ours stays. A
// name is removed only when the file under it is provably one we made or set aside. Each replacement first removes our
// own temporary files that a crash left in that folder more than a minute ago, and no other file.
class AtomicFileWriter {
public:
    // Makes the new content of a file from its present content; false declines to write anything.
    using Build = std::function<bool(std::string_view source, std::string& replacement)>;
    using ReplaceHook = std::function<void(ReplaceStage stage, const std::filesystem::path& path)>;

    // Replaces the file at path by bytes, whatever it holds now; on failure the old file stays as it was.
    static ReplaceOutcome replace(const std::filesystem::path& path, std::string_view bytes);

    // Replaces the file at path, which holds source as read through original, by build(source),
    // unless another program writes the file at any moment of it (LeftToOthers, nothing written).
    static ReplaceOutcome replaceUnlessOthersWrite(const std::filesystem::path& path, fs::File original,
        std::string source, const Build& build, RecentWrite recentWrite = RecentWrite::MayGoOn);

    // Whether file is, in content and identity, the file our last replacement in this process left:
    // a watcher of the file tells its own saves from other programs' by it.
    static bool isOwnWrite(const fs::FileIdentity& file);

    // Sets a function called at each stage of every attempt; lets tests change the file at the
    // worst moments. An empty function clears it.
    static void setReplaceHook(ReplaceHook hook);
};

} // namespace helpfile
