#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The file system as the help-file module needs it: read a file together with its identity,
// write a replacement and swap it in atomically. One implementation per system, chosen by the
// build; everything above this header is the same everywhere.
namespace helpfile::fs {

class File;
class Replacement;

// The system's handle of an open file; what it holds is the implementation's own business.
struct NativeHandle;

// An open regular file, read-only to us, closed with the object. Other programs may go on writing
// to it; every read starts at its first byte.
class File {
public:
    // Opens the regular file at path for reading (never blocking on a FIFO put in its place);
    // nothing when it is missing, no regular file, or cannot be opened.
    static std::optional<File> open(const std::filesystem::path& path);

    File(File&&) noexcept;
    File& operator=(File&&) noexcept;
    ~File();

    // Replaces bytes with the file's whole present content; false on a read error.
    bool readAll(std::string& bytes) const;
    // Reads up to size bytes at offset into into, fewer only at the file's end; -1 on a read error.
    long long readAt(char* into, std::size_t size, std::uint64_t offset) const;
    // The file's present size in bytes; -1 on error.
    long long size() const;
    // Whether the file's present content is exactly expected (read in pieces, nothing kept).
    bool holds(std::string_view expected) const;
    // Whether path names this very file now (not a file renamed or written over it).
    bool isAt(const std::filesystem::path& path) const;

private:
    friend class Replacement;
    explicit File(std::unique_ptr<NativeHandle> handle);
    std::unique_ptr<NativeHandle> m_handle;
};

// How a replacement may go wrong before anything on disk has changed.
enum class PrepareResult {
    Prepared, // the new bytes are written and synced, ready to be swapped in
    NotWritable, // the user may not write the file (no owner write bit, no access, read-only file system)
    AttributesNotKept, // the file's ACL or extended attributes could not be given to the new file
    Failed // the replacement could not be made, written or synced
};

// The new content of a file, written beside it (in its folder, so the swap is one rename) and
// nameless wherever the system allows: a crash before the swap leaves nothing behind. Where a name
// is needed it is ".<name>.pallaview-XXXXXX", which removeStaleTemporaryFiles() recognises.
class Replacement {
public:
    // Writes bytes into a new file beside target (a real file, no link) with target's permission
    // bits, ACL and extended attributes and, where allowed, its owner and group, and syncs it; the
    // group bits never widen. On failure nothing is left.
    static PrepareResult prepare(
        const std::filesystem::path& target, std::string_view bytes, std::unique_ptr<Replacement>& replacement);

    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Puts the new file in target's place in one step; false (target untouched) on failure. Where
    // the system allows, the replaced file keeps a hidden name of ours until this object ends, so
    // that it can go back (giveBack); a crash leaves it whole under that name.
    bool swapInto(const std::filesystem::path& target);
    // Puts the replaced file back in target's place, as a program that still writes to it expects,
    // and drops the new one; false (nothing changed) when the replaced file was not kept or target
    // no longer names the new file.
    bool giveBack(const std::filesystem::path& target);
    // Appends bytes to the new file after the swap, as another program appending to target would;
    // false, and nothing written, unless target still names the new file.
    bool appendAt(const std::filesystem::path& target, std::string_view bytes);
    // The new file, still open for reading after the swap.
    const File& file() const { return m_file; }

private:
    Replacement(File file, std::filesystem::path namedPath);
    File m_file;
    std::filesystem::path m_namedPath; // empty while the file has no name
    std::filesystem::path m_replacedPath; // the replaced file's hidden name after the swap, if kept
};

// The file that path finally names (symbolic links followed), or nothing when there is none.
std::optional<std::filesystem::path> realFile(const std::filesystem::path& path);

// Removes our own temporary files for target, beside it, that a crash left: only a regular file
// with our marker in its name, owned by us, with no other link, older than age. Never touches any
// other file (another program's ".help.txt.backup", a leftover that is not provably ours); files
// of a save still running are younger and stay.
void removeStaleTemporaryFiles(const std::filesystem::path& target, std::chrono::seconds age);

// Test seam: makes Replacement use a named temporary file even where nameless ones are possible.
void setNamelessReplacementsAllowed(bool allowed);

// Test seam: makes the next swap fail half-way where the system's replace call can (Windows'
// ReplaceFileW with ERROR_UNABLE_TO_MOVE_REPLACEMENT_2: the old file already under the backup
// name, ours still under its own); a rename that cannot fail so does nothing different.
void failNextSwapHalfWay();

} // namespace helpfile::fs
