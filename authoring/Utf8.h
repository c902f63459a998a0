#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace authoring {

// Appends the UTF-8 form of UTF-16 text; a lone surrogate (an undecodable byte of code page 932,
// say) becomes U+FFFD, as the viewer draws it.
void appendUtf8(std::u16string_view text, std::string& out);

// Returns the UTF-8 form of UTF-16 text (see appendUtf8).
std::string utf8Of(std::u16string_view text);

// Appends the UTF-8 bytes of one code point.
void appendCodePoint(char32_t codePoint, std::string& out);

// One step of strict UTF-8 reading: a code point and its byte count, or an invalid byte (length 1).
struct Utf8Step {
    char32_t codePoint;
    std::size_t length;
    bool valid;
};

// Reads the sequence that starts at byte at (less than bytes.size()); overlong forms, surrogates and
// values past U+10FFFF are invalid.
Utf8Step readUtf8(std::string_view bytes, std::size_t at);

// Returns whether bytes are valid UTF-8 that holds at least one multi-byte sequence.
bool isMultiByteUtf8(std::string_view bytes);

// Returns "U+301C" for a code point.
std::string codePointName(char32_t codePoint);

} // namespace authoring
