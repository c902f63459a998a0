#include "helpfile/FileSystemShared.h"

#include "helpfile/FileSystem.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <random>

namespace helpfile::fs {
namespace {

constexpr std::size_t kCompareChunk = 1 << 20;
constexpr std::string_view kNameChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kRandomLength = 6;
// Names ".help.txt." plus six characters are common for other programs' copies (".help.txt.backup",
// ".help.txt.250101"); only a name with our own marker can be ours.
constexpr std::string_view kOurMarker = ".pallaview-";

} // namespace

bool File::readAll(std::string& bytes) const
{
    const long long size = shared::sizeOf(*m_handle);
    if (size < 0)
        return false;
    // The spare byte shows at once whether the file grew since its size was taken.
    bytes.resize(static_cast<std::size_t>(size) + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size())
            bytes.resize(bytes.size() * 2);
        const long long count = shared::readAt(*m_handle, bytes.data() + used, bytes.size() - used, used);
        if (count < 0)
            return false;
        used += static_cast<std::size_t>(count);
        if (used < bytes.size())
            break;
    }
    bytes.resize(used);
    return true;
}

long long File::readAt(char* into, std::size_t size, std::uint64_t offset) const
{
    return shared::readAt(*m_handle, into, size, offset);
}

long long File::size() const
{
    return shared::sizeOf(*m_handle);
}

bool File::holds(std::string_view expected) const
{
    // Never zeroed, since every byte compared has been read first; one byte beyond expected shows
    // a file that is longer.
    const std::size_t chunkSize = std::min(kCompareChunk, expected.size() + 1);
    const std::unique_ptr<char[]> chunk(new char[chunkSize]);
    std::uint64_t offset = 0;
    for (;;) {
        const long long count = shared::readAt(*m_handle, chunk.get(), chunkSize, offset);
        if (count < 0)
            return false;
        const auto got = static_cast<std::size_t>(count);
        if (got > expected.size() || std::memcmp(chunk.get(), expected.data(), got) != 0)
            return false;
        expected.remove_prefix(got);
        offset += got;
        if (got < chunkSize)
            return expected.empty();
    }
}

std::optional<FileIdentity> fileIdentityAt(const std::filesystem::path& path)
{
    const std::optional<File> file = File::open(path);
    return file ? file->identity() : std::nullopt;
}

namespace shared {

std::string temporaryPrefix(const std::string& fileName)
{
    return "." + fileName + std::string(kOurMarker);
}

std::string randomSuffix()
{
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kNameChars.size() - 1);
    std::string suffix;
    for (std::size_t i = 0; i < kRandomLength; ++i)
        suffix.push_back(kNameChars[pick(generator)]);
    return suffix;
}

bool isOurTemporaryName(std::string_view name, const std::string& prefix)
{
    if (name.size() != prefix.size() + kRandomLength || !name.starts_with(prefix))
        return false;
    return name.substr(prefix.size()).find_first_not_of(kNameChars) == std::string_view::npos;
}

} // namespace shared
} // namespace helpfile::fs
