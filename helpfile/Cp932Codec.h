#pragma once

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

    // Appends the UTF-16 text of bytes to out; never fails, undecodable bytes become kUndecodableBase + byte.
    static void decodeAppend(std::string_view bytes, std::u16string& out);

    // Returns the UTF-16 text of bytes (see decodeAppend).
    static std::u16string decode(std::string_view bytes);

    // Decodes only the first character of bytes; 0 for empty input.
    static char16_t decodeFirst(std::string_view bytes);

    // Returns the code page 932 bytes of text, or nothing when a character has no encoding.
    static std::optional<std::string> encode(std::u16string_view text);
};

} // namespace helpfile
