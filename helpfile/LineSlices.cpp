#include "helpfile/LineSlices.h"

#include "helpfile/Cp932Codec.h"

#include <cstring>
#include <string>
#include <vector>

namespace helpfile {
namespace {

// The length of the start of bytes (which starts a character) that ends between two characters:
// all of it, or all but a lead byte whose trail byte is still to be read. A byte that can lead no
// character ends one, so only the lead bytes after the last such byte are walked.
std::size_t wholeCharactersLength(std::string_view bytes)
{
    std::size_t at = bytes.size();
    while (at > 0 && Cp932Codec::isLeadByte(static_cast<unsigned char>(bytes[at - 1])))
        --at;
    while (at < bytes.size()) {
        if (at + 1 == bytes.size())
            return at;
        at += Cp932Codec::decodeAt(bytes, at).length;
    }
    return bytes.size();
}

// Splits the bytes it is fed into lines and hands them on decoded, a slice per piece of a line.
class SliceSplitter {
public:
    explicit SliceSplitter(const SliceTaker& take)
        : m_take(take)
    {
    }

    // Takes the next bytes read (after the bytes carried from the last call); false once the taker stops.
    bool feed(std::string_view bytes, bool atEnd)
    {
        std::size_t at = 0;
        if (m_skipLineFeed) {
            m_skipLineFeed = false;
            if (!bytes.empty() && bytes[0] == '\n')
                at = 1;
        }
        while (const void* found = std::memchr(bytes.data() + at, '\r', bytes.size() - at)) {
            const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
            if (!give(bytes.substr(at, end - at), true))
                return false;
            at = end + 1;
            if (at < bytes.size())
                at += bytes[at] == '\n' ? 1 : 0;
            else if (!atEnd)
                m_skipLineFeed = true; // the LF of a CR LF may start the next bytes
        }
        const std::string_view rest = bytes.substr(at);
        m_carried.clear();
        if (atEnd)
            return rest.empty() && !m_inLine ? true : give(rest, true);
        const std::size_t whole = wholeCharactersLength(rest);
        m_carried.assign(rest.substr(whole));
        return whole == 0 || give(rest.substr(0, whole), false);
    }

    // A lead byte whose trail byte comes with the next bytes read.
    const std::string& carried() const { return m_carried; }

private:
    bool give(std::string_view bytes, bool lineEnds)
    {
        if (!m_inLine)
            m_offset = 0;
        m_text.clear();
        Cp932Codec::decodeAppend(bytes, m_text);
        const bool goOn = m_take({m_text, m_offset, lineEnds});
        m_offset += m_text.size();
        m_inLine = !lineEnds;
        return goOn;
    }

    const SliceTaker& m_take;
    std::u16string m_text;
    std::string m_carried;
    std::size_t m_offset = 0;
    bool m_inLine = false; // a slice of the present line has been given
    bool m_skipLineFeed = false;
};

} // namespace

PieceRead readLineSlices(const fs::File& file, const SliceTaker& take)
{
    const long long sizeAtStart = file.size();
    if (sizeAtStart < 0)
        return PieceRead::Unreadable;
    SliceSplitter splitter(take);
    std::vector<char> buffer(SliceBytes + 1);
    std::uint64_t offset = 0;
    for (;;) {
        const std::string& carried = splitter.carried();
        std::memcpy(buffer.data(), carried.data(), carried.size());
        const std::size_t held = carried.size();
        const long long count = file.readAt(buffer.data() + held, SliceBytes, offset);
        if (count < 0)
            return PieceRead::Unreadable;
        offset += static_cast<std::uint64_t>(count);
        const bool atEnd = static_cast<std::size_t>(count) < SliceBytes;
        if (!splitter.feed(std::string_view(buffer.data(), held + static_cast<std::size_t>(count)), atEnd))
            return PieceRead::Read;
        if (atEnd)
            return offset == static_cast<std::uint64_t>(sizeAtStart) ? PieceRead::Read : PieceRead::Changed;
    }
}

} // namespace helpfile
