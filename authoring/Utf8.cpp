/*
 * Turns UTF-16 text into UTF-8 by joining surrogate pairs into code points and encoding each code
 * point in one to four bytes. The appending functions add to the caller's string and keep what it
 * already holds; utf8Of starts from an empty one.
 */
#include "authoring/Utf8.h"

#include <cstdio>

namespace authoring {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

void appendCodePoint(char32_t codePoint, std::string& out)
{
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | codePoint >> 6));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: U+301C becomes E3 80 9C.
        out.push_back(static_cast<char>(0xE0 | codePoint >> 12));
        out.push_back(static_cast<char>(0x80 | (codePoint >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | codePoint >> 18));
        out.push_back(static_cast<char>(0x80 | (codePoint >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

void appendUtf8(std::u16string_view text, std::string& out)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            // Each half carries ten bits above U+10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // U+1F600.
            appendCodePoint(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00), out);
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendCodePoint(kReplacement, out);
        } else {
            appendCodePoint(unit, out);
        }
    }
}

std::string utf8Of(std::u16string_view text)
{
    std::string out;
    // Three bytes a unit is the worst case, since a pair spends four bytes on two units; appending
    // never reallocates.
    out.reserve(text.size() * 3);
    appendUtf8(text, out);
    return out;
}

std::string codePointName(char32_t codePoint)
{
    // Eight hex digits, the most a 32-bit value needs, fit with the prefix and the terminator.
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
    return name;
}

} // namespace authoring
