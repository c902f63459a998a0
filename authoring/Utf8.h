#pragma once

#include "helpfile/Utf8Reading.h"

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

// Strict UTF-8 reading is the help-file module's, so that the viewer and this program decide alike.
using helpfile::isMultiByteUtf8;
using helpfile::readUtf8;
using helpfile::Utf8Step;

// Returns "U+301C" for a code point.
std::string codePointName(char32_t codePoint);

} // namespace authoring
