/*
 * Runs save passes on a help.txt that may not be written, or that is reached through a symbolic
 * link, and checks what is left on disk. Each test writes its files, then sets their modes, runs
 * the pass and compares bytes, permissions or the folder listing. A save that went through would
 * change the bytes of sample.txt, so equal bytes mean that nothing was written. Tests that need an
 * ordinary user create an UnprivilegedUser after the set-up and skip if that fails. The last test
 * calls AtomicFileWriter::replace directly to check its result codes.
 */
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

void save(const std::filesystem::path& directory, FakeViewer& viewer)
{
    viewer.left = 10;
    viewer.top = 20;
    ProcessHelpFile(HelpFileMode::SavePosition, viewer, directory);
}

TEST(SaveFailure, ReadOnlyFileStaysUntouched)
{
    // Root could write a 0444 file; the save treats a missing owner write bit as read-only for everyone.
    TempDir dir;
    const std::string original = fixture("sample.txt");
    writeBytes(dir.helpFile(), original);
    // The mode is set after the bytes are written, because a process without root rights could not
    // open a 0444 file for writing.
    std::filesystem::permissions(dir.helpFile(), std::filesystem::perms(0444));
    FakeViewer viewer;
    save(dir.path(), viewer);
    EXPECT_EQ(readBytes(dir.helpFile()), original);
    EXPECT_EQ(std::filesystem::status(dir.helpFile()).permissions(), std::filesystem::perms(0444));
    // A temporary file left beside help.txt would appear in this list and fail the test.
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
        // The user lives only inside this block, so the file is read back and the folder listed
        // after the object is gone.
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
    // Anyone may write the file itself, so only the folder's 0555 mode stands in the way of a new
    // file. A fallback that wrote help.txt in place would succeed here and fail the byte check
    // below.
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
    // Declared after dir and therefore destroyed before it; it covers the whole loop and the
    // listing at the end.
    UnprivilegedUser user;
    if (!user.ok())
        GTEST_SKIP() << "cannot run as an unprivileged user";
    for (const HelpFileMode mode : modes) {
        SCOPED_TRACE(static_cast<int>(mode));
        FakeViewer viewer;
        // Even with an entry selected, no topic text may appear.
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
    // A usual umask such as 022 would not give a new file the mode 0604, so finding it again shows
    // that it was carried over.
    std::filesystem::permissions(target, std::filesystem::perms(0604));
    std::filesystem::create_directory(dir.path() / "app");
    const std::filesystem::path link = dir.path() / "app" / "help.txt";
    // A relative link is resolved from the folder that holds it, here app, and not from the
    // working directory.
    std::filesystem::create_symlink("../real/document.txt", link);
    FakeViewer viewer;
    viewer.left = -150;
    viewer.top = 0;
    ProcessHelpFile(HelpFileMode::SavePosition, viewer, link.parent_path());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), "../real/document.txt");
    EXPECT_EQ(readBytes(target), fixture("sample-no-position-saved-150-0.txt"));
    EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0604));
    // One entry in each folder means that no temporary file stayed beside the target or beside the
    // link.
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
    // A rename onto the link's own path would have turned it into a regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.helpFile()));
}

TEST(SaveFailure, PlainReplaceKeepsPermissionsAndRefusesReadOnlyFiles)
{
    TempDir dir;
    writeBytes(dir.helpFile(), "old\r\n");
    std::filesystem::permissions(dir.helpFile(), std::filesystem::perms(0640));
    EXPECT_EQ(AtomicFileWriter::replace(dir.helpFile(), "new\r\n").result, helpfile::ReplaceResult::Replaced);
    EXPECT_EQ(readBytes(dir.helpFile()), "new\r\n");
    EXPECT_EQ(std::filesystem::status(dir.helpFile()).permissions(), std::filesystem::perms(0640));
    std::filesystem::permissions(dir.helpFile(), std::filesystem::perms(0444));
    EXPECT_EQ(AtomicFileWriter::replace(dir.helpFile(), "newer\r\n").result, helpfile::ReplaceResult::NotWritable);
    EXPECT_EQ(readBytes(dir.helpFile()), "new\r\n");
    // A missing file is reported as Gone and is not created, which the listing below confirms.
    EXPECT_EQ(AtomicFileWriter::replace(dir.path() / "missing.txt", "x").result, helpfile::ReplaceResult::Gone);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"help.txt"});
}

} // namespace
