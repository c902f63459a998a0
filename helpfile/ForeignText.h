#pragma once

#include <string_view>

namespace helpfile {

// What shows that a file is evidently not code page 932 text; such a file is shown but never
// rewritten, since splitting its bytes into code page 932 lines would garble it.
enum class ForeignSign {
    None, // nothing speaks against code page 932
    ByteOrderMark, // starts with a UTF-8, UTF-16 or UTF-32 byte-order mark
    NulByte // holds a byte 0, which code page 932 text never has
};

// Returns the first sign found in bytes.
ForeignSign foreignSignOf(std::string_view bytes);

} // namespace helpfile
