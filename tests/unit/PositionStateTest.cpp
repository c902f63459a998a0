/*
 * Feeds sequences of left and top lines to the position state and checks the number it ends on and
 * which lines it still asks for.
 */
#include "helpfile/PositionState.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct StateRow {
    const char* lines; // 'L' for a "◇4-" line, 'T' for a "◇5-" line, in file order
    int finalState;
    bool addsLeft;
    bool addsTop;
};

TEST(PositionState, FollowsTheTableAndNamesTheMissingLines)
{
    // Order counts, not just presence: from 3 another 'L' leads back to 1 and another 'T' to 2, so
    // "LTL" asks for a top line although one was met.
    const StateRow rows[] = {
        {"", 0, true, true},      {"L", 1, false, true},    {"T", 2, true, false},
        {"LT", 3, false, false},  {"TL", 3, false, false},  {"LL", 1, false, true},
        {"TT", 2, true, false},   {"LTL", 1, false, true},  {"LTT", 2, true, false},
        {"TLT", 2, true, false},  {"TLL", 1, false, true},  {"LTLT", 3, false, false},
    };
    for (const StateRow& row : rows) {
        SCOPED_TRACE(std::string("lines ") + row.lines);
        helpfile::PositionState state;
        for (const char* line = row.lines; *line; ++line)
            *line == 'L' ? state.meetLeftLine() : state.meetTopLine();
        EXPECT_EQ(state.value(), row.finalState);
        EXPECT_EQ(state.needsLeftLine(), row.addsLeft);
        EXPECT_EQ(state.needsTopLine(), row.addsTop);
    }
}

} // namespace
