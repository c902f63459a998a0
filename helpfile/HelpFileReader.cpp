#include "helpfile/HelpFileReader.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace helpfile {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : m_descriptor(descriptor) {}
    ~FileDescriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

bool readToEnd(int descriptor, std::string& bytes)
{
    constexpr size_t chunk = 1 << 16;
    size_t used = bytes.size();
    for (;;) {
        if (bytes.size() - used < chunk)
            bytes.resize(std::max(bytes.capacity(), used + chunk));
        const ssize_t count = ::read(descriptor, bytes.data() + used, bytes.size() - used);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            break;
        used += static_cast<size_t>(count);
    }
    bytes.resize(used);
    return true;
}

} // namespace

bool isOrdinaryFile(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::status(path, error));
}

ReadStatus readWholeFile(const std::filesystem::path& path, HelpFileContents& contents)
{
    // O_NONBLOCK: should a FIFO take the file's place after the existence test, opening it must not hang.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return ReadStatus::Unreadable;
    contents.identity = FileIdentity::of(status);
    contents.bytes.clear();
    contents.bytes.reserve(static_cast<size_t>(status.st_size) + 1);
    return readToEnd(file.get(), contents.bytes) ? ReadStatus::Read : ReadStatus::Unreadable;
}

} // namespace helpfile
