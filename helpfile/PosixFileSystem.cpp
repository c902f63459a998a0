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
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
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

// A saver who is not the owner cannot keep the owner, but a member of the file's group keeps the
// group, so that the other members may still write the file.
bool copyOwner(int descriptor, const struct stat& status)
{
    if (::fchown(descriptor, status.st_uid, status.st_gid) == 0)
        return true;
    if (errno != EPERM)
        return false;
    [[maybe_unused]] const int kept = ::fchown(descriptor, static_cast<uid_t>(-1), status.st_gid);
    return true;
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

// ---- Replacement ----

Replacement::Replacement(File file, std::filesystem::path namedPath)
    : m_file(std::move(file))
    , m_namedPath(std::move(namedPath))
{
}

Replacement::~Replacement()
{
    if (!m_namedPath.empty())
        ::unlink(m_namedPath.c_str());
    if (!m_replacedPath.empty())
        ::unlink(m_replacedPath.c_str());
}

PrepareResult Replacement::prepare(
    const std::filesystem::path& target, std::string_view bytes, std::unique_ptr<Replacement>& replacement)
{
    struct stat status { };
    if (::stat(target.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return PrepareResult::Failed;
    if (!userMayWrite(target, status))
        return PrepareResult::NotWritable;
    std::filesystem::path namedPath;
    int descriptor = openNameless(target.parent_path());
    if (descriptor < 0)
        descriptor = openNamed(target, namedPath);
    if (descriptor < 0)
        return PrepareResult::Failed;
    // From here the object owns the descriptor and, for a named file, removes it on failure.
    std::unique_ptr<Replacement> made(
        new Replacement(File(std::make_unique<NativeHandle>(descriptor)), std::move(namedPath)));
    // Owner first: changing it may clear set-user-ID bits that the mode then restores. The mode
    // last, so that the group bits end as the old file's, which are its ACL's mask where it has one.
    if (!copyOwner(descriptor, status))
        return PrepareResult::Failed;
    if (!copyExtendedAttributes(target, descriptor))
        return PrepareResult::AttributesNotKept;
    if (::fchmod(descriptor, status.st_mode & 07777) != 0 || !writeAll(descriptor, bytes) || ::fsync(descriptor) != 0)
        return PrepareResult::Failed;
    replacement = std::move(made);
    return PrepareResult::Prepared;
}

bool Replacement::swapInto(const std::filesystem::path& target)
{
    if (m_namedPath.empty() && !linkNameless(m_file.m_handle->descriptor, target, m_namedPath))
        return false;
    // Exchanged, the replaced file takes our hidden name instead of losing its last one. A file
    // system that cannot exchange gets a plain rename; one that is gone is not created again.
    if (::renameat2(AT_FDCWD, m_namedPath.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        m_replacedPath = std::move(m_namedPath);
        m_namedPath.clear();
        return true;
    }
    if (errno == ENOENT || ::rename(m_namedPath.c_str(), target.c_str()) != 0)
        return false;
    // The folder is not synced after the rename: should the system crash before it reaches the
    // disk, the old file with the previous position is still whole, which costs only that position.
    m_namedPath.clear();
    return true;
}

bool Replacement::giveBack(const std::filesystem::path& target)
{
    if (m_replacedPath.empty() || !m_file.isAt(target)
        || ::renameat2(AT_FDCWD, m_replacedPath.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0)
        return false;
    // Ours now has the hidden name, which the destructor removes.
    return true;
}

bool Replacement::appendAt(const std::filesystem::path& target, std::string_view bytes)
{
    // O_APPEND: every write lands at the end, wherever other programs' appends have moved it.
    NativeHandle appender(::open(target.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK));
    struct stat there { };
    struct stat ours { };
    return appender.descriptor >= 0 && ::fstat(appender.descriptor, &there) == 0
        && ::fstat(m_file.m_handle->descriptor, &ours) == 0 && there.st_dev == ours.st_dev
        && there.st_ino == ours.st_ino && writeAll(appender.descriptor, bytes);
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
        struct stat status { };
        if (::fstatat(::dirfd(directory), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0
            && isOurLeftover(status, before))
            ::unlinkat(::dirfd(directory), entry->d_name, 0);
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
