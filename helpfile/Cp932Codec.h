#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace helpfile {

// Code page 932 (Windows Shift_JIS) <-> UTF-16 through constant tables generated from glibc's
// iconv (helpfile/Cp932Table.h): every platform converts alike, and a byte costs one lookup.
class Cp932Codec {
public:
    // First UTF-16 unit used for a byte that code page 932 cannot decode: byte b becomes
    // U+DC00 + b (a lone low surrogate), so different bad bytes stay different.
    static constexpr char16_t kUndecodableBase = 0xDC00;

    // One character as the decoder reads it: its UTF-16 unit and how many bytes it took (1 or 2).
    struct Character {
        char16_t unit;
        std::uint8_t length;
    };

    // Returns whether a decoded unit stands for a byte that could not be decoded (the byte is unit - kUndecodableBase).
    static constexpr bool isUndecodable(char16_t unit)
    {
        return unit >= kUndecodableBase + 0x80 && unit <= kUndecodableBase + 0xFF;
    }

    // Returns whether a decoded unit comes from the user-defined area (bytes F040 to F9FC), which no font draws.
    static constexpr bool isUserDefined(char16_t unit) { return unit >= 0xE000 && unit <= 0xE757; }

    // Returns whether byte starts a two-byte character (and so needs a trail byte to decode).
    static bool isLeadByte(unsigned char byte);

    // Reads the character that starts at byte at (less than bytes.size()) exactly as decodeAppend reads it there.
    static Character decodeAt(std::string_view bytes, size_t at);

    // Appends the UTF-16 text of bytes to out; never fails, undecodable bytes become kUndecodableBase + byte.
    static void decodeAppend(std::string_view bytes, std::u16string& out);

    // Returns the UTF-16 text of bytes (see decodeAppend).
    static std::u16string decode(std::string_view bytes);

    // Decodes only the first character of bytes; 0 for empty input.
    static char16_t decodeFirst(std::string_view bytes);

    // Returns the code page 932 bytes of text, or nothing when a character has no encoding.
    static std::optional<std::string> encode(std::u16string_view text);

    // Appends the bytes of unit when code page 932 has a form that decodes back to that very unit (of
    // two such forms, the one encode writes); returns false and appends nothing otherwise, so a
    // character that would only come back as another one (U+00A5 as a backslash) is refused.
    static bool encodeExact(char16_t unit, std::string& out);
};

} // namespace helpfile
