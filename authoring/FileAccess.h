#pragma once

#include "helpfile/HelpFileReader.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace authoring {

// Reads a whole file; on failure returns nothing and sets reason to one line ("no such file").
std::optional<helpfile::HelpFileContents> readInputFile(const std::filesystem::path& path, std::string& reason);

// Replaces the file that was read as expected by bytes the way the viewer's save does (in one
// step, permissions kept, a symbolic link's target replaced, a read-only file refused); on failure
// the file is as it was, and reason says why.
bool replaceFile(const std::filesystem::path& path, const helpfile::FileIdentity& expected, std::string_view bytes,
    std::string& reason);

// Writes bytes to path: replaces an existing file as replaceFile does, or makes a new one.
bool writeOutputFile(const std::filesystem::path& path, std::string_view bytes, std::string& reason);

} // namespace authoring
