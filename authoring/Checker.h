#pragma once

#include "authoring/Diagnostic.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace authoring {

// Checks the bytes of a help file against every check rule and returns the findings in file
// order. The lines, their kinds, the decoding and the numbers are the viewer's own (helpfile/),
// so a finding says what the viewer does with the file; fileName is named in advice ("-" is standard input).
// A file with LF line ends only is checked as fix would leave it too, those findings marked as such.
std::vector<Diagnostic> checkHelpFile(
    std::string_view bytes, std::string_view fileName, Language language = Language::English);

// Returns the one finding of a file in another encoding than code page 932, its advice naming
// fileName (a command that keeps the draft), or nothing for a code page 932 file.
std::optional<Diagnostic> wrongEncodingDiagnostic(
    std::string_view bytes, std::string_view fileName, Language language = Language::English);

// Describes an undecodable byte at offset the way invalid-byte reports it, with the raw bytes.
std::string describeInvalidByte(std::string_view bytes, std::size_t offset, Language language);

} // namespace authoring
