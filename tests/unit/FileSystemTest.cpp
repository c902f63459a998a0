// The file-system layer under the help-file module, with the same cases on every system: what it
// opens, what it reads, how a replacement is swapped in, and what it never writes.
#include "helpfile/FileSystem.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

namespace fs = helpfile::fs;
using namespace std::string_literals;

const std::string kOld = CP932_BLACK_CIRCLE "Title\r\n" CP932_DIAMOND "4- 1500\r\nbody\0with a NUL\r\n"s;
const std::string kNew = CP932_BLACK_CIRCLE "Title\r\n" CP932_DIAMOND "4- 3000\r\n"s;

TEST(FileSystem, OpensOnlyARegularFile)
{
    TempDir dir;
    writeBytes(dir.path() / "file.txt", kOld);
    std::filesystem::create_directory(dir.path() / "folder");
    struct Row {
        const char* name;
        std::filesystem::path path;
        bool opens;
    };
    const Row rows[] = {
        {"regular file", dir.path() / "file.txt", true},
        {"missing file", dir.path() / "missing.txt", false},
        {"folder", dir.path() / "folder", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fs::File::open(row.path).has_value(), row.opens);
    }
}

TEST(FileSystem, ReadsEveryByteAndComparesWithoutKeeping)
{
    TempDir dir;
    writeBytes(dir.helpFile(), kOld);
    const std::optional<fs::File> file = fs::File::open(dir.helpFile());
    ASSERT_TRUE(file);
    std::string bytes = "left over";
    ASSERT_TRUE(file->readAll(bytes));
    EXPECT_EQ(bytes, kOld);
    struct Row {
        const char* name;
        std::string expected;
        bool holds;
    };
    const Row rows[] = {
        {"the same bytes", kOld, true},
        {"a prefix", kOld.substr(0, 5), false},
        {"one byte more", kOld + "x", false},
        {"one byte changed", "\x81\x9d" + kOld.substr(2), false},
        {"nothing", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(file->holds(row.expected), row.holds);
    }
}

struct FolderRow {
    const char* name;
    std::filesystem::path folder;
};

// A folder named in Japanese is a wide path on Windows: every call must keep it whole.
const FolderRow kFolders[] = {
    {"plain folder", "plain"},
    {"Japanese folder with a blank", std::filesystem::path(u8"ヘルプ 資料")},
};

TEST(FileSystem, SwapsTheReplacementInInOneStep)
{
    for (const FolderRow& row : kFolders) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const std::filesystem::path folder = dir.path() / row.folder;
        std::filesystem::create_directory(folder);
        writeBytes(folder / "help.txt", kOld);
        // As a save does: the real file's name, which on Windows may be a long "\\?\" path.
        const std::optional<std::filesystem::path> real = fs::realFile(folder / "help.txt");
        ASSERT_TRUE(real);
        const std::filesystem::path& target = *real;
        std::optional<fs::File> original = fs::File::open(target);
        ASSERT_TRUE(original);

        std::unique_ptr<fs::Replacement> replacement;
        std::error_code error;
        ASSERT_EQ(fs::Replacement::prepare(target, kNew, replacement, error), fs::PrepareResult::Prepared);
        EXPECT_EQ(readBytes(target), kOld) << "prepared, not yet swapped";
        ASSERT_EQ(replacement->swapInto(target, *original, error), fs::SwapResult::Swapped) << error.message();
        EXPECT_EQ(readBytes(target), kNew);
        EXPECT_TRUE(replacement->file().isAt(target));
        EXPECT_TRUE(replacement->file().holds(kNew));
        EXPECT_FALSE(original->isAt(target)) << "the old file is another file now";
        EXPECT_TRUE(original->holds(kOld)) << "what was read stays readable through its handle";
        replacement.reset();
        original.reset(); // Windows may keep the old file under another name until its last handle closes
        EXPECT_EQ(readBytes(target), kNew);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"help.txt"}) << "no temporary file is left";
    }
}

TEST(FileSystem, AReplacementNotSwappedInLeavesNothing)
{
    TempDir dir;
    writeBytes(dir.helpFile(), kOld);
    std::unique_ptr<fs::Replacement> replacement;
    std::error_code error;
    ASSERT_EQ(fs::Replacement::prepare(dir.helpFile(), kNew, replacement, error), fs::PrepareResult::Prepared);
    replacement.reset();
    EXPECT_EQ(readBytes(dir.helpFile()), kOld);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"help.txt"});
}

// Without the owner's write permission (the read-only attribute on Windows) nothing is written,
// even by an administrator or root, who could.
TEST(FileSystem, NeverWritesAReadOnlyFile)
{
    TempDir dir;
    writeBytes(dir.helpFile(), kOld);
    std::filesystem::permissions(dir.helpFile(),
        std::filesystem::perms::owner_write | std::filesystem::perms::group_write
            | std::filesystem::perms::others_write,
        std::filesystem::perm_options::remove);
    std::unique_ptr<fs::Replacement> replacement;
    std::error_code error;
    EXPECT_EQ(fs::Replacement::prepare(dir.helpFile(), kNew, replacement, error), fs::PrepareResult::NotWritable);
    EXPECT_FALSE(replacement);
    EXPECT_EQ(readBytes(dir.helpFile()), kOld);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"help.txt"});
    std::filesystem::permissions(
        dir.helpFile(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

// Windows' ReplaceFileW may stop after moving the old file to the backup name: the old file must
// come back, or ours take its place, and the clean-up must never delete the only copy.
TEST(FileSystem, ASwapThatFailsHalfWayLosesNothing)
{
    TempDir dir;
    writeBytes(dir.helpFile(), kOld);
    {
        std::optional<fs::File> original = fs::File::open(dir.helpFile());
        ASSERT_TRUE(original);
        std::unique_ptr<fs::Replacement> replacement;
        std::error_code error;
        ASSERT_EQ(fs::Replacement::prepare(dir.helpFile(), kNew, replacement, error), fs::PrepareResult::Prepared);
        fs::failNextSwapHalfWay();
        const fs::SwapResult swapped = replacement->swapInto(dir.helpFile(), *original, error);
        EXPECT_EQ(readBytes(dir.helpFile()), swapped == fs::SwapResult::Swapped ? kNew : kOld);
    }
    EXPECT_EQ(dir.names(), std::vector<std::string>{"help.txt"}) << "one file, whole, and nothing left beside it";
}

void makeSecondLink(const std::filesystem::path& file)
{
    std::filesystem::create_hard_link(file, file.parent_path() / "kept-link");
}

// Only a file that is provably a crash's leftover of ours goes: our marker in its name, old, one
// link. Other programs' copies that merely look alike stay, however old.
TEST(FileSystem, RemovesOnlyOurOwnStaleTemporaryFiles)
{
    TempDir dir;
    const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
    struct Row {
        const char* name;
        bool old;
        bool removed;
        void (*prepare)(const std::filesystem::path& file) = nullptr;
    };
    const Row rows[] = {
        {".help.txt.pallaview-Ab3xYz", true, true}, // a crash's leftover
        {".help.txt.pallaview-Cd4wVu", false, false}, // a save that is still running
        {".help.txt.pallaview-Ef5tSr", true, false, makeSecondLink}, // someone keeps it under another name
        {".help.txt.pallaview-Ab3xY", true, false}, // not our pattern: one letter short
        {".help.txt.backup", true, false}, // another program's copy of six letters
        {".help.txt.250101", true, false}, // a dated copy of six digits
        {".help.txt.Ab3xYz", true, false}, // looks like an older scheme, but is not provably ours
        {".help.txt.Ab3xYz.new", false, false},
        {".other.txt.pallaview-Ab3xYz", true, false}, // another file's
        {"help.txt", true, false},
    };
    for (const Row& row : rows) {
        writeBytesNow(dir.path() / row.name, "x");
        if (row.prepare)
            row.prepare(dir.path() / row.name);
        if (row.old)
            std::filesystem::last_write_time(dir.path() / row.name, longAgo);
    }
    fs::removeStaleTemporaryFiles(dir.path() / "help.txt", std::chrono::seconds(60));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(std::filesystem::exists(dir.path() / row.name), !row.removed);
    }
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "kept-link"));
}

// On Windows the name goes through UTF-16: a name in Japanese must still find its leftovers.
TEST(FileSystem, RemovesStaleTemporaryFilesOfAJapaneseName)
{
    TempDir dir;
    const std::filesystem::path target = dir.path() / std::filesystem::path(u8"ヘルプ.txt");
    const std::filesystem::path leftover = dir.path() / std::filesystem::path(u8".ヘルプ.txt.pallaview-Ab3xYz");
    writeBytes(leftover, "x");
    std::filesystem::last_write_time(leftover, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    fs::removeStaleTemporaryFiles(target, std::chrono::seconds(60));
    EXPECT_FALSE(std::filesystem::exists(leftover));
}

} // namespace
