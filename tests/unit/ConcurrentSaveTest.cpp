#include "helpfile/AtomicFileWriter.h"
#include "helpfile/FileSystem.h"
#include "helpfile/HelpFile.h"

#include "FakeViewer.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using helpfile::AtomicFileWriter;
using helpfile::HelpFileMode;
using helpfile::ProcessHelpFile;
using helpfile::ReplaceStage;

#define ADDED_10_20 CP932_DIAMOND "4- 10\r\n" CP932_DIAMOND "5- 20\r\n"

void save(const std::filesystem::path& directory)
{
    FakeViewer viewer;
    viewer.left = 10;
    viewer.top = 20;
    ProcessHelpFile(HelpFileMode::SavePosition, viewer, directory);
}

// Installs a function that runs at each stage of a replacement, for the scope of a test.
class ScopedReplaceHook {
public:
    explicit ScopedReplaceHook(AtomicFileWriter::ReplaceHook hook)
    {
        AtomicFileWriter::setReplaceHook(std::move(hook));
    }
    ~ScopedReplaceHook() { AtomicFileWriter::setReplaceHook({}); }
    ScopedReplaceHook(const ScopedReplaceHook&) = delete;
    ScopedReplaceHook& operator=(const ScopedReplaceHook&) = delete;
};

void appendBytes(const std::filesystem::path& file, const std::string& bytes)
{
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::write(descriptor, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(descriptor);
}

void editInPlace(const std::filesystem::path& file, const std::string& bytes)
{
    writeBytes(file, bytes);
}

// Same size and, as a coarse clock gives it, the same modification time: only the bytes differ.
void editWithinOneTick(const std::filesystem::path& file, const std::string& bytes)
{
    const auto modified = std::filesystem::last_write_time(file);
    writeBytes(file, bytes);
    std::filesystem::last_write_time(file, modified);
}

// How editors usually save: a new file renamed over the old one, so the file itself changes.
void editByRename(const std::filesystem::path& file, const std::string& bytes)
{
    const std::filesystem::path other = file.parent_path() / "editor.tmp";
    writeBytes(other, bytes);
    std::filesystem::rename(other, file);
}

struct ConcurrentEditRow {
    const char* name;
    ReplaceStage stage;
    void (*edit)(const std::filesystem::path& file, const std::string& bytes);
    std::string edited;
    std::string saved;
    int builds = 2; // the edit is seen and the file built again with it
};

TEST(ConcurrentSave, EditOfTheMeantimeSurvives)
{
    const std::string original = fixture("sample-no-position.txt");
    std::string sameSize = original;
    sameSize.replace(sameSize.find("Pick"), 4, "Take");
    const std::string more = original + "more\r\n";
    const ConcurrentEditRow rows[] = {
        {"grown in place", ReplaceStage::BeforeComparison, editInPlace, more, more + ADDED_10_20},
        {"shrunk in place", ReplaceStage::BeforeComparison, editInPlace, original.substr(0, 40),
            original.substr(0, 40) + "\r\n" ADDED_10_20},
        {"same size within one clock tick", ReplaceStage::BeforeComparison, editWithinOneTick, sameSize,
            sameSize + ADDED_10_20},
        {"same size by rename", ReplaceStage::BeforeComparison, editByRename, sameSize, sameSize + ADDED_10_20},
        {"position line added by rename", ReplaceStage::BeforeComparison, editByRename,
            original + CP932_DIAMOND "4- 5\r\n", original + ADDED_10_20},
        // Appended to the old file too late for a comparison: carried over to the end of the new one.
        {"appended between comparison and swap", ReplaceStage::BeforeSwap, editInPlace, more,
            original + ADDED_10_20 "more\r\n", 1},
        {"same size between comparison and swap", ReplaceStage::BeforeSwap, editWithinOneTick, sameSize,
            sameSize + ADDED_10_20},
    };
    for (const ConcurrentEditRow& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeBytes(dir.helpFile(), original);
        int edits = 0;
        ScopedReplaceHook hook([&](ReplaceStage stage, const std::filesystem::path& file) {
            if (stage == row.stage && edits++ == 0)
                row.edit(file, row.edited);
        });
        save(dir.path());
        EXPECT_EQ(edits, row.builds);
        EXPECT_EQ(dir.names(), std::vector<std::string>{"help.txt"});
        EXPECT_EQ(readBytes(dir.helpFile()), row.saved);
    }
}

// A writer that opened the file before the swap writes into the old file; one that opens it
// afterwards writes into ours. Both appends end up in the saved file.
TEST(ConcurrentSave, AppendsToTheOldAndTheNewFileBothSurvive)
{
    TempDir dir;
    const std::string original = fixture("sample-no-position.txt");
    writeBytes(dir.helpFile(), original);
    int oldFile = -1;
    ScopedReplaceHook hook([&](ReplaceStage stage, const std::filesystem::path& file) {
        if (stage == ReplaceStage::BeforeSwap && oldFile == -1)
            oldFile = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (stage == ReplaceStage::AfterSwap && oldFile >= 0) {
            ASSERT_EQ(::write(oldFile, "late\r\n", 6), 6);
            ::close(oldFile);
            oldFile = -2;
            appendBytes(file, "new\r\n");
        }
    });
    save(dir.path());
    EXPECT_EQ(oldFile, -2) << "the writer wrote";
    EXPECT_EQ(readBytes(dir.helpFile()), original + ADDED_10_20 "new\r\nlate\r\n");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"help.txt"});
}

TEST(ConcurrentSave, FileThatKeepsChangingIsLeftToTheOtherProgram)
{
    TempDir dir;
    writeBytes(dir.helpFile(), fixture("sample.txt"));
    int calls = 0;
    std::string lastEdit;
    ScopedReplaceHook hook([&](ReplaceStage stage, const std::filesystem::path& file) {
        if (stage != ReplaceStage::BeforeComparison)
            return;
        lastEdit = "edit " + std::to_string(++calls) + "\r\n";
        writeBytes(file, lastEdit);
    });
    save(dir.path());
    EXPECT_GT(calls, 1);
    EXPECT_EQ(readBytes(dir.helpFile()), lastEdit);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"help.txt"});
}

TEST(ConcurrentSave, FileDeletedBetweenReadAndWriteIsNotCreatedAgain)
{
    TempDir dir;
    writeBytes(dir.helpFile(), fixture("sample.txt"));
    ScopedReplaceHook hook([](ReplaceStage stage, const std::filesystem::path& file) {
        if (stage == ReplaceStage::BeforeComparison)
            std::filesystem::remove(file);
    });
    FakeViewer viewer;
    ProcessHelpFile(HelpFileMode::SavePosition, viewer, dir.path());
    EXPECT_TRUE(dir.names().empty());
    EXPECT_EQ(viewer.noticeCount, 1);
}

// Runs a save in a child process that is killed right before its swap; returns the folder's names.
std::vector<std::string> namesAfterSaveKilledBeforeSwap(const TempDir& dir, bool nameless)
{
    const pid_t child = ::fork();
    if (child == 0) {
        helpfile::fs::setNamelessReplacementsAllowed(nameless);
        AtomicFileWriter::setReplaceHook([](ReplaceStage stage, const std::filesystem::path&) {
            if (stage == ReplaceStage::BeforeSwap)
                ::raise(SIGKILL);
        });
        save(dir.path());
        ::_exit(0); // not reached when the hook ran
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child reached its swap";
    return dir.names();
}

TEST(ConcurrentSave, CrashBeforeTheSwapLeavesNoNamelessFileBehind)
{
    TempDir dir;
    const std::string original = fixture("sample.txt");
    writeBytes(dir.helpFile(), original);
    EXPECT_EQ(namesAfterSaveKilledBeforeSwap(dir, true), std::vector<std::string>{"help.txt"});
    EXPECT_EQ(readBytes(dir.helpFile()), original);
}

TEST(ConcurrentSave, NamedFallbackSavesAlikeAndLeavesNothing)
{
    TempDir dir;
    writeBytes(dir.helpFile(), fixture("sample-no-position.txt"));
    helpfile::fs::setNamelessReplacementsAllowed(false);
    save(dir.path());
    helpfile::fs::setNamelessReplacementsAllowed(true);
    EXPECT_EQ(readBytes(dir.helpFile()), fixture("sample-no-position.txt") + ADDED_10_20);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"help.txt"});
}

void ageBy(const std::filesystem::path& file, std::chrono::seconds age)
{
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) - age);
}

TEST(ConcurrentSave, StaleNamedTemporaryFileIsRemovedByTheNextSave)
{
    TempDir dir;
    writeBytes(dir.helpFile(), fixture("sample.txt"));
    const std::vector<std::string> left = namesAfterSaveKilledBeforeSwap(dir, false);
    ASSERT_EQ(left.size(), 2u) << "the named fallback leaves its file, which must be recognisable";
    const std::string leftover = left[0] == "help.txt" ? left[1] : left[0];
    ASSERT_TRUE(leftover.starts_with(".help.txt.")) << leftover;
    // Names that only look alike, and a fresh file of ours (a save still running), are kept.
    for (const char* name : {".help.txt.tmp", ".help.txt.abc123x", "help.txt.abc123", ".other.txt.abc123"})
        writeBytes(dir.path() / name, "keep");
    writeBytes(dir.path() / ".help.txt.young1", "a save in progress");
    for (const char* name : {".help.txt.tmp", ".help.txt.abc123x", "help.txt.abc123", ".other.txt.abc123"})
        ageBy(dir.path() / name, std::chrono::seconds(120));
    ageBy(dir.path() / leftover, std::chrono::seconds(120));

    save(dir.path());
    EXPECT_NE(readBytes(dir.helpFile()).find(CP932_DIAMOND "4- 10\r\n"), std::string::npos);
    EXPECT_EQ(dir.names(),
        (std::vector<std::string>{".help.txt.abc123x", ".help.txt.tmp", ".help.txt.young1", ".other.txt.abc123",
            "help.txt", "help.txt.abc123"}));
}

} // namespace
