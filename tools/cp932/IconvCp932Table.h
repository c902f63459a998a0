#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cp932 {

// Marks a table slot that holds no character.
constexpr char16_t kNoCharacter = 0xFFFF;

// One UTF-16 unit and the code page 932 bytes the C library encodes it as (one or two bytes).
struct EncodedUnit {
    char16_t unit;
    std::uint16_t bytes; // a single byte as is, a pair as lead << 8 | trail
};

// Code page 932 as the C library's iconv converts it, probed sequence by sequence.
struct IconvCp932Table {
    std::array<char16_t, 256> single{};             // the character of each single byte, or kNoCharacter
    std::array<bool, 256> lead{};                   // bytes that start a two-byte sequence
    std::array<char16_t, 65536> pairs{};            // lead << 8 | trail -> character, or kNoCharacter
    std::vector<EncodedUnit> encoded;               // every encodable unit, ascending
};

// Builds the table from iconv; nothing when the C library has no code page 932 converter.
std::optional<IconvCp932Table> buildIconvCp932Table();

} // namespace cp932
