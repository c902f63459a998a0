#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

// Byte fixtures in code page 932, spelled out so that no test input comes from the code under test.
#define CP932_DIAMOND "\x81\x9e" // ◇
#define CP932_BLACK_CIRCLE "\x81\x9c" // ●
#define CP932_BLACK_SQUARE "\x81\xa1" // ■

inline std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes a file as another program does at this moment.
inline void writeBytesNow(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Writes a file as a test finds it: saved a while ago, so that no save takes it for a file still
// being written.
inline void writeBytes(const std::filesystem::path& path, const std::string& bytes)
{
    writeBytesNow(path, bytes);
    std::error_code error;
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1), error);
}

// Returns the bytes of a file under tests/data.
inline std::string fixture(const std::string& name)
{
    return readBytes(std::filesystem::path(PALLAVIEW_TEST_DATA_DIR) / name);
}

// A fresh directory under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir()
    {
        static std::atomic<int> counter{0};
        std::random_device random;
        m_path = std::filesystem::temp_directory_path()
            / ("pallaview-unit-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-"
                + std::to_string(random()));
        std::filesystem::create_directories(m_path);
        // Traversable by others, so tests may switch to an unprivileged user inside it.
        std::filesystem::permissions(m_path, std::filesystem::perms(0755));
    }
    ~TempDir()
    {
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_path, error))
            if (entry.is_directory(error) && !entry.is_symlink(error))
                std::filesystem::permissions(
                    entry.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
        std::filesystem::permissions(
            m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(m_path, error);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path helpFile() const { return m_path / "help.txt"; }

    // Returns the names in the directory, to show that no temporary file was left behind.
    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
            result.push_back(entry.path().filename().string());
        std::sort(result.begin(), result.end());
        return result;
    }

private:
    std::filesystem::path m_path;
};
