#pragma once

#include <array>
#include <cstdint>
#include <span>

// Code page 932 (Windows Shift_JIS) as constant tables, generated from glibc's iconv by
// tools/cp932/generate.sh and committed, so every platform converts alike and nothing is built
// at start-up.
namespace helpfile::cp932 {

// Marks a slot that holds no character.
constexpr char16_t kNoCharacter = 0xFFFF;

// One UTF-16 unit and its bytes: a single byte as is, a pair as lead << 8 | trail.
struct EncodedUnit {
    char16_t unit;
    std::uint16_t bytes;
};

// The character of each byte on its own, or kNoCharacter (lead bytes included).
extern const std::array<char16_t, 256> kSingleByte;
// For a lead byte, 1 + its row in kPairs; 0 for every other byte.
extern const std::array<std::uint8_t, 256> kLeadRow;
// The character of each lead and trail pair, one row per lead byte, indexed by the trail byte.
extern const std::span<const std::array<char16_t, 256>> kPairs;
// Every UTF-16 unit that has an encoding, in ascending order of the unit.
extern const std::span<const EncodedUnit> kEncoded;

} // namespace helpfile::cp932
