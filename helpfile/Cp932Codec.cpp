#include "helpfile/Cp932Codec.h"

#include <array>
#include <cerrno>
#include <iconv.h>
#include <memory>

namespace helpfile {
namespace {

// The same converter goes by several names depending on the C library's build.
constexpr std::array kCodePageNames{"CP932", "WINDOWS-31J", "MS932", "IBM-943"};
constexpr char kUtf16Name[] = "UTF-16LE";

// Marks a table slot that holds no character.
constexpr char16_t kNoCharacter = 0xFFFF;

struct IconvCloser {
    void operator()(iconv_t handle) const { iconv_close(handle); }
};
using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

IconvHandle openConverter(bool toCodePage)
{
    for (const char* name : kCodePageNames) {
        iconv_t handle = toCodePage ? iconv_open(name, kUtf16Name) : iconv_open(kUtf16Name, name);
        if (handle != reinterpret_cast<iconv_t>(-1))
            return IconvHandle(handle);
    }
    return nullptr;
}

enum class Probe { Character, Incomplete, Invalid };

// Converts one candidate sequence; a valid one must yield exactly one UTF-16 unit.
Probe probe(iconv_t converter, const char* bytes, size_t length, char16_t& result)
{
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char input[2] = {bytes[0], length > 1 ? bytes[1] : '\0'};
    char output[8] = {};
    char* in = input;
    char* out = output;
    size_t inLeft = length;
    size_t outLeft = sizeof output;
    if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1))
        return errno == EINVAL ? Probe::Incomplete : Probe::Invalid;
    if (inLeft != 0 || out - output != 2)
        return Probe::Invalid;
    result = static_cast<char16_t>(static_cast<unsigned char>(output[0]) | static_cast<unsigned char>(output[1]) << 8);
    return Probe::Character;
}

class DecodeTable {
public:
    DecodeTable()
    {
        m_single.fill(kNoCharacter);
        m_double.fill(kNoCharacter);
        IconvHandle converter = openConverter(false);
        if (!converter) {
            fillAsciiOnly();
            return;
        }
        for (int lead = 0; lead < 256; ++lead)
            fillLead(converter.get(), static_cast<unsigned char>(lead));
    }

    char16_t single(unsigned char byte) const { return m_single[byte]; }
    bool isLead(unsigned char byte) const { return m_lead[byte]; }
    char16_t pair(unsigned char lead, unsigned char trail) const { return m_double[lead << 8 | trail]; }

private:
    // Without a code page 932 converter the ASCII range still reads; every other byte stays escaped.
    void fillAsciiOnly()
    {
        for (int byte = 0; byte < 0x80; ++byte)
            m_single[byte] = static_cast<char16_t>(byte);
    }

    void fillLead(iconv_t converter, unsigned char lead)
    {
        const char bytes[2] = {static_cast<char>(lead), '\0'};
        char16_t character = 0;
        Probe result = probe(converter, bytes, 1, character);
        if (result == Probe::Character)
            m_single[lead] = character;
        if (result != Probe::Incomplete)
            return;
        m_lead[lead] = true;
        fillPairs(converter, lead);
    }

    // Converts every pair of this lead byte in one run of iconv calls: a valid pair yields one
    // UTF-16 unit, and a call stops only at a pair it cannot convert, which is skipped.
    void fillPairs(iconv_t converter, unsigned char lead)
    {
        std::array<char, 512> pairs{};
        for (int trail = 0; trail < 256; ++trail) {
            pairs[2 * trail] = static_cast<char>(lead);
            pairs[2 * trail + 1] = static_cast<char>(trail);
        }
        std::array<char16_t, 256> units{};
        size_t trail = 0;
        while (trail < 256) {
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
            char* in = pairs.data() + 2 * trail;
            size_t inLeft = pairs.size() - 2 * trail;
            char* out = reinterpret_cast<char*>(units.data());
            size_t outLeft = sizeof units;
            const bool stopped = iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1);
            const size_t converted = (pairs.size() - 2 * trail - inLeft) / 2;
            if (!takeConverted(lead, trail, converted, out - reinterpret_cast<char*>(units.data()), units))
                return fillPairsOneByOne(converter, lead, trail);
            trail += converted + (stopped ? 1 : 0);
        }
    }

    // Accepts a run only when every pair gave exactly one unit, as the table needs.
    bool takeConverted(
        unsigned char lead, size_t firstTrail, size_t pairs, ptrdiff_t outBytes, const std::array<char16_t, 256>& units)
    {
        if (outBytes != static_cast<ptrdiff_t>(2 * pairs))
            return false;
        for (size_t i = 0; i < pairs; ++i)
            m_double[lead << 8 | (firstTrail + i)] = units[i];
        return true;
    }

    void fillPairsOneByOne(iconv_t converter, unsigned char lead, size_t firstTrail)
    {
        for (size_t trail = firstTrail; trail < 256; ++trail) {
            const char sequence[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            char16_t character = 0;
            if (probe(converter, sequence, 2, character) == Probe::Character)
                m_double[lead << 8 | trail] = character;
        }
    }

    std::array<char16_t, 256> m_single{};
    std::array<bool, 256> m_lead{};
    std::array<char16_t, 65536> m_double{};
};

const DecodeTable& decodeTable()
{
    static const DecodeTable table;
    return table;
}

char16_t escaped(unsigned char byte)
{
    return static_cast<char16_t>(Cp932Codec::kUndecodableBase + byte);
}

} // namespace

void Cp932Codec::decodeAppend(std::string_view bytes, std::u16string& out)
{
    const DecodeTable& table = decodeTable();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    // Every byte yields at most one unit, so the text is sized once and trimmed at the end.
    const size_t start = out.size();
    out.resize(start + size);
    char16_t* text = out.data() + start;
    size_t i = 0;
    while (i < size) {
        const unsigned char byte = data[i];
        if (table.isLead(byte) && i + 1 < size) {
            const char16_t character = table.pair(byte, data[i + 1]);
            if (character != kNoCharacter) {
                *text++ = character;
                i += 2;
                continue;
            }
        }
        const char16_t character = table.single(byte);
        *text++ = character != kNoCharacter ? character : escaped(byte);
        ++i;
    }
    out.resize(static_cast<size_t>(text - out.data()));
}

std::u16string Cp932Codec::decode(std::string_view bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    decodeAppend(bytes, text);
    return text;
}

char16_t Cp932Codec::decodeFirst(std::string_view bytes)
{
    if (bytes.empty())
        return 0;
    const DecodeTable& table = decodeTable();
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (table.isLead(lead) && bytes.size() > 1) {
        const char16_t character = table.pair(lead, static_cast<unsigned char>(bytes[1]));
        if (character != kNoCharacter)
            return character;
    }
    const char16_t character = table.single(lead);
    return character != kNoCharacter ? character : escaped(lead);
}

std::optional<std::string> Cp932Codec::encode(std::u16string_view text)
{
    IconvHandle converter = openConverter(true);
    if (!converter)
        return std::nullopt;
    std::string input(text.size() * 2, '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        input[2 * i] = static_cast<char>(text[i] & 0xFF);
        input[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    std::string output(text.size() * 2 + 4, '\0');
    char* in = input.data();
    char* out = output.data();
    size_t inLeft = input.size();
    size_t outLeft = output.size();
    if (iconv(converter.get(), &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
        return std::nullopt;
    output.resize(output.size() - outLeft);
    return output;
}

} // namespace helpfile
