#include "helpfile/AtomicFileWriter.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace helpfile {
namespace {

AtomicFileWriter::BeforeReplaceHook& beforeReplaceHook()
{
    static AtomicFileWriter::BeforeReplaceHook hook;
    return hook;
}

// A temporary file that removes itself unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::filesystem::path& target)
    {
        // Hidden and named after the file, so a leftover after a power cut is recognisable.
        std::string name(1, '.');
        name += target.filename().string();
        name += ".XXXXXX";
        m_path = (target.parent_path() / name).string();
        m_descriptor = ::mkostemp(m_path.data(), O_CLOEXEC);
    }
    ~TemporaryFile()
    {
        closeDescriptor();
        if (m_descriptor != kRenamed)
            ::unlink(m_path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool isOpen() const { return m_descriptor >= 0; }
    int descriptor() const { return m_descriptor; }

    bool writeAndSync(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t count = ::write(m_descriptor, bytes.data(), bytes.size());
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                return false;
            bytes.remove_prefix(static_cast<size_t>(count));
        }
        return ::fsync(m_descriptor) == 0 && closeDescriptor();
    }

    bool renameOnto(const std::filesystem::path& target)
    {
        if (::rename(m_path.c_str(), target.c_str()) != 0)
            return false;
        m_descriptor = kRenamed;
        return true;
    }

private:
    static constexpr int kClosed = -1;
    static constexpr int kRenamed = -2;

    bool closeDescriptor()
    {
        if (m_descriptor < 0)
            return true;
        const int result = ::close(m_descriptor);
        m_descriptor = kClosed;
        return result == 0;
    }

    std::string m_path;
    int m_descriptor = kClosed;
};

// Mirrors the Windows read-only attribute: a file without its owner's write bit stays untouched
// even for root, who could otherwise write any file.
bool userMayWrite(const std::filesystem::path& target, const struct stat& status)
{
    return (status.st_mode & S_IWUSR) != 0 && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0;
}

// Owner first: changing the owner may clear set-user-ID bits that the mode then restores.
bool copyOwnerAndMode(int descriptor, const struct stat& status)
{
    if (::fchown(descriptor, status.st_uid, status.st_gid) != 0 && errno != EPERM)
        return false;
    return ::fchmod(descriptor, status.st_mode & 07777) == 0;
}

bool isStillVersion(const std::filesystem::path& path, const FileIdentity& expected)
{
    struct stat now {};
    return ::stat(path.c_str(), &now) == 0 && FileIdentity::of(now) == expected;
}

} // namespace

ReplaceResult AtomicFileWriter::replace(const std::filesystem::path& path, const FileIdentity& expected,
                                        std::string_view bytes)
{
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    struct stat status {};
    if (error || ::stat(target.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return ReplaceResult::Failed;
    if (!userMayWrite(target, status))
        return ReplaceResult::NotWritable;
    TemporaryFile temporary(target);
    if (!temporary.isOpen() || !copyOwnerAndMode(temporary.descriptor(), status) || !temporary.writeAndSync(bytes))
        return ReplaceResult::Failed;
    if (beforeReplaceHook())
        beforeReplaceHook()(path);
    if (!isStillVersion(path, expected))
        return ReplaceResult::SourceChanged;
    // The folder is not synced after the rename: should the system crash before it reaches the
    // disk, the old file with the previous position is still whole, which costs only that position.
    return temporary.renameOnto(target) ? ReplaceResult::Replaced : ReplaceResult::Failed;
}

void AtomicFileWriter::setBeforeReplaceHook(BeforeReplaceHook hook)
{
    beforeReplaceHook() = std::move(hook);
}

} // namespace helpfile
