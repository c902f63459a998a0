#pragma once

#include <optional>
#include <string_view>

namespace helpfile {

// Reads a directive value as a 32-bit float: blanks (space, tab, ideographic space) around an
// optional sign, digits with an optional '.' and fraction, an optional exponent. '.' is the
// decimal point in every locale. Returns nothing for anything else ("12pt", "1,5", "0x10", "inf",
// an empty value) and for a value outside the float range.
std::optional<float> parseDirectiveNumber(std::u16string_view value);

} // namespace helpfile
