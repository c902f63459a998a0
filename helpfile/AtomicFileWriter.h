#pragma once

#include "helpfile/FileSystem.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace helpfile {

// How a replacement ended; each value names the file that stands at the path afterwards.
enum class ReplaceResult {
    Replaced, // the file now holds the new bytes
    Unchanged, // the file already held the new bytes; nothing was written
    Declined, // the build refused the content it was given; nothing was written
    LeftToOthers, // other programs were changing the file; their version stands, ours was not written or went back
    ReplacedWithoutLateEdit, // ours stands, but another program's edit of the file during the swap is not in it
    Gone, // the file disappeared before the swap; nothing was created
    NotWritable, // the user may not write the file (no owner write bit, no access, read-only file system)
    AttributesNotKept, // the file's ACL or extended attributes cannot be kept on a new file; nothing was written
    Failed // the replacement could not be made, written, synced or swapped in
};

// What becomes of bytes that another program appends to the old file right after the swap.
enum class LateAppends {
    CarriedOver, // appended as they are to the new file, where that program would have put them
    BuiltIn // built into the new file by the build, like any other edit (for a transforming build)
};

// The moments of a replacement at which a test may change the file.
enum class ReplaceStage {
    BeforeComparison, // the new bytes are synced; the file is about to be compared with its source
    BeforeSwap, // the comparison found the file unchanged; the swap comes next
    AfterSwap // the new file stands in place; the old one is about to be checked once more
};

// Replaces files in one step: the new bytes go to a nameless file beside the real file (a
// symbolic link's target, so the link stays a link), are synced, and are swapped in by a rename,
// with the old permission bits, ACL and extended attributes and, where allowed, owner and group. A
// file without its owner's write bit is never written, nor is one whose new bytes equal its
// present ones. Each replacement first removes our own temporary files that a crash left in that
// folder more than a minute ago, and no other file.
class AtomicFileWriter {
public:
    // Makes the new content of a file from its present content; false declines to write anything.
    using Build = std::function<bool(std::string_view source, std::string& replacement)>;
    using ReplaceHook = std::function<void(ReplaceStage stage, const std::filesystem::path& path)>;

    // Replaces the file at path by bytes, whatever it holds now; on failure the old file stays as it was.
    static ReplaceResult replace(const std::filesystem::path& path, std::string_view bytes);

    // Replaces the file at path, which holds source as read through original, by build(source),
    // keeping what other programs write meanwhile. Right before the swap the file must still be
    // original and hold source, else the file is built again from its new content once that
    // content settles (a few times at most; then the other program's version stays). After the
    // swap, appends to the old file are treated as lateAppends says; any other late edit of it
    // puts the old file back in place for the program that writes it, where the system kept it,
    // or else is built in once it settles. Nothing is ever built from content still moving.
    static ReplaceResult replaceKeepingOtherWrites(const std::filesystem::path& path, fs::File original,
        std::string source, const Build& build, LateAppends lateAppends = LateAppends::CarriedOver);

    // Sets a function called at each stage of every attempt; lets tests change the file at the
    // worst moments. An empty function clears it.
    static void setReplaceHook(ReplaceHook hook);
};

} // namespace helpfile
