/*
 * Builds a code page 932 table by asking iconv about candidate sequences in both directions. Two
 * converters are opened under whichever name the C library accepts, and without both there is no
 * table. Decoding tries each byte alone and goes on to pairs only where iconv calls that byte
 * incomplete; encoding tries each UTF-16 unit outside the surrogates. Both directions share one
 * probe, which resets the converter first so that no result depends on the sequence before it.
 */
#include "IconvCp932Table.h"

#include <cerrno>
#include <iconv.h>
#include <memory>

namespace cp932 {
namespace {

// The same converter goes by several names depending on the C library's build.
constexpr std::array kCodePageNames{"CP932", "WINDOWS-31J", "MS932", "IBM-943"};
constexpr char kUtf16Name[] = "UTF-16LE";

struct IconvCloser {
    void operator()(iconv_t handle) const { iconv_close(handle); }
};
using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

IconvHandle openConverter(bool toCodePage)
{
    for (const char* name : kCodePageNames) {
        iconv_t handle = toCodePage ? iconv_open(name, kUtf16Name) : iconv_open(kUtf16Name, name);
        // iconv_open reports failure as -1, not null; wrapped in a handle, that value would later
        // be passed to iconv_close.
        if (handle != reinterpret_cast<iconv_t>(-1))
            return IconvHandle(handle);
    }
    return nullptr;
}

enum class Probe { Converted, Incomplete, Invalid };

// Converts one input sequence on its own; output holds the converted bytes.
Probe convert(iconv_t converter, const char* bytes, size_t length, std::string& output)
{
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::string input(bytes, length);
    char buffer[8] = {};
    char* in = input.data();
    char* out = buffer;
    size_t inLeft = length;
    size_t outLeft = sizeof buffer;
    // EINVAL means the input stops inside a sequence, as a lead byte on its own does. Other
    // errors, such as output beyond the eight bytes of buffer, count as invalid.
    if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1))
        return errno == EINVAL ? Probe::Incomplete : Probe::Invalid;
    if (inLeft != 0)
        return Probe::Invalid;
    output.assign(buffer, static_cast<size_t>(out - buffer));
    return Probe::Converted;
}

// A decoded sequence counts only when it yields exactly one UTF-16 unit.
Probe decodeOne(iconv_t converter, const char* bytes, size_t length, char16_t& character)
{
    std::string output;
    const Probe result = convert(converter, bytes, length, output);
    if (result != Probe::Converted)
        return result;
    // Two bytes are one UTF-16LE unit; a surrogate pair would give four. On this and the earlier
    // failures character is left untouched.
    if (output.size() != 2)
        return Probe::Invalid;
    character = static_cast<char16_t>(static_cast<unsigned char>(output[0]) | static_cast<unsigned char>(output[1]) << 8);
    return Probe::Converted;
}

void fillDecoding(iconv_t converter, IconvCp932Table& table)
{
    for (int lead = 0; lead < 256; ++lead) {
        const char single = static_cast<char>(lead);
        const Probe result = decodeOne(converter, &single, 1, table.single[lead]);
        if (result != Probe::Incomplete)
            continue;
        table.lead[lead] = true;
        for (int trail = 0; trail < 256; ++trail) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            // Bytes 0x81 0x9E land in pairs[0x819E]. The result can be ignored because a failed
            // probe leaves the slot at kNoCharacter.
            decodeOne(converter, pair, 2, table.pairs[lead << 8 | trail]);
        }
    }
}

void fillEncoding(iconv_t converter, IconvCp932Table& table)
{
    for (unsigned unit = 0; unit < 0x10000; ++unit) {
        if (unit >= 0xD800 && unit < 0xE000)
            continue; // half of a surrogate pair has no encoding of its own
        const char input[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        std::string bytes;
        if (convert(converter, input, 2, bytes) != Probe::Converted || bytes.empty() || bytes.size() > 2)
            continue;
        const auto first = static_cast<unsigned char>(bytes[0]);
        // The unsigned casts keep bytes from 0x80 up from sign-extending: 0x81 0x9E gives 0x819E,
        // and a lone 0x41 stays 0x0041.
        const std::uint16_t code = bytes.size() == 1 ? first : static_cast<std::uint16_t>(first << 8 | static_cast<unsigned char>(bytes[1]));
        table.encoded.push_back({static_cast<char16_t>(unit), code});
    }
}

} // namespace

std::optional<IconvCp932Table> buildIconvCp932Table()
{
    IconvHandle decoder = openConverter(false);
    IconvHandle encoder = openConverter(true);
    if (!decoder || !encoder)
        return std::nullopt;
    IconvCp932Table table;
    // Must precede fillDecoding, which writes only the slots that convert.
    table.single.fill(kNoCharacter);
    table.pairs.fill(kNoCharacter);
    fillDecoding(decoder.get(), table);
    fillEncoding(encoder.get(), table);
    return table;
}

} // namespace cp932
