/*
 * Keeps a name of plain characters as it is and puts any other in single quotes, an empty name
 * included.
 */
#include "authoring/ShellWord.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace authoring {

std::string shellWord(std::string_view name)
{
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char character) {
        const auto byte = static_cast<unsigned char>(character);
        return byte >= 0x80 || std::isalnum(byte) || std::strchr("/._-+,:@%=", character) != nullptr;
    });
    if (plain)
        return std::string(name);
    std::string word = "'";
    // An inner quote closes the quoting, adds an escaped quote and reopens it: a'b becomes
    // 'a'\''b'.
    for (const char character : name)
        word += character == '\'' ? std::string("'\\''") : std::string(1, character);
    return word + "'";
}

} // namespace authoring
