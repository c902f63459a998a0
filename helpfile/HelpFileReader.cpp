#include "helpfile/HelpFileReader.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace helpfile {
namespace {

// Small enough to stay in the processor's cache between the read and the pass, large enough that
// a system call per piece costs little next to its bytes (64 KB pieces made a 16 MB pass slower).
constexpr std::size_t kFirstScratchSize = 256 * 1024;

std::function<void(std::uint64_t)>& pieceReadHook()
{
    static std::function<void(std::uint64_t)> hook;
    return hook;
}

// A buffer whose bytes are never initialised: every byte of it that is used has been read first.
class Scratch {
public:
    explicit Scratch(std::size_t capacity) : m_bytes(new char[capacity]), m_capacity(capacity) {}

    char* data() { return m_bytes.get(); }
    std::size_t capacity() const { return m_capacity; }

    // Doubles the capacity, keeping the first used bytes.
    void grow(std::size_t used)
    {
        std::unique_ptr<char[]> larger(new char[m_capacity * 2]);
        std::memcpy(larger.get(), m_bytes.get(), used);
        m_bytes = std::move(larger);
        m_capacity *= 2;
    }

private:
    std::unique_ptr<char[]> m_bytes;
    std::size_t m_capacity;
};

// The length of the first bytes that end with a line end the next byte cannot change: a CR as
// the very last byte may be the start of a CR LF. 0 when there is none.
std::size_t wholeLinesLength(std::string_view bytes)
{
    if (bytes.size() < 2)
        return 0;
    const std::size_t lastCr = bytes.rfind('\r', bytes.size() - 2);
    if (lastCr == std::string_view::npos)
        return 0;
    return lastCr + (bytes[lastCr + 1] == '\n' ? 2 : 1);
}

} // namespace

bool isOrdinaryFile(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::status(path, error));
}

ReadStatus readWholeFile(const std::filesystem::path& path, HelpFileContents& contents)
{
    contents.file = fs::File::open(path);
    return contents.file && contents.file->readAll(contents.bytes) ? ReadStatus::Read : ReadStatus::Unreadable;
}

PieceRead readLinePieces(const fs::File& file, const PieceTaker& take)
{
    const long long sizeAtStart = file.size();
    if (sizeAtStart < 0)
        return PieceRead::Unreadable;
    Scratch scratch(kFirstScratchSize);
    std::uint64_t offset = 0;
    std::size_t held = 0; // bytes of an unfinished line at the start of the scratch buffer
    for (;;) {
        if (held == scratch.capacity())
            scratch.grow(held);
        const std::size_t wanted = scratch.capacity() - held;
        const long long count = file.readAt(scratch.data() + held, wanted, offset);
        if (count < 0)
            return PieceRead::Unreadable;
        offset += static_cast<std::uint64_t>(count);
        held += static_cast<std::size_t>(count);
        if (const auto& hook = pieceReadHook())
            hook(offset);
        if (static_cast<std::size_t>(count) < wanted) { // the end of the file
            if (held > 0 && !take(std::string_view(scratch.data(), held)))
                return PieceRead::Read;
            return offset == static_cast<std::uint64_t>(sizeAtStart) ? PieceRead::Read : PieceRead::Changed;
        }
        const std::size_t whole = wholeLinesLength(std::string_view(scratch.data(), held));
        if (whole == 0)
            continue;
        if (!take(std::string_view(scratch.data(), whole)))
            return PieceRead::Read;
        held -= whole;
        std::memmove(scratch.data(), scratch.data() + whole, held);
    }
}

void setPieceReadHook(std::function<void(std::uint64_t bytesRead)> hook)
{
    pieceReadHook() = std::move(hook);
}

} // namespace helpfile
