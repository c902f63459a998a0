#include "helpfile/HelpFileReader.h"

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

// Reads until the end of the file, which may have grown or shrunk since its size was taken.
bool readToEnd(int descriptor, std::string& bytes, size_t expectedSize)
{
    bytes.resize(expectedSize + 1); // the spare byte shows at once whether the file grew
    size_t used = 0;
    for (;;) {
        if (used == bytes.size())
            bytes.resize(bytes.size() * 2);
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
    return readToEnd(file.get(), contents.bytes, static_cast<size_t>(status.st_size)) ? ReadStatus::Read
                                                                                       : ReadStatus::Unreadable;
}

} // namespace helpfile
