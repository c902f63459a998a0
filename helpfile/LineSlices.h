#pragma once

#include "helpfile/HelpFileReader.h"

#include <cstddef>
#include <functional>
#include <string_view>

namespace helpfile {

// A decoded piece of one line: a line that fits the reading's buffer comes whole, a longer one in
// several pieces, in order.
struct LineSlice {
    std::u16string_view text;
    std::size_t offset = 0; // the line's units before text: 0 starts a line
    bool lineEnds = true; // text reaches the end of its line
};

// Takes one slice; false stops the reading. The slice's text lives only during the call.
using SliceTaker = std::function<bool(const LineSlice&)>;

// Reads file from its first byte through one buffer of SliceBytes and gives its lines decoded, as
// the passes split and decode them (CR LF or a lone CR ends a line; a lone LF stays in it), a
// line longer than the buffer in slices cut between characters. Nothing more than the buffer and
// one slice is held, however long a line is.
PieceRead readLineSlices(const fs::File& file, const SliceTaker& take);

// The bytes read at a time.
inline constexpr std::size_t SliceBytes = std::size_t(1) << 16;

} // namespace helpfile
