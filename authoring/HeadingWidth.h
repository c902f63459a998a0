#pragma once

#include <cstddef>
#include <string_view>

namespace authoring {

// The viewer draws its title and its contents list in one font, 11.25 points at 96 dots per inch
// (TextPoints in viewer/Form1.cpp; points to pixels as window/Fonts.cpp's designFont does):
// 15 pixels, a full-width character about as wide. A cell is half of that, the width of a
// half-width character; the viewer's face is proportional, so a count in cells is close, not exact.
inline constexpr double kFontPixels = 11.25 * 96.0 / 72.0;
inline constexpr double kCellPixels = kFontPixels / 2.0;

// The title, Label3, is 297 pixels wide and draws its text without margins (viewer/Form1.cpp).
inline constexpr double kTitlePixels = 297.0;

// The contents list, List1, is 297 pixels wide too (viewer/Form1.cpp), less its one-pixel frame
// on each side (window/ListBox.cpp), the vertical scroll bar of 17 pixels that a list longer than
// its rows shows, and the item view's text margin of 3 pixels on each side.
inline constexpr double kListPixels = 297.0 - 2 * 1.0 - 17.0 - 2 * 3.0;

inline constexpr std::size_t kTitleCells = static_cast<std::size_t>(kTitlePixels / kCellPixels);
inline constexpr std::size_t kListCells = static_cast<std::size_t>(kListPixels / kCellPixels);

// Returns how many cells a heading takes: one for a half-width character (ASCII, half-width
// katakana, what the viewer shows as U+FFFD for a lone byte), two for any other, as code page 932
// stores them in one byte or two.
std::size_t displayCells(std::u16string_view text);

} // namespace authoring
