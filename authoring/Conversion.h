#pragma once

#include "authoring/Diagnostic.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace authoring {

// The outcome of a conversion: the new bytes when nothing stood in the way, and the findings
// (errors, which leave bytes empty, and notes), placed in the input that positions are counted on.
struct Conversion {
    std::optional<std::string> bytes;
    std::vector<Diagnostic> diagnostics;
    std::string_view input; // the input without a UTF-8 byte-order mark: where the offsets count
    bool readsBack = true; // false when the output did not decode back to the input's text
    bool alreadyConverted = false; // the input is in the encoding asked for already: nothing to convert
};

// UTF-8 to code page 932 with CR LF after every line (one output line per input line, as an
// editor counts them). Strict: a character without a code page 932 form of its own, or bytes that
// are no UTF-8, stop it; the JIS forms of seven characters become their code page 932 look-alikes.
// Past a few bytes that are no UTF-8 the rest is summed up; a clean code page 932 input is
// alreadyConverted.
Conversion convertFromUtf8(std::string_view utf8, Language language = Language::English);

// Code page 932 to UTF-8 with LF after every line. Bytes that code page 932 cannot read stop it;
// a UTF-8 input is alreadyConverted.
Conversion convertToUtf8(std::string_view codePage932, Language language = Language::English);

} // namespace authoring
