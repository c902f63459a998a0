/*
 * Compares the exact text formatCoordinate gives for a twip value, row by row from one table: a
 * sign column holding a blank or a minus, then the rounded whole number.
 */
#include "helpfile/Coordinate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct CoordinateRow {
    const char* name;
    double twips;
    std::string written;
};

TEST(Coordinate, WritesBlankOrMinusThenWholeDigits)
{
    // The sign follows the rounded value and not the input: -0.4 rounds to 0 and gets the blank,
    // while -150.5 rounds to -151.
    const CoordinateRow rows[] = {
        {"positive", 1200, " 1200"},
        {"zero", 0, " 0"},
        {"negative", -150, "-150"},
        {"rounds up from a half", 1499.5, " 1500"},
        {"rounds down below a half", 1499.49, " 1499"},
        {"negative half rounds away from zero", -150.5, "-151"},
        {"small negative rounds to zero with a blank", -0.4, " 0"},
        {"negative zero", -0.0, " 0"},
        {"no leading zeros", 7, " 7"},
        {"beyond the integer range is clamped", 1e12, " 2147483647"},
        {"beyond the negative range is clamped", -1e12, "-2147483648"},
        {"not a number becomes zero", std::nan(""), " 0"},
    };
    for (const CoordinateRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(helpfile::formatCoordinate(row.twips), row.written);
    }
}

} // namespace
