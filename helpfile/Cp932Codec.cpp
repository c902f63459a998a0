#include "helpfile/Cp932Codec.h"

#include "helpfile/Cp932Table.h"

#include <algorithm>

namespace helpfile {
namespace {

using cp932::kNoCharacter;

char16_t escaped(unsigned char byte)
{
    return static_cast<char16_t>(Cp932Codec::kUndecodableBase + byte);
}

// The character of a lead byte and the byte after it, or kNoCharacter when the pair has none.
char16_t pairCharacter(unsigned char lead, unsigned char trail)
{
    const std::uint8_t row = cp932::kLeadRow[lead];
    return row == 0 ? kNoCharacter : cp932::kPairs[row - 1][trail];
}

// Decodes the character at bytes[0] (with bytes[1] when size > 1) and says how many bytes it took.
char16_t decodeCharacter(const unsigned char* bytes, size_t size, size_t& used)
{
    if (size > 1) {
        const char16_t character = pairCharacter(bytes[0], bytes[1]);
        if (character != kNoCharacter) {
            used = 2;
            return character;
        }
    }
    used = 1;
    const char16_t character = cp932::kSingleByte[bytes[0]];
    return character != kNoCharacter ? character : escaped(bytes[0]);
}

} // namespace

void Cp932Codec::decodeAppend(std::string_view bytes, std::u16string& out)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    // Every byte yields at most one unit, so the text is sized once and trimmed at the end.
    const size_t start = out.size();
    out.resize(start + size);
    char16_t* text = out.data() + start;
    size_t i = 0;
    while (i < size) {
        size_t used = 0;
        *text++ = decodeCharacter(data + i, size - i, used);
        i += used;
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
    return decodeAt(bytes, 0).unit;
}

bool Cp932Codec::isLeadByte(unsigned char byte)
{
    return cp932::kLeadRow[byte] != 0;
}

Cp932Codec::Character Cp932Codec::decodeAt(std::string_view bytes, size_t at)
{
    size_t used = 0;
    const char16_t unit
        = decodeCharacter(reinterpret_cast<const unsigned char*>(bytes.data()) + at, bytes.size() - at, used);
    return {unit, static_cast<std::uint8_t>(used)};
}

std::optional<std::string> Cp932Codec::encode(std::u16string_view text)
{
    std::string output;
    output.reserve(text.size() * 2);
    for (const char16_t unit : text) {
        const auto entry = std::lower_bound(cp932::kEncoded.begin(), cp932::kEncoded.end(), unit,
            [](const cp932::EncodedUnit& encoded, char16_t wanted) { return encoded.unit < wanted; });
        if (entry == cp932::kEncoded.end() || entry->unit != unit)
            return std::nullopt;
        if (entry->bytes > 0xFF)
            output += static_cast<char>(entry->bytes >> 8);
        output += static_cast<char>(entry->bytes & 0xFF);
    }
    return output;
}

// The table holds what the code page writes for each unit, which for a few units (U+00A5, say)
// decodes as another one; an exact form must decode back to the unit itself.
bool Cp932Codec::encodeExact(char16_t unit, std::string& out)
{
    const std::optional<std::string> bytes = encode(std::u16string_view(&unit, 1));
    if (!bytes || decode(*bytes) != std::u16string_view(&unit, 1))
        return false;
    out += *bytes;
    return true;
}

} // namespace helpfile
