#pragma once

#include <cstddef>
#include <string_view>

// Strict UTF-8 reading, as far as telling a UTF-8 file from code page 932 text needs it; shared by
// the viewer's save and the author's companion, so both decide alike.
namespace helpfile {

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

// Returns whether bytes are UTF-8 text without a byte-order mark: multi-byte UTF-8 that is no
// sensible code page 932 (real code page 932 text rarely forms valid UTF-8 at all).
bool isUtf8WithoutMark(std::string_view bytes);

} // namespace helpfile
