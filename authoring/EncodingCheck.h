#pragma once

#include "authoring/Diagnostic.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace authoring {

// More bytes than this that the file's encoding cannot read make it evidently a file in another
// encoding: the first is listed and the rest summed up, so that the author is not buried.
inline constexpr std::size_t kListedUnreadableBytes = 16;

// What the bytes of a file are, as far as the viewer's reading is concerned.
enum class FileEncoding {
    CodePage932, // read as the viewer reads it; its bytes are judged one by one
    Utf8, // a UTF-8 byte-order mark, or multi-byte UTF-8 that is no sensible code page 932
    Other // a UTF-16 or UTF-32 byte-order mark, or NUL bytes
};

// Returns the one diagnostic that a file in another encoding than code page 932 gets (utf8-file
// or other-encoding), or nothing for a code page 932 file. One diagnostic, so that a file in the
// wrong encoding is not buried under a finding per byte.
std::optional<Diagnostic> encodingDiagnostic(std::string_view bytes, Language language);

// Returns the encoding that encodingDiagnostic decides on.
FileEncoding fileEncoding(std::string_view bytes);

} // namespace authoring
