#pragma once

#include <string>

namespace helpfile {

// Writes a window coordinate (twips) the way position lines hold it: rounded to the nearest whole
// number (halves away from zero), then a blank and the digits when zero or positive ("1200" -> " 1200",
// " 0"), or '-' and the digits when negative ("-150"). Values beyond the 32-bit integer range are
// clamped to it and a NaN is written as " 0", so the line always reads back as a number.
std::string formatCoordinate(double twips);

} // namespace helpfile
