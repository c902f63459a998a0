#pragma once

#include "helpfile/FileIdentity.h"

#include <filesystem>
#include <functional>
#include <string_view>

namespace helpfile {

// How a replacement ended; only Replaced changed anything on disk.
enum class ReplaceResult {
    Replaced,      // the file now holds the new bytes
    SourceChanged, // the file is no longer the version that was read; nothing was written
    NotWritable,   // the user may not write the file (no owner write bit, no access, read-only file system)
    Failed         // the temporary file could not be made, written, synced or renamed
};

// Replaces a file in one step: the new bytes go to a temporary file beside the real file (a
// symbolic link's target, so the link stays a link), are synced, and are renamed over it, with
// the old permission bits and, where allowed, owner and group.
class AtomicFileWriter {
public:
    using BeforeReplaceHook = std::function<void(const std::filesystem::path& path)>;

    // Replaces the file at path by bytes when it is still the version expected; on any failure
    // removes the temporary file and leaves the old file exactly as it was.
    static ReplaceResult replace(const std::filesystem::path& path, const FileIdentity& expected, std::string_view bytes);

    // Sets a function called after the temporary file is synced, right before the version check
    // and the rename; lets tests change the file at the worst moment. An empty function clears it.
    static void setBeforeReplaceHook(BeforeReplaceHook hook);
};

} // namespace helpfile
