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

void deleteAndCreate(const std::filesystem::path& file, const std::string& bytes)
{
    std::filesystem::remove(file);
    writeBytes(file, bytes);
}

// Another program removes the file and makes a folder of that name.
void folderInItsPlace(const std::filesystem::path& file, const std::string&)
{
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
}

struct ConcurrentEditRow {
    const char* name;
    ReplaceStage stage;
    void (*edit)(const std::filesystem::path& file, const std::string& bytes);
    std::string edited;
};

// Whenever another program writes between our read and our swap, its file stands exactly as it
// wrote it: nothing of ours is in it, no file of its is removed, nothing of ours is left beside it.
TEST(ConcurrentSave, AnEditOfTheMeantimeStandsAsWritten)
{
    const std::string original = fixture("sample-no-position.txt");
    std::string sameSize = original;
    sameSize.replace(sameSize.find("Pick"), 4, "Take");
    const std::string more = original + "more\r\n";
    const ConcurrentEditRow rows[] = {
        {"grown in place", ReplaceStage::BeforeComparison, editInPlace, more},
        {"shrunk in place", ReplaceStage::BeforeComparison, editInPlace, original.substr(0, 40)},
        {"same size within one clock tick", ReplaceStage::BeforeComparison, editWithinOneTick, sameSize},
        {"same size by rename", ReplaceStage::BeforeComparison, editByRename, sameSize},
        {"position line added by rename", ReplaceStage::BeforeComparison, editByRename,
            original + CP932_DIAMOND "4- 5\r\n"},
        {"renamed over between comparison and swap", ReplaceStage::BeforeSwap, editByRename, sameSize},
        {"deleted and made again between comparison and swap", ReplaceStage::BeforeSwap, deleteAndCreate, more},
        {"appended between comparison and swap", ReplaceStage::BeforeSwap, editInPlace, more},
        {"same size between comparison and swap", ReplaceStage::BeforeSwap, editWithinOneTick, sameSize},
        {"renamed over right after the swap", ReplaceStage::AfterSwap, editByRename, sameSize},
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
        EXPECT_EQ(edits, 1);
        EXPECT_EQ(dir.names(), std::vector<std::string>{"help.txt"});
        EXPECT_EQ(readBytes(dir.helpFile()), row.edited);
    }
}

// An editor that puts a folder where help.txt was, right before our swap: the exchange would give
// the folder our hidden name; it goes back at once, and our file goes.
TEST(ConcurrentSave, AFolderPutInItsPlaceStaysThere)
{
    for (const ReplaceStage stage : {ReplaceStage::BeforeComparison, ReplaceStage::BeforeSwap}) {
        SCOPED_TRACE(stage == ReplaceStage::BeforeSwap ? "between comparison and swap" : "before the comparison");
        TempDir dir;
        writeBytes(dir.helpFile(), fixture("sample-no-position.txt"));
        writeBytes(dir.path() / "kept.txt", "the folder's content");
        bool done = false;
        ScopedReplaceHook hook([&](ReplaceStage at, const std::filesystem::path& file) {
            if (at == stage && !std::exchange(done, true)) {
                folderInItsPlace(file, {});
                std::filesystem::rename(dir.path() / "kept.txt", file / "kept.txt");
            }
        });
        save(dir.path());
        EXPECT_TRUE(done);
        EXPECT_TRUE(std::filesystem::is_directory(dir.helpFile()));
        EXPECT_EQ(readBytes(dir.helpFile() / "kept.txt"), "the folder's content");
        EXPECT_EQ(dir.names(), std::vector<std::string>{"help.txt"});
    }
}

// A writer that keeps writing at every moment of the save: its last version stands.
TEST(ConcurrentSave, AWriterThatNeverStopsKeepsItsFile)
{
    TempDir dir;
    writeBytes(dir.helpFile(), fixture("sample.txt"));
    int calls = 0;
    std::string lastEdit;
    ScopedReplaceHook hook([&](ReplaceStage, const std::filesystem::path& file) {
        lastEdit = "edit " + std::to_string(++calls) + "\r\n";
        writeBytes(file, lastEdit);
    });
    save(dir.path());
    EXPECT_GE(calls, 1);
    EXPECT_EQ(readBytes(dir.helpFile()), lastEdit);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"help.txt"});
}

// A file written a moment ago by another program may be half-way through a writer's pause: the
// save leaves it alone and the position waits. Once the file has been quiet, the save writes; and
// our own last write is ours, so saving again at once is no pause of another program's.
TEST(ConcurrentSave, AFileWrittenAMomentAgoWaitsForAQuietSave)
{
    TempDir dir;
    const std::string original = fixture("sample-no-position.txt");
    writeBytesNow(dir.helpFile(), original);
    save(dir.path());
    EXPECT_EQ(readBytes(dir.helpFile()), original) << "written a moment ago: left to its writer";

    writeBytes(dir.helpFile(), original);
    save(dir.path());
    EXPECT_EQ(readBytes(dir.helpFile()), original + ADDED_10_20);

    FakeViewer moved;
    moved.left = 30;
    moved.top = 40;
    ProcessHelpFile(HelpFileMode::SavePosition, moved, dir.path());
    EXPECT_EQ(readBytes(dir.helpFile()), original + CP932_DIAMOND "4- 30\r\n" CP932_DIAMOND "5- 40\r\n");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"help.txt"});
}

// Two viewers of one file: the second, in a process of its own, sees the first one's swap as
// another program writing, and leaves the file as the first one wrote it.
TEST(ConcurrentSave, TwoViewersNeverInterleaveTheirSaves)
{
    TempDir dir;
    const std::string original = fixture("sample-no-position.txt");
    writeBytes(dir.helpFile(), original);
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t other = ::fork();
    if (other == 0) {
        char byte = 0;
        const bool told = ::read(go[0], &byte, 1) == 1;
        FakeViewer second;
        second.left = 30;
        second.top = 40;
        ProcessHelpFile(HelpFileMode::SavePosition, second, dir.path());
        ::_exit(told ? 0 : 1);
    }
    save(dir.path());
    ASSERT_EQ(::write(go[1], "x", 1), 1);
    int status = 0;
    ::waitpid(other, &status, 0);
    ::close(go[0]);
    ::close(go[1]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readBytes(dir.helpFile()), original + ADDED_10_20);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"help.txt"});
}

// Another save's sweep runs right after our swap, while the old file lies aside under our hidden
// name with its old time: it must not be taken for a crash's leftover, or a late writer's text
// would have nowhere to go back to.
TEST(ConcurrentSave, AnotherSavesSweepLeavesTheOldFileSetAside)
{
    TempDir dir;
    const std::string original = fixture("sample-no-position.txt");
    const std::string writer = "written by another program\r\n" + fixture("sample.txt");
    writeBytes(dir.helpFile(), original);
    int oldFile = -1;
    std::vector<std::string> namesDuringTheSave;
    {
        ScopedReplaceHook hook([&](ReplaceStage stage, const std::filesystem::path& file) {
            if (stage == ReplaceStage::BeforeSwap)
                oldFile = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
            if (stage != ReplaceStage::AfterSwap)
                return;
            helpfile::fs::removeStaleTemporaryFiles(file, std::chrono::seconds(0));
            namesDuringTheSave = dir.names();
            ASSERT_EQ(::ftruncate(oldFile, 0), 0);
            ASSERT_EQ(::pwrite(oldFile, writer.data(), writer.size(), 0), static_cast<ssize_t>(writer.size()));
        });
        save(dir.path());
    }
    ::close(oldFile);
    EXPECT_EQ(namesDuringTheSave.size(), 2u) << "the old file stays aside while the save runs";
    EXPECT_EQ(readBytes(dir.helpFile()), writer);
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
    ASSERT_TRUE(leftover.starts_with(".help.txt.pallaview-")) << leftover;
    // Names that only look alike, a fresh file of ours (a save still running) and one of our
    // name that another user owns are kept.
    const char* const lookalikes[] = {".help.txt.tmp", ".help.txt.abc123x", ".help.txt.backup", ".help.txt.abc123",
        "help.txt.abc123", ".other.txt.abc123", ".help.txt.pallaview-Other1"};
    for (const char* name : lookalikes) {
        writeBytes(dir.path() / name, "keep");
        ageBy(dir.path() / name, std::chrono::seconds(120));
    }
    if (::geteuid() == 0)
        ASSERT_EQ(::chown((dir.path() / ".help.txt.pallaview-Other1").c_str(), 65534, 65534), 0);
    else
        std::filesystem::remove(dir.path() / ".help.txt.pallaview-Other1");
    writeBytesNow(dir.path() / ".help.txt.pallaview-young1", "a save in progress");
    ageBy(dir.path() / leftover, std::chrono::seconds(120));

    save(dir.path());
    EXPECT_NE(readBytes(dir.helpFile()).find(CP932_DIAMOND "4- 10\r\n"), std::string::npos);
    std::vector<std::string> kept(std::begin(lookalikes), std::end(lookalikes));
    kept.push_back(".help.txt.pallaview-young1");
    kept.push_back("help.txt");
    if (::geteuid() != 0)
        std::erase(kept, std::string(".help.txt.pallaview-Other1"));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(dir.names(), kept);
}

} // namespace

namespace {

// A writer that opened help.txt before our swap and goes on writing to that file afterwards, as
// an editor that truncates and then writes, or "iconv ... > help.txt", does.
struct LateWriterRow {
    const char* name;
    std::string before; // what help.txt holds when the save reads it
    void (*during)(int oldFile, const std::string& text); // right after our swap
    void (*after)(int oldFile, const std::string& text); // once the save has ended
    std::string expected; // the old text or the writer's complete text, with or without position lines
};

void truncateOnly(int oldFile, const std::string&)
{
    ASSERT_EQ(::ftruncate(oldFile, 0), 0);
}

void writeAllAt(int oldFile, const std::string& text, size_t from, size_t to)
{
    ASSERT_EQ(
        ::pwrite(oldFile, text.data() + from, to - from, static_cast<off_t>(from)), static_cast<ssize_t>(to - from));
}

void truncateAndWriteHalf(int oldFile, const std::string& text)
{
    truncateOnly(oldFile, text);
    writeAllAt(oldFile, text, 0, text.size() / 2);
}

void rewriteWhole(int oldFile, const std::string& text)
{
    truncateOnly(oldFile, text);
    writeAllAt(oldFile, text, 0, text.size());
}

void finishWhole(int oldFile, const std::string& text)
{
    writeAllAt(oldFile, text, 0, text.size());
}

void finishSecondHalf(int oldFile, const std::string& text)
{
    writeAllAt(oldFile, text, text.size() / 2, text.size());
}

// The second byte of the character whose first byte ended the file when the save read it.
void finishCharacter(int oldFile, const std::string&)
{
    const char second = CP932_DIAMOND[1];
    ASSERT_EQ(::write(oldFile, &second, 1), 1);
}

void appendLine(int oldFile, const std::string&)
{
    ASSERT_EQ(::write(oldFile, "more\r\n", 6), 6);
}

void nothing(int, const std::string&)
{
}

} // namespace

// A writer that opened help.txt before our swap goes on writing to that file afterwards, as an
// editor that truncates and then writes, or "iconv ... > help.txt" after a pause, does. Whatever
// it does, its file goes back in place at once, so that its later writes land in help.txt, and
// help.txt ends exactly as the writer made it: never a part, never our position lines inside.
TEST(ConcurrentSave, AWriterOfTheOldFileAfterTheSwapKeepsItsFileWhole)
{
    const std::string original = fixture("sample-no-position.txt");
    const std::string writer = "written by another program\r\n" + fixture("sample.txt");
    // The writer paused after the first byte of a double-byte character (long enough to look done).
    const std::string mid = original + CP932_DIAMOND;
    const std::string firstHalf = mid.substr(0, mid.size() - 1);
    const LateWriterRow rows[] = {
        {"truncate only", original, truncateOnly, finishWhole, writer},
        {"truncate plus partial write", original, truncateAndWriteHalf, finishSecondHalf, writer},
        {"full rewrite", original, rewriteWhole, nothing, writer},
        {"append", original, appendLine, nothing, original + "more\r\n"},
        {"pausing mid-character across the swap", firstHalf, finishCharacter, nothing, mid},
    };
    for (const bool nameless : {true, false}) {
        for (const LateWriterRow& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (nameless ? ", nameless replacement" : ", named replacement"));
            TempDir dir;
            writeBytes(dir.helpFile(), row.before);
            helpfile::fs::setNamelessReplacementsAllowed(nameless);
            int oldFile = -1;
            {
                ScopedReplaceHook hook([&](ReplaceStage stage, const std::filesystem::path& file) {
                    if (stage == ReplaceStage::BeforeSwap && oldFile == -1)
                        oldFile = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
                    else if (stage == ReplaceStage::AfterSwap && oldFile >= 0)
                        row.during(oldFile, writer);
                });
                save(dir.path());
            }
            helpfile::fs::setNamelessReplacementsAllowed(true);
            ASSERT_GE(oldFile, 0);
            row.after(oldFile, writer);
            ::close(oldFile);
            EXPECT_EQ(readBytes(dir.helpFile()), row.expected);
            EXPECT_EQ(dir.names(), std::vector<std::string>{"help.txt"});
        }
    }
}

// The result of a replacement names the file that stands afterwards.
TEST(ConcurrentSave, ResultNamesTheFileInPlace)
{
    using helpfile::ReplaceResult;
    const std::string original = "line\n";
    const auto build = [](std::string_view source, std::string& bytes) {
        bytes = std::string(source) + "built\n";
        return true;
    };
    struct Row {
        const char* name;
        ReplaceStage stage; // of the other program's write; AfterSwap writes to the old file
        bool rewrite; // else an append of one line
        ReplaceResult result;
    };
    const Row rows[] = {
        {"nobody else writes", ReplaceStage::BeforeComparison, false, ReplaceResult::Replaced},
        {"rewritten before the comparison", ReplaceStage::BeforeComparison, true, ReplaceResult::LeftToOthers},
        {"old file rewritten after the swap", ReplaceStage::AfterSwap, true, ReplaceResult::LeftToOthers},
        {"old file appended to after the swap", ReplaceStage::AfterSwap, false, ReplaceResult::LeftToOthers},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeBytes(dir.helpFile(), original);
        int oldFile = -1;
        std::string lastEdit;
        const bool writes = row.result != ReplaceResult::Replaced;
        ScopedReplaceHook hook([&](ReplaceStage stage, const std::filesystem::path& file) {
            if (stage == ReplaceStage::BeforeSwap)
                oldFile = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            if (stage != row.stage || !writes)
                return;
            lastEdit = row.rewrite ? "edit\n" : original + "edit\n";
            if (row.stage == ReplaceStage::BeforeComparison)
                writeBytes(file, lastEdit);
            else if (row.rewrite)
                ASSERT_EQ(::ftruncate(oldFile, 0) + ::write(oldFile, lastEdit.data(), lastEdit.size()),
                    static_cast<ssize_t>(lastEdit.size()));
            else
                ASSERT_EQ(::write(oldFile, "edit\n", 5), 5);
        });
        std::optional<helpfile::fs::File> file = helpfile::fs::File::open(dir.helpFile());
        ASSERT_TRUE(file);
        const helpfile::ReplaceOutcome outcome
            = AtomicFileWriter::replaceUnlessOthersWrite(dir.helpFile(), std::move(*file), original, build);
        if (oldFile >= 0)
            ::close(oldFile);
        EXPECT_EQ(outcome.result, row.result);
        EXPECT_EQ(readBytes(dir.helpFile()), writes ? lastEdit : original + "built\n");
        EXPECT_EQ(dir.names(), std::vector<std::string>{"help.txt"});
    }
}
