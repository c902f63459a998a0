/*
 * Clamps and rounds in floating point, then writes sign and magnitude separately.
 */
#include "helpfile/Coordinate.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace helpfile {

std::string formatCoordinate(double twips)
{
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    // NaN needs its own test: fmax would ignore it and return lowest.
    const double whole = std::isnan(twips) ? 0.0 : std::round(std::fmin(std::fmax(twips, lowest), highest));
    // With 64 bits, negating -2147483648 below cannot overflow.
    const auto value = static_cast<std::int64_t>(whole);
    std::string text(1, value < 0 ? '-' : ' ');
    text += std::to_string(value < 0 ? -value : value);
    return text;
}

} // namespace helpfile
