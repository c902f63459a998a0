#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace helpfile {

// The kind of a help.txt line, decided by its first character alone.
enum class LineKind {
    Heading,   // first character is one of the HeadingMarkers: the title or a topic's name
    Directive, // first character is the DirectiveMarker: a viewer setting, never shown in a topic
    Text       // anything else, the empty line included
};

// Characters that open a heading line: ● ○ ■ □ △ ▲ ★ ☆ ▼ ▽.
inline constexpr std::array<char16_t, 10> HeadingMarkers{
    u'\u25CF', u'\u25CB', u'\u25A0', u'\u25A1', u'\u25B3', u'\u25B2', u'\u2605', u'\u2606', u'\u25BC', u'\u25BD'};

// The character that opens a directive line: ◇.
inline constexpr char16_t DirectiveMarker = u'\u25C7';

// A directive split into its name digit and value ("◇1-12": digit '1', value "12").
struct Directive {
    char16_t digit;
    std::u16string_view value;
};

// Returns whether the character opens a heading line.
bool isHeadingMarker(char16_t character);

// Returns the kind of a line whose first character is firstCharacter (0 for an empty line).
LineKind lineKindOf(char16_t firstCharacter);

// Returns the kind of a decoded line.
LineKind lineKind(std::u16string_view line);

// Returns the name digit and value when the line starts with ◇, an ASCII digit and '-'.
std::optional<Directive> parseDirective(std::u16string_view line);

} // namespace helpfile
