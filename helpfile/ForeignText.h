#pragma once

#include <string_view>

namespace helpfile {

// What shows that a file is evidently not code page 932 text; such a file is shown but never
// rewritten, since splitting its bytes into code page 932 lines would garble it.
enum class ForeignSign {
    None, // nothing speaks against code page 932
    ByteOrderMark, // starts with a UTF-8, UTF-16 or UTF-32 byte-order mark
    NulByte, // holds a byte 0, which code page 932 text never has
    Utf8 // UTF-8 without a mark: multi-byte UTF-8 that is no sensible code page 932
};

// Returns the first sign found in bytes; the one decision of the viewer's save and the author's
// companion (its utf8-file and other-encoding findings) alike.
ForeignSign foreignSignOf(std::string_view bytes);

} // namespace helpfile
