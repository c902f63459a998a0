#include "helpfile/FileSystem.h"
#include "helpfile/FileSystemShared.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace helpfile::fs {

struct NativeHandle {
    explicit NativeHandle(int descriptor)
        : descriptor(descriptor)
    {
    }
    ~NativeHandle()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    NativeHandle(const NativeHandle&) = delete;
    NativeHandle& operator=(const NativeHandle&) = delete;
    int descriptor;
};

namespace {

std::atomic<bool> namelessAllowed{true};

// Reads up to size bytes at offset; short only at the end of the file. -1 on error.
ssize_t readFrom(int descriptor, char* into, size_t size, off_t offset)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t count = ::pread(descriptor, into + done, size - done, offset + static_cast<off_t>(done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return -1;
        if (count == 0)
            break;
        done += static_cast<size_t>(count);
    }
    return static_cast<ssize_t>(done);
}

bool writeAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(count));
    }
    return true;
}

// Mirrors the Windows read-only attribute: a file without its owner's write bit stays untouched
// even for root, who could otherwise write any file.
bool userMayWrite(const std::filesystem::path& target, const struct stat& status)
{
    return (status.st_mode & S_IWUSR) != 0 && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0;
}

// The new file takes the old one's owner and group, or there is no new file: a saver who is not
// the owner would otherwise take the file over, and the owner could lose her own access to it.
bool keepOwner(int descriptor, const struct stat& status)
{
    struct stat made { };
    if (::fstat(descriptor, &made) != 0)
        return false;
    if (made.st_uid == status.st_uid && made.st_gid == status.st_gid)
        return true;
    const uid_t owner = made.st_uid == status.st_uid ? static_cast<uid_t>(-1) : status.st_uid;
    return ::fchown(descriptor, owner, status.st_gid) == 0;
}

// The names of a file's extended attributes, NUL-separated; empty when the file system holds none.
bool attributeNames(const std::filesystem::path* path, int descriptor, std::vector<char>& names)
{
    for (;;) {
        const ssize_t size = path ? ::listxattr(path->c_str(), nullptr, 0) : ::flistxattr(descriptor, nullptr, 0);
        if (size < 0) {
            names.clear();
            return errno == ENOTSUP;
        }
        names.resize(static_cast<size_t>(size));
        const ssize_t got = path ? ::listxattr(path->c_str(), names.data(), names.size())
                                 : ::flistxattr(descriptor, names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<size_t>(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

// One attribute's value; false when it cannot be read (gone meanwhile counts as empty).
bool attributeValue(const std::filesystem::path* path, int descriptor, const char* name, std::vector<char>& value)
{
    for (;;) {
        const ssize_t size
            = path ? ::getxattr(path->c_str(), name, nullptr, 0) : ::fgetxattr(descriptor, name, nullptr, 0);
        if (size < 0)
            return false;
        value.resize(static_cast<size_t>(size));
        const ssize_t got = path ? ::getxattr(path->c_str(), name, value.data(), value.size())
                                 : ::fgetxattr(descriptor, name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<size_t>(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

bool listsName(const std::vector<char>& names, const char* name)
{
    for (size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1)
        if (std::strcmp(names.data() + at, name) == 0)
            return true;
    return false;
}

// An access list or a user attribute that the folder's default ACL gave the new file, but that the
// old file did not have, would grant what the old file did not: it goes. Security labels are the
// system's to set and stay.
bool mustGoFromNewFile(const char* name)
{
    return std::strncmp(name, "user.", 5) == 0 || std::strncmp(name, "system.posix_acl_", 17) == 0;
}

// Gives the new file target's extended attributes; the ACL is one of them (system.posix_acl_access),
// so the named users and groups and the mask, which the group bits show, stay as they were. Only
// an attribute that differs is written, so a security label that is already right is not touched.
bool copyExtendedAttributes(const std::filesystem::path& target, int descriptor)
{
    std::vector<char> names;
    std::vector<char> ours;
    if (!attributeNames(&target, -1, names) || !attributeNames(nullptr, descriptor, ours))
        return false;
    std::vector<char> value;
    std::vector<char> present;
    for (size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
        const char* name = names.data() + at;
        if (!attributeValue(&target, -1, name, value))
            return false;
        if (attributeValue(nullptr, descriptor, name, present) && present == value)
            continue;
        if (::fsetxattr(descriptor, name, value.data(), value.size(), 0) != 0)
            return false;
    }
    for (size_t at = 0; at < ours.size(); at += std::strlen(ours.data() + at) + 1) {
        const char* name = ours.data() + at;
        if (!listsName(names, name) && mustGoFromNewFile(name) && ::fremovexattr(descriptor, name) != 0
            && errno != ENODATA)
            return false;
    }
    return true;
}

// A file without a name in target's folder; only a swap gives it one, through /proc. -1 where
// the file system or a missing /proc does not allow it.
int openNameless(const std::filesystem::path& folder)
{
    if (!namelessAllowed || ::access("/proc/self/fd", X_OK) != 0)
        return -1;
    return ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

// The named fallback: hidden and named after the file, so a leftover is recognisable.
int openNamed(const std::filesystem::path& target, std::filesystem::path& namedPath)
{
    std::string path
        = (target.parent_path() / (shared::temporaryPrefix(target.filename().string()) + "XXXXXX")).string();
    const int descriptor = ::mkostemp(path.data(), O_CLOEXEC);
    if (descriptor >= 0)
        namedPath = path;
    return descriptor;
}

// Gives a nameless file a name of our pattern beside target, for the instant until the rename.
bool linkNameless(int descriptor, const std::filesystem::path& target, std::filesystem::path& namedPath)
{
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::filesystem::path name
            = target.parent_path() / (shared::temporaryPrefix(target.filename().string()) + shared::randomSuffix());
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            namedPath = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// A file of our name is still only ours when we made it: a regular file that we own and that no
// other name shares (a hard link someone made to keep it), old enough to be no save in progress.
bool isOurLeftover(const struct stat& status, time_t before)
{
    return S_ISREG(status.st_mode) && status.st_uid == ::geteuid() && status.st_nlink == 1 && status.st_mtime < before;
}

FileIdentity identityOf(const struct stat& status)
{
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
        static_cast<long long>(status.st_size),
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

// The identity of what path names itself (a link is not followed); nothing when there is nothing.
std::optional<FileIdentity> identityAt(const std::filesystem::path& path)
{
    struct stat status { };
    if (::lstat(path.c_str(), &status) != 0)
        return std::nullopt;
    return identityOf(status);
}

// Removes path only when it names the file expected; the look and the removal are one system call
// apart, as close as POSIX allows.
void removeIfItIs(const std::filesystem::path& path, const FileIdentity& expected)
{
    const std::optional<FileIdentity> there = identityAt(path);
    if (there && there->sameFileAs(expected))
        ::unlink(path.c_str());
}

std::error_code lastError()
{
    return std::error_code(errno, std::generic_category());
}

bool cannotWriteFolder(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

} // namespace

long long shared::readAt(const NativeHandle& handle, char* into, size_t size, std::uint64_t offset)
{
    return readFrom(handle.descriptor, into, size, static_cast<off_t>(offset));
}

long long shared::sizeOf(const NativeHandle& handle)
{
    struct stat status { };
    return ::fstat(handle.descriptor, &status) == 0 ? static_cast<long long>(status.st_size) : -1;
}

// ---- File ----

File::File(std::unique_ptr<NativeHandle> handle)
    : m_handle(std::move(handle))
{
}
File::File(File&&) noexcept = default;
File& File::operator=(File&&) noexcept = default;
File::~File() = default;

std::optional<File> File::open(const std::filesystem::path& path)
{
    // O_NONBLOCK: should a FIFO take the file's place after an existence test, opening it must not hang.
    auto handle = std::make_unique<NativeHandle>(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status { };
    if (handle->descriptor < 0 || ::fstat(handle->descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return File(std::move(handle));
}

bool File::isAt(const std::filesystem::path& path) const
{
    struct stat there { };
    struct stat here { };
    return ::stat(path.c_str(), &there) == 0 && ::fstat(m_handle->descriptor, &here) == 0 && there.st_dev == here.st_dev
        && there.st_ino == here.st_ino;
}

std::optional<FileIdentity> File::identity() const
{
    struct stat status { };
    if (::fstat(m_handle->descriptor, &status) != 0)
        return std::nullopt;
    return identityOf(status);
}

// ---- Replacement ----

Replacement::Replacement(File file, std::filesystem::path namedPath)
    : m_file(std::move(file))
    , m_namedPath(std::move(namedPath))
{
}

Replacement::~Replacement()
{
    if (const std::optional<FileIdentity> ours = m_file.identity(); ours && !m_namedPath.empty())
        removeIfItIs(m_namedPath, *ours);
    if (!m_asidePath.empty())
        removeIfItIs(m_asidePath, m_aside);
}

PrepareResult Replacement::prepare(const std::filesystem::path& target, std::string_view bytes,
    std::unique_ptr<Replacement>& replacement, std::error_code& error)
{
    struct stat status { };
    if (::stat(target.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        error = lastError();
        return PrepareResult::Failed;
    }
    if (!userMayWrite(target, status))
        return PrepareResult::NotWritable;
    std::filesystem::path namedPath;
    int descriptor = openNameless(target.parent_path());
    if (descriptor < 0)
        descriptor = openNamed(target, namedPath);
    if (descriptor < 0) {
        error = lastError();
        return cannotWriteFolder(errno) ? PrepareResult::FolderNotWritable : PrepareResult::Failed;
    }
    // From here the object owns the descriptor and, for a named file, removes it on failure.
    std::unique_ptr<Replacement> made(
        new Replacement(File(std::make_unique<NativeHandle>(descriptor)), std::move(namedPath)));
    // Owner first: changing it may clear set-user-ID bits that the mode then restores. The mode
    // last, so that the group bits end as the old file's, which are its ACL's mask where it has one.
    if (!keepOwner(descriptor, status)) {
        error = lastError();
        return PrepareResult::OwnerNotKept;
    }
    if (!copyExtendedAttributes(target, descriptor)) {
        error = lastError();
        return PrepareResult::AttributesNotKept;
    }
    if (::fchmod(descriptor, status.st_mode & 07777) != 0 || !writeAll(descriptor, bytes) || ::fsync(descriptor) != 0) {
        error = lastError();
        return PrepareResult::Failed;
    }
    replacement = std::move(made);
    return PrepareResult::Prepared;
}

SwapResult Replacement::swapInto(const std::filesystem::path& target, const File& expected, std::error_code& error)
{
    const std::optional<FileIdentity> replaced = expected.identity();
    if (!replaced || (m_namedPath.empty() && !linkNameless(m_file.m_handle->descriptor, target, m_namedPath))) {
        error = lastError();
        return SwapResult::Failed;
    }
    // Held for as long as the expected file lives: another save's sweep leaves a file alone that a
    // save holds, so the old file set aside under our name is never taken for a crash's leftover.
    ::flock(expected.m_handle->descriptor, LOCK_SH | LOCK_NB);
    // Exchanged, the replaced file takes our hidden name instead of losing its last one.
    if (::renameat2(AT_FDCWD, m_namedPath.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        m_asidePath = std::exchange(m_namedPath, {});
        m_aside = *replaced;
        const std::optional<FileIdentity> aside = identityAt(m_asidePath);
        if (aside && aside->sameFileAs(*replaced))
            return SwapResult::Swapped;
        // Another program renamed its own file (or a folder) over the expected one a moment ago.
        if (undoSwap(target))
            return SwapResult::Displaced;
        error = lastError();
        return SwapResult::Failed;
    }
    // A file system that cannot exchange gets a plain rename, looked at right before it; a file
    // that is gone is not created again.
    error = lastError();
    if (error.value() != EINVAL && error.value() != ENOSYS && error.value() != EOPNOTSUPP)
        return SwapResult::Failed;
    if (!expected.isAt(target))
        return SwapResult::Displaced;
    if (::rename(m_namedPath.c_str(), target.c_str()) != 0) {
        error = lastError();
        return SwapResult::Failed;
    }
    // The folder is not synced after the rename: should the system crash before it reaches the
    // disk, the old file with the previous position is still whole, which costs only that position.
    m_namedPath.clear();
    return SwapResult::Swapped;
}

bool Replacement::undoSwap(const std::filesystem::path& target)
{
    if (m_asidePath.empty() || !m_file.isAt(target)
        || ::renameat2(AT_FDCWD, m_asidePath.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0)
        return false;
    // Ours now has the hidden name, which the destructor removes.
    m_namedPath = std::exchange(m_asidePath, {});
    return true;
}

// ---- Folder ----

std::optional<std::filesystem::path> realFile(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::path target = std::filesystem::canonical(path, error);
    if (error)
        return std::nullopt;
    return target;
}

void removeStaleTemporaryFiles(const std::filesystem::path& target, std::chrono::seconds age)
{
    DIR* directory = ::opendir(target.parent_path().c_str());
    if (!directory)
        return;
    const std::string prefix = shared::temporaryPrefix(target.filename().string());
    const time_t before = ::time(nullptr) - static_cast<time_t>(age.count());
    while (const dirent* entry = ::readdir(directory)) {
        if (!shared::isOurTemporaryName(entry->d_name, prefix))
            continue;
        NativeHandle leftover(
            ::openat(::dirfd(directory), entry->d_name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        struct stat status { };
        // A file that a running save holds (the old file it keeps aside) cannot be locked here.
        if (leftover.descriptor >= 0 && ::fstat(leftover.descriptor, &status) == 0 && isOurLeftover(status, before)
            && ::flock(leftover.descriptor, LOCK_EX | LOCK_NB) == 0)
            removeIfItIs(target.parent_path() / entry->d_name, identityOf(status));
    }
    ::closedir(directory);
}

void setNamelessReplacementsAllowed(bool allowed)
{
    namelessAllowed = allowed;
}

// One rename swaps the files here; it either happens or not, never half-way.
void failNextSwapHalfWay()
{
}

} // namespace helpfile::fs
