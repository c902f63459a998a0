#pragma once

#include "authoring/Diagnostic.h"

#include <string>
#include <string_view>
#include <vector>

namespace authoring {

// Checks the bytes of a help file against every check rule and returns the findings in file
// order. The lines, their kinds, the decoding and the numbers are the viewer's own (helpfile/),
// so a finding says what the viewer does with the file.
std::vector<Diagnostic> checkHelpFile(std::string_view bytes);

// Describes an undecodable byte at offset the way invalid-byte reports it, with the raw bytes.
std::string describeInvalidByte(std::string_view bytes, std::size_t offset);

} // namespace authoring
