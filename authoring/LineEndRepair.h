#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace authoring {

// What `fix` makes of a file: every line end CR LF, and nothing else changed.
struct LineEndRepair {
    std::string bytes;
    std::size_t lineFeeds = 0; // LF alone, now CR LF
    std::size_t carriageReturns = 0; // CR alone, now CR LF (the viewer already ended the line there)
    bool endedLastLine = false; // the last line had no line end and got CR LF

    bool changed() const { return lineFeeds > 0 || carriageReturns > 0 || endedLastLine; }
};

// Ends every editor line with CR LF, the last one included; every other byte stays as it was.
LineEndRepair repairLineEnds(std::string_view bytes);

} // namespace authoring
