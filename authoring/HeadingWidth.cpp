/*
 * Measures a heading one UTF-16 unit at a time, so "Aあ" takes 1 + 2 = 3 cells and empty text 0.
 */
#include "authoring/HeadingWidth.h"

#include "helpfile/Cp932Codec.h"

namespace authoring {

std::size_t displayCells(std::u16string_view text)
{
    std::size_t cells = 0;
    for (const char16_t unit : text) {
        const bool halfWidth = unit < 0x80 || (unit >= 0xFF61 && unit <= 0xFF9F)
            || helpfile::Cp932Codec::isUndecodable(unit);
        cells += halfWidth ? 1 : 2;
    }
    return cells;
}

} // namespace authoring
