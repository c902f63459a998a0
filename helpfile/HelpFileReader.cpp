#include "helpfile/HelpFileReader.h"

namespace helpfile {

bool isOrdinaryFile(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::status(path, error));
}

ReadStatus readWholeFile(const std::filesystem::path& path, HelpFileContents& contents)
{
    contents.file = fs::File::open(path);
    return contents.file && contents.file->readAll(contents.bytes) ? ReadStatus::Read : ReadStatus::Unreadable;
}

} // namespace helpfile
