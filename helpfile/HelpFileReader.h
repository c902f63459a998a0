#pragma once

#include "helpfile/FileSystem.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace helpfile {

// How reading help.txt ended.
enum class ReadStatus {
    Read, // every byte was read
    Unreadable // the file could not be opened, was no regular file when opened, or a read failed
};

// The bytes of help.txt as one pass read them, and the file they came from, still open.
struct HelpFileContents {
    std::string bytes;
    std::optional<fs::File> file;
};

// Returns whether path names an ordinary file: a regular file or a symbolic link to one. A
// directory, FIFO, socket or device counts as absent; the file is never opened.
bool isOrdinaryFile(const std::filesystem::path& path);

// Reads every byte of the regular file at path into contents; never blocks on a FIFO that
// replaced the file, and leaves contents unspecified unless the result is Read.
ReadStatus readWholeFile(const std::filesystem::path& path, HelpFileContents& contents);

// How reading a file piece by piece ended.
enum class PieceRead {
    Read, // every byte was handed over, or the taker stopped early
    Changed, // the file's size changed during the reading: the pieces may mix two versions of it
    Unreadable // a read failed
};

// Takes one piece of a file: whole lines with their line ends (only the file's last piece may
// end without one); false stops the reading.
using PieceTaker = std::function<bool(std::string_view lines)>;

// Reads file from its first byte, each byte once, through one scratch buffer of a few pages that
// grows only for a line longer than itself: a pass touches few fresh pages however large the file
// is, and no byte is zeroed before it is read. Plain positional reads, no mapping, so a file that
// shrinks meanwhile only ends the reading early. Nothing is kept once it returns.
PieceRead readLinePieces(const fs::File& file, const PieceTaker& take);

// Test seam: called after each read of readLinePieces with the count of bytes read so far, so
// that a test may change the file in the middle of a pass. An empty function clears it.
void setPieceReadHook(std::function<void(std::uint64_t bytesRead)> hook);

} // namespace helpfile
