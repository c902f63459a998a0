#pragma once

#include <cstdint>

namespace helpfile {

// Which position lines a save has met so far: 0 none, 1 left ("◇4-") last, 2 top ("◇5-") last,
// 3 both, the later one completing the pair. Decides which lines the save adds at the end.
class PositionState {
public:
    // Moves the state for a "◇4-" line: 3 after a lone top, otherwise 1.
    void meetLeftLine();

    // Moves the state for a "◇5-" line: 3 after a lone left, otherwise 2.
    void meetTopLine();

    // Returns whether the save must add a "◇4-" line at the end.
    bool needsLeftLine() const;

    // Returns whether the save must add a "◇5-" line at the end.
    bool needsTopLine() const;

    // Returns the state number (0 to 3).
    std::int16_t value() const { return m_value; }

private:
    std::int16_t m_value = 0;
};

} // namespace helpfile
