#pragma once

#include "helpfile/HelpFile.h"

#include <string>
#include <string_view>

namespace helpfile {

// The outcome of a save built in memory: what the viewer shows, and the new bytes of help.txt.
struct PositionSave {
    std::u16string shownText; // every line, position lines replaced, joined by CR LF; no added lines
    std::string fileBytes;    // every line ended by CR LF, then the position lines that were missing
};

// Builds the save of original with the viewer's current left and top: each non-position line
// keeps its original bytes, each position line is written afresh. False when a line cannot be encoded.
bool buildPositionSave(std::string_view original, const ViewerOperations& viewer, PositionSave& save);

} // namespace helpfile
