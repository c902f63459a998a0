#include "helpfile/AtomicFileWriter.h"
#include "helpfile/HelpFile.h"

#include "FakeViewer.h"
#include "TestFiles.h"
#include "UnprivilegedUser.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace {

using helpfile::AtomicFileWriter;
using helpfile::HelpFileMode;
using helpfile::ProcessHelpFile;

#define ADDED_10_20 CP932_DIAMOND "4- 10\r\n" CP932_DIAMOND "5- 20\r\n"

void save(const std::filesystem::path& directory, FakeViewer& viewer)
{
    viewer.left = 10;
    viewer.top = 20;
    ProcessHelpFile(HelpFileMode::SavePosition, viewer, directory);
}

// Installs a function that runs between writing the temporary file and renaming it.
class ScopedReplaceHook {
public:
    explicit ScopedReplaceHook(AtomicFileWriter::BeforeReplaceHook hook)
    {
        AtomicFileWriter::setBeforeReplaceHook(std::move(hook));
    }
    ~ScopedReplaceHook() { AtomicFileWriter::setBeforeReplaceHook({}); }
    ScopedReplaceHook(const ScopedReplaceHook&) = delete;
    ScopedReplaceHook& operator=(const ScopedReplaceHook&) = delete;
};

TEST(SaveFailure, ReadOnlyFileStaysUntouched)
{
    // Root could write a 0444 file; the save treats a missing owner write bit as read-only for everyone.
    TempDir dir;
    const std::string original = fixture("sample.txt");
    writeBytes(dir.helpFile(), original);
    std::filesystem::permissions(dir.helpFile(), std::filesystem::perms(0444));
    FakeViewer viewer;
    save(dir.path(), viewer);
    EXPECT_EQ(readBytes(dir.helpFile()), original);
    EXPECT_EQ(std::filesystem::status(dir.helpFile()).permissions(), std::filesystem::perms(0444));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"help.txt"});
    EXPECT_EQ(viewer.noticeCount, 0);
}

TEST(SaveFailure, FileTheUserMayNotWriteStaysUntouched)
{
    TempDir dir;
    const std::string original = fixture("sample.txt");
    writeBytes(dir.helpFile(), original);
    std::filesystem::permissions(dir.helpFile(), std::filesystem::perms(0644));
    {
        // Owned by root with an owner write bit, but the unprivileged user may only read it; the
        // folder alone would not stop a rename when it is writable, so it is made so.
        std::filesystem::permissions(dir.path(), std::filesystem::perms(0777));
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can own a file that the test user may read but not write";
        UnprivilegedUser user;
        if (!user.ok())
            GTEST_SKIP() << "cannot run as an unprivileged user";
        FakeViewer viewer;
        save(dir.path(), viewer);
    }
    EXPECT_EQ(readBytes(dir.helpFile()), original);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"help.txt"});
}

TEST(SaveFailure, UnwritableFolderLeavesTheFileAsItWas)
{
    TempDir dir;
    const std::string original = fixture("sample.txt");
    writeBytes(dir.helpFile(), original);
    std::filesystem::permissions(dir.helpFile(), std::filesystem::perms(0666));
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0555));
    {
        UnprivilegedUser user;
        if (!user.ok())
            GTEST_SKIP() << "cannot run as an unprivileged user";
        FakeViewer viewer;
        save(dir.path(), viewer);
    }
    EXPECT_EQ(readBytes(dir.helpFile()), original);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"help.txt"});
}

TEST(SaveFailure, UnreadableFileEndsEveryPassQuietly)
{
    TempDir dir;
    const std::string original = fixture("sample.txt");
    writeBytes(dir.helpFile(), original);
    std::filesystem::permissions(dir.helpFile(), std::filesystem::perms(0000));
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0777));
    const HelpFileMode modes[] = {HelpFileMode::Contents, HelpFileMode::Topic, HelpFileMode::SavePosition,
                                  HelpFileMode::WholeText};
    UnprivilegedUser user;
    if (!user.ok())
        GTEST_SKIP() << "cannot run as an unprivileged user";
    for (const HelpFileMode mode : modes) {
        SCOPED_TRACE(static_cast<int>(mode));
        FakeViewer viewer;
        viewer.selectedEntry = u"■Getting started";
        ProcessHelpFile(mode, viewer, dir.path());
        EXPECT_EQ(viewer.noticeCount, 0);
        EXPECT_EQ(viewer.title, u"ヘルプ");
        EXPECT_EQ(viewer.topicText, u"");
        EXPECT_TRUE(viewer.entries.empty());
    }
    EXPECT_EQ(dir.names(), std::vector<std::string>{"help.txt"});
}

TEST(SaveFailure, SymlinkTargetIsReplacedAndTheLinkStays)
{
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "real");
    const std::filesystem::path target = dir.path() / "real" / "document.txt";
    writeBytes(target, fixture("sample-no-position.txt"));
    std::filesystem::permissions(target, std::filesystem::perms(0604));
    std::filesystem::create_directory(dir.path() / "app");
    const std::filesystem::path link = dir.path() / "app" / "help.txt";
    std::filesystem::create_symlink("../real/document.txt", link);
    FakeViewer viewer;
    viewer.left = -150;
    viewer.top = 0;
    ProcessHelpFile(HelpFileMode::SavePosition, viewer, link.parent_path());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), "../real/document.txt");
    EXPECT_EQ(readBytes(target), fixture("sample-no-position-saved-150-0.txt"));
    EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0604));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "real"), {}), 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "app"), {}), 1);
}

TEST(SaveFailure, SymlinkToReadOnlyTargetStaysUntouched)
{
    TempDir dir;
    const std::filesystem::path target = dir.path() / "document.txt";
    writeBytes(target, fixture("sample.txt"));
    std::filesystem::permissions(target, std::filesystem::perms(0444));
    std::filesystem::create_symlink("document.txt", dir.helpFile());
    FakeViewer viewer;
    save(dir.path(), viewer);
    EXPECT_EQ(readBytes(target), fixture("sample.txt"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.helpFile()));
}

void editInPlace(const std::filesystem::path& file, const std::string& bytes)
{
    writeBytes(file, bytes);
}

// How editors usually save: a new file renamed over the old one, so the inode changes.
void editByRename(const std::filesystem::path& file, const std::string& bytes)
{
    const std::filesystem::path other = file.parent_path() / "editor.tmp";
    writeBytes(other, bytes);
    std::filesystem::rename(other, file);
}

struct ConcurrentEditRow {
    const char* name;
    void (*edit)(const std::filesystem::path& file, const std::string& bytes);
    std::string edited;
    std::string saved;
};

TEST(SaveFailure, EditSavedBetweenReadAndWriteSurvives)
{
    const std::string original = fixture("sample-no-position.txt");
    std::string sameSize = original;
    sameSize.replace(sameSize.find("Pick"), 4, "Take");
    // An in-place edit of the same size within one clock tick cannot be told apart, so it has no row.
    const ConcurrentEditRow rows[] = {
        {"grown in place", editInPlace, original + "more\r\n", original + "more\r\n" ADDED_10_20},
        {"shrunk in place", editInPlace, original.substr(0, 40), original.substr(0, 40) + "\r\n" ADDED_10_20},
        {"same size by rename", editByRename, sameSize, sameSize + ADDED_10_20},
        {"position line added by rename", editByRename, original + CP932_DIAMOND "4- 5\r\n", original + ADDED_10_20},
    };
    for (const ConcurrentEditRow& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeBytes(dir.helpFile(), original);
        int calls = 0;
        ScopedReplaceHook hook([&](const std::filesystem::path& file) {
            if (calls++ == 0)
                row.edit(file, row.edited);
        });
        FakeViewer viewer;
        save(dir.path(), viewer);
        EXPECT_EQ(calls, 2) << "the pass ran again on the edited file";
        EXPECT_EQ(dir.names(), std::vector<std::string>{"help.txt"});
        EXPECT_EQ(readBytes(dir.helpFile()), row.saved);
    }
}

TEST(SaveFailure, FileThatKeepsChangingIsLeftToTheOtherProgram)
{
    TempDir dir;
    writeBytes(dir.helpFile(), fixture("sample.txt"));
    int calls = 0;
    std::string lastEdit;
    ScopedReplaceHook hook([&](const std::filesystem::path& file) {
        lastEdit = "edit " + std::to_string(++calls) + "\r\n";
        writeBytes(file, lastEdit);
    });
    FakeViewer viewer;
    save(dir.path(), viewer);
    EXPECT_GT(calls, 1);
    EXPECT_EQ(readBytes(dir.helpFile()), lastEdit);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"help.txt"});
}

TEST(SaveFailure, FileDeletedBetweenReadAndWriteIsNotCreatedAgain)
{
    TempDir dir;
    writeBytes(dir.helpFile(), fixture("sample.txt"));
    ScopedReplaceHook hook([](const std::filesystem::path& file) { std::filesystem::remove(file); });
    FakeViewer viewer;
    save(dir.path(), viewer);
    EXPECT_TRUE(dir.names().empty());
    EXPECT_EQ(viewer.noticeCount, 1);
}

} // namespace
