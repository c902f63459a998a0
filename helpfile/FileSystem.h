#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// The file system as the help-file module needs it: read a file together with its identity,
// write a replacement and swap it in atomically. One implementation per system, chosen by the
// build; everything above this header is the same everywhere.
namespace helpfile::fs {

class File;
class Replacement;

// What tells one file from another (device and index: the inode, or the volume and file id on
// Windows) and one state of its content from another (size and last write time).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    long long size = -1;
    std::int64_t modifiedNs = 0; // since 1970 by the system's clock

    bool sameFileAs(const FileIdentity& other) const { return device == other.device && index == other.index; }
    bool operator==(const FileIdentity&) const = default;
};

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
    // The file's identity and the state of its content now; nothing on error.
    std::optional<FileIdentity> identity() const;

private:
    friend class Replacement;
    explicit File(std::unique_ptr<NativeHandle> handle);
    std::unique_ptr<NativeHandle> m_handle;
};

// How a replacement may go wrong before anything on disk has changed.
enum class PrepareResult {
    Prepared, // the new bytes are written and synced, ready to be swapped in
    NotWritable, // the user may not write the file (no owner write bit, no access, read-only file system)
    FolderNotWritable, // no new file can be made in the file's folder (read-only folder, no access)
    OwnerNotKept, // the new file cannot have the file's owner and group (saved by another user)
    AttributesNotKept, // the file's ACL or extended attributes could not be given to the new file
    Failed // the replacement could not be made, written or synced
};

// How a swap ended.
enum class SwapResult {
    Swapped, // the new file stands at target; the replaced one, provably the expected file, lies aside
    Displaced, // another file stood at target at the moment of the swap; the swap was undone, it stands
    Failed // nothing changed at target
};

// The new content of a file, written beside it (in its folder, so the swap is one rename) and
// nameless wherever the system allows: a crash before the swap leaves nothing behind. Where a name
// is needed it is ".<name>.pallaview-XXXXXX", which removeStaleTemporaryFiles() recognises.
// What it may remove: a name of ours that provably still names our new file, or the replaced file
// it set aside, checked by identity at the moment of removal; never any other file or folder.
class Replacement {
public:
    // Writes bytes into a new file beside target (a real file, no link) with target's owner, group,
    // permission bits, ACL and extended attributes, and syncs it. On failure nothing is left and
    // error holds the system's reason where it gave one.
    static PrepareResult prepare(const std::filesystem::path& target, std::string_view bytes,
        std::unique_ptr<Replacement>& replacement, std::error_code& error);

    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Puts the new file in target's place in one step, the file it replaces aside under a hidden name
    // of ours, and checks that the file set aside is expected; when it is not (another program put
    // its own file or a folder there meanwhile), the swap is undone at once.
    SwapResult swapInto(const std::filesystem::path& target, const File& expected, std::error_code& error);
    // Puts the file set aside back in target's place and ours aside; false, nothing changed, when
    // target no longer names ours or nothing was set aside.
    bool undoSwap(const std::filesystem::path& target);
    // Leaves the file set aside where it is when this object ends (it holds another program's writes).
    void keepAside() { m_asidePath.clear(); }
    // The new file, still open for reading after the swap.
    const File& file() const { return m_file; }

private:
    Replacement(File file, std::filesystem::path namedPath);
    File m_file;
    std::filesystem::path m_namedPath; // our new file's name while it is not at target; empty while nameless
    std::filesystem::path m_asidePath; // the replaced file's hidden name after the swap
    FileIdentity m_aside; // the replaced file, which only may be removed from m_asidePath
};

// The identity of the regular file that path names now (symbolic links followed); nothing when
// there is none or it cannot be opened.
std::optional<FileIdentity> fileIdentityAt(const std::filesystem::path& path);

// The file that path finally names (symbolic links followed), or nothing when there is none.
std::optional<std::filesystem::path> realFile(const std::filesystem::path& path);

// Removes our own temporary files for target, beside it, that a crash left: only a regular file
// with our marker in its name, owned by us, with no other link, older than age, that no save still
// running holds. Never touches any other file (another program's ".help.txt.backup", a leftover that
// is not provably ours, the old file that a running save keeps aside).
void removeStaleTemporaryFiles(const std::filesystem::path& target, std::chrono::seconds age);

// Test seam: makes Replacement use a named temporary file even where nameless ones are possible.
void setNamelessReplacementsAllowed(bool allowed);

// Test seam: makes the next swap fail half-way where the system's replace call can (Windows'
// ReplaceFileW with ERROR_UNABLE_TO_MOVE_REPLACEMENT_2: the old file already under the backup
// name, ours still under its own); a rename that cannot fail so does nothing different.
void failNextSwapHalfWay();

} // namespace helpfile::fs
