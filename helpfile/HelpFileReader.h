#pragma once

#include "helpfile/FileIdentity.h"

#include <filesystem>
#include <string>

namespace helpfile {

// How reading help.txt ended.
enum class ReadStatus {
    Read,      // every byte was read
    Unreadable // the file could not be opened, was no regular file when opened, or a read failed
};

// The bytes of help.txt as one pass read them, and which version of the file they came from.
struct HelpFileContents {
    std::string bytes;
    FileIdentity identity;
};

// Returns whether path names an ordinary file: a regular file or a symbolic link to one. A
// directory, FIFO, socket or device counts as absent; the file is never opened.
bool isOrdinaryFile(const std::filesystem::path& path);

// Reads every byte of the regular file at path into contents; never blocks on a FIFO that
// replaced the file, and leaves contents unspecified unless the result is Read.
ReadStatus readWholeFile(const std::filesystem::path& path, HelpFileContents& contents);

} // namespace helpfile
