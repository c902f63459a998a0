#pragma once

#include "helpfile/HelpFile.h"

#include <string>
#include <string_view>

namespace helpfile {

// Builds the new bytes of help.txt from original with the viewer's current left and top: every
// line ended by CR LF, each non-position line with its original bytes, each position line written
// afresh, then the position lines that were missing. False when a position line cannot be encoded.
bool buildPositionSave(std::string_view original, const ViewerOperations& viewer, std::string& fileBytes);

} // namespace helpfile
