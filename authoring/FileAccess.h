#pragma once

#include "authoring/Catalogue.h"
#include "helpfile/AtomicFileWriter.h"
#include "helpfile/HelpFileReader.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace authoring {

// Reads a whole file and keeps it open for a later replacement; on failure returns nothing and
// sets reason to one line ("no such file").
std::optional<helpfile::HelpFileContents> readInputFile(
    const std::filesystem::path& path, std::string& reason, Language language);

// Replaces the file that contents were read from by build(its content) the way the viewer's save
// does: in one step, owner, group and permissions kept or nothing written, a symbolic link's target
// replaced, a read-only file refused, and nothing written while another program writes the file;
// an unchanged content writes nothing. On failure reason says why, with the system's reason where
// it gave one, and whether anything was written (declined when build refused the content it was
// given), in the words of language (FileAccess.cpp maps each result of the replacement to its key).
bool replaceFile(const std::filesystem::path& path, helpfile::HelpFileContents contents,
    const helpfile::AtomicFileWriter::Build& build, const std::string& declined, std::string& reason,
    Language language);

// A file name as the command line gives it (UTF-8 on Windows, the system's bytes elsewhere) as a
// path: on POSIX a UTF-8 path keeps the bytes as they are, so names in another encoding still work.
std::filesystem::path pathFromArgument(const std::string& name);

// Writes bytes to path: replaces an existing file in one step, or makes a new one.
bool writeOutputFile(const std::filesystem::path& path, std::string_view bytes, std::string& reason, Language language);

} // namespace authoring
