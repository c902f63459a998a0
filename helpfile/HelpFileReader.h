#pragma once

#include "helpfile/FileSystem.h"

#include <filesystem>
#include <optional>
#include <string>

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

} // namespace helpfile
