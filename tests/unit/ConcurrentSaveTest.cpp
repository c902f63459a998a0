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
        // Rewritten too late for a comparison: the writer may not be done, so its file goes back in place.
        {"same size between comparison and swap", ReplaceStage::BeforeSwap, editWithinOneTick, sameSize, sameSize, 1},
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
    writeBytes(dir.path() / ".help.txt.pallaview-young1", "a save in progress");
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

void appendLine(int oldFile, const std::string&)
{
    ASSERT_EQ(::write(oldFile, "more\r\n", 6), 6);
}

void nothing(int, const std::string&)
{
}

} // namespace

// Whatever the writer does to the old file after our swap, help.txt ends as the old text or the
// writer's complete text, each with or without position lines: never a part of either. A file the
// writer rewrites goes back in place for it, so its later writes land in help.txt.
TEST(ConcurrentSave, RewriteOfTheOldFileAfterTheSwapNeverLeavesAPart)
{
    const std::string original = fixture("sample-no-position.txt");
    const std::string writer = "written by another program\r\n" + fixture("sample.txt");
    const LateWriterRow rows[] = {
        {"truncate only", truncateOnly, finishWhole, writer},
        {"truncate plus partial write", truncateAndWriteHalf, finishSecondHalf, writer},
        {"full rewrite", rewriteWhole, nothing, writer},
        {"append", appendLine, nothing, original + ADDED_10_20 "more\r\n"},
    };
    for (const bool nameless : {true, false}) {
        for (const LateWriterRow& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (nameless ? ", nameless replacement" : ", named replacement"));
            TempDir dir;
            writeBytes(dir.helpFile(), original);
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

// The result of a replacement names the file that stands afterwards, also when the other
// program's change comes after our last swap.
TEST(ConcurrentSave, ResultNamesTheFileInPlace)
{
    using helpfile::LateAppends;
    using helpfile::ReplaceResult;
    const std::string original = "line\n";
    const auto build = [](std::string_view source, std::string& bytes) {
        bytes = std::string(source) + "built\n";
        return true;
    };
    struct Row {
        const char* name;
        LateAppends lateAppends;
        ReplaceStage stage;
        bool rewrite; // else an append of one line
        ReplaceResult result;
    };
    const Row rows[] = {
        {"rewritten before every comparison", LateAppends::CarriedOver, ReplaceStage::BeforeComparison, true,
            ReplaceResult::LeftToOthers},
        {"old file rewritten after the swap", LateAppends::CarriedOver, ReplaceStage::AfterSwap, true,
            ReplaceResult::LeftToOthers},
        {"old file appended to after every swap, built in", LateAppends::BuiltIn, ReplaceStage::AfterSwap, false,
            ReplaceResult::ReplacedWithoutLateEdit},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeBytes(dir.helpFile(), original);
        int edits = 0;
        int oldFile = -1;
        std::string lastEdit;
        ScopedReplaceHook hook([&](ReplaceStage stage, const std::filesystem::path& file) {
            if (stage == ReplaceStage::BeforeSwap && row.stage == ReplaceStage::AfterSwap) {
                if (oldFile >= 0)
                    ::close(oldFile);
                oldFile = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            }
            if (stage != row.stage)
                return;
            lastEdit = "edit " + std::to_string(++edits) + "\n";
            if (row.stage == ReplaceStage::BeforeComparison)
                writeBytes(file, lastEdit);
            else if (row.rewrite)
                ASSERT_EQ(::ftruncate(oldFile, 0) + ::write(oldFile, lastEdit.data(), lastEdit.size()),
                    static_cast<ssize_t>(lastEdit.size()));
            else
                ASSERT_EQ(::write(oldFile, lastEdit.data(), lastEdit.size()), static_cast<ssize_t>(lastEdit.size()));
        });
        std::optional<helpfile::fs::File> file = helpfile::fs::File::open(dir.helpFile());
        ASSERT_TRUE(file);
        const ReplaceResult result = AtomicFileWriter::replaceKeepingOtherWrites(
            dir.helpFile(), std::move(*file), original, build, row.lateAppends);
        if (oldFile >= 0)
            ::close(oldFile);
        EXPECT_EQ(result, row.result);
        const std::string inPlace = readBytes(dir.helpFile());
        if (result == ReplaceResult::LeftToOthers) {
            EXPECT_EQ(inPlace, lastEdit) << "the other program's last version stands";
        } else {
            EXPECT_TRUE(inPlace.ends_with("built\n")) << "ours stands: " << inPlace;
            EXPECT_EQ(inPlace.find(lastEdit), std::string::npos) << "without the last edit, as the result says";
        }
        EXPECT_EQ(dir.names(), std::vector<std::string>{"help.txt"});
    }
}
