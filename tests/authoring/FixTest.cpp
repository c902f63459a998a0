/*
 * Checks the repair that turns every line end of a help file into CR LF, first as a function on
 * bytes, then as the fix command on real files. The command repairs the text, swaps the result in
 * unless nothing changed, and reports the check of the repaired text, whose findings decide the
 * status. Status 2 stands for a file that could not be written. A hook in the file writer lets one
 * test act between the steps.
 */
#include "AuthorTestSupport.h"
#include "EditorLineModel.h"
#include "TestFiles.h"
#include "UnprivilegedUser.h"

#include "authoring/LineEndRepair.h"
#include "helpfile/AtomicFileWriter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <system_error>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

using authoring::repairLineEnds;

// Expected result for one input: lineFeeds and carriageReturns count only lone ones, not the
// halves of a CR LF, and endedLastLine is true only where the last line had no end and got one.
struct RepairRow {
    const char* name;
    std::string bytes;
    size_t lineFeeds;
    size_t carriageReturns;
    bool endedLastLine;
};

TEST(Fix, KeepsEveryByteButLineEndsAndASecondFixChangesNothing)
{
    // The row of empty lines reads as CR LF, LF, CR, CR LF, LF, which gives 2 and 1. A lone CR at
    // the very end counts as a carriage return, not as a missing last end. A CR right after the
    // lead byte 81 is still a line end.
    const RepairRow rows[] = {
        {"already CR LF", fixture("sample.txt"), 0, 0, false},
        {"LF only", fixture("lf-only.txt"), 4, 0, false},
        {"mixed, code page 932", fixture("japanese-mixed-ends.txt"), 0, 2, true},
        {"stray LF in a CR LF file", fixture("author/stray-lf.txt"), 1, 0, false},
        {"lone CR at the very end", "\x81\x9cT\r\n\x81\xa1X\r", 0, 1, false},
        {"no line end at all", "\x93\xfa\x96\x7b", 0, 0, true},
        {"empty lines of every kind", "\r\n\n\r\r\n\n", 2, 1, false},
        {"bytes that are no code page 932 stay", "a\x80\n\xff\x81\rb", 1, 1, true},
        {"empty file", "", 0, 0, false},
    };
    for (const RepairRow& row : rows) {
        SCOPED_TRACE(row.name);
        const authoring::LineEndRepair repair = repairLineEnds(row.bytes);
        EXPECT_EQ(editorLineTexts(repair.bytes), editorLineTexts(row.bytes));
        EXPECT_TRUE(endsEveryLineWithCrLf(repair.bytes));
        EXPECT_EQ(repair.lineFeeds, row.lineFeeds);
        EXPECT_EQ(repair.carriageReturns, row.carriageReturns);
        EXPECT_EQ(repair.endedLastLine, row.endedLastLine);
        const authoring::LineEndRepair again = repairLineEnds(repair.bytes);
        EXPECT_EQ(again.bytes, repair.bytes);
        EXPECT_FALSE(again.changed());
    }
}

class FixCommand : public ::testing::Test {
protected:
    RunResult fix(std::vector<std::string> extra = {})
    {
        std::vector<std::string> args{"fix"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(m_dir.helpFile().string());
        return runAuthor(args);
    }

    TempDir m_dir;
};

TEST_F(FixCommand, RepairsInPlaceKeepsPermissionsAndChecksAfterwards)
{
    writeBytes(m_dir.helpFile(), fixture("lf-only.txt"));
    std::filesystem::permissions(m_dir.helpFile(), std::filesystem::perms(0640));
    const RunResult result = fix();
    const std::string file = m_dir.helpFile().string();
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(
        result.out, file + ": changed 4 LF line end(s) to CR LF\n" + checkText(file, readBytes(m_dir.helpFile())));
    EXPECT_EQ(readBytes(m_dir.helpFile()), repairLineEnds(fixture("lf-only.txt")).bytes);
    // The swap brings in a new file, which would not have mode 0640 by itself. The name list then
    // shows that no helper file is left behind.
    EXPECT_EQ(std::filesystem::status(m_dir.helpFile()).permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(m_dir.names(), std::vector<std::string>{"help.txt"});
}

// Another program rewrites the file between fix's read and its swap: that program's text stands
// exactly as it wrote it, and fix says that it wrote nothing.
TEST_F(FixCommand, AnEditMeanwhileStandsAsWrittenAndFixSaysSo)
{
    writeBytes(m_dir.helpFile(), fixture("lf-only.txt"));
    const std::string edited = CP932_BLACK_CIRCLE "G\n" CP932_BLACK_SQUARE "Empty\n" CP932_BLACK_SQUARE "T\ntext\n";
    bool edit = true;
    // The stage is tested before the exchange, so other stages do not use up the flag; the
    // exchange then lets the edit happen only once, even if the stage comes again.
    helpfile::AtomicFileWriter::setReplaceHook([&](helpfile::ReplaceStage stage, const std::filesystem::path& path) {
        if (stage == helpfile::ReplaceStage::BeforeComparison && std::exchange(edit, false))
            std::ofstream(path, std::ios::binary | std::ios::trunc) << edited;
    });
    const RunResult result = fix();
    // The hook is static and holds references to edit and edited, so it has to be cleared before
    // they go out of scope.
    helpfile::AtomicFileWriter::setReplaceHook({});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("another program is writing it; not written"), std::string::npos) << result.err;
    EXPECT_EQ(readBytes(m_dir.helpFile()), edited);
}

TEST_F(FixCommand, ExitsWithTheCheckOfTheRepairedFile)
{
    // Line ends are repaired beforehand, so fix has nothing to write and the status 1 comes from
    // the duplicate heading that the check finds.
    writeBytes(m_dir.helpFile(), repairLineEnds(fixture("author/duplicate-heading.txt")).bytes);
    // A swap would put another inode under the name even with equal bytes, so the inode tells
    // whether the file was replaced.
    struct stat before { };
    ::stat(m_dir.helpFile().c_str(), &before);
    const RunResult result = fix();
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("nothing to change"), std::string::npos);
    EXPECT_NE(result.out.find("[duplicate-heading]"), std::string::npos);
    struct stat after { };
    ::stat(m_dir.helpFile().c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino) << "a file with nothing to change is not rewritten";
}

TEST_F(FixCommand, DryRunWritesNothing)
{
    writeBytes(m_dir.helpFile(), fixture("japanese-mixed-ends.txt"));
    const RunResult result = fix({"--dry-run"});
    const std::string file = m_dir.helpFile().string();
    // Cuts the output after the line that holds "last line" and leaves out what follows. If that
    // text were missing, find would give npos, npos + 1 is 0, and the comparison would fail on an
    // empty string.
    EXPECT_EQ(result.out.substr(0, result.out.find("\n", result.out.find("last line")) + 1),
        file + ": would change 2 lone CR line end(s) to CR LF\n" + file + ": would end the last line with CR LF\n");
    EXPECT_EQ(readBytes(m_dir.helpFile()), fixture("japanese-mixed-ends.txt"));
}

TEST_F(FixCommand, ReplacesASymbolicLinksTargetAndRefusesAReadOnlyFile)
{
    const std::filesystem::path target = m_dir.path() / "real.txt";
    writeBytes(target, fixture("lf-only.txt"));
    std::filesystem::create_symlink(target, m_dir.helpFile());
    EXPECT_EQ(fix().status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(m_dir.helpFile()));
    EXPECT_EQ(readBytes(target), repairLineEnds(fixture("lf-only.txt")).bytes);

    // Takes away the link, not its target, so the next write makes a plain file.
    std::filesystem::remove(m_dir.helpFile());
    writeBytes(m_dir.helpFile(), fixture("lf-only.txt"));
    // Renaming over a file asks POSIX only for write permission on the folder, so fix has to look
    // at the file's own mode to refuse here.
    std::filesystem::permissions(m_dir.helpFile(), std::filesystem::perms(0444));
    const RunResult readOnly = fix();
    EXPECT_EQ(readOnly.status, 2);
    EXPECT_EQ(readOnly.err, "pallaview-author: " + m_dir.helpFile().string() + ": read-only; not written\n");
    EXPECT_EQ(readOnly.out, m_dir.helpFile().string() + ": would change 4 LF line end(s) to CR LF\n")
        << "a change that was not made is not reported as made";
    EXPECT_EQ(readBytes(m_dir.helpFile()), fixture("lf-only.txt"));
}

// Every "not written" says why, with the system's own reason.
TEST_F(FixCommand, AFileThatCannotBeReplacedSaysWhy)
{
    const std::string file = m_dir.helpFile().string();
    writeBytes(m_dir.helpFile(), fixture("lf-only.txt"));
    // The file is writable for everyone and its folder for no one, so only the folder can be the
    // reason for the failure.
    std::filesystem::permissions(m_dir.helpFile(), std::filesystem::perms(0666));
    std::filesystem::permissions(m_dir.path(), std::filesystem::perms(0555));
    RunResult result{};
    {
        // Permission bits do not hold back a superuser, so fix runs as an ordinary user here.
        UnprivilegedUser user;
        if (!user.ok())
            GTEST_SKIP() << "cannot run as an unprivileged user";
        result = fix();
    }
    std::filesystem::permissions(m_dir.path(), std::filesystem::perms(0755));
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
        "pallaview-author: " + file + ": its folder does not allow a new file; not written ("
            + std::generic_category().message(EACCES) + ")\n");
    EXPECT_EQ(readBytes(m_dir.helpFile()), fixture("lf-only.txt"));
}

// Adding a CR byte to the two-byte line ends of UTF-16 would break the whole file.
TEST_F(FixCommand, LeavesAFileInAnotherEncodingAlone)
{
    writeBytes(m_dir.helpFile(), fixture("author/utf16.txt"));
    const RunResult result = fix();
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("[other-encoding]"), std::string::npos);
    EXPECT_EQ(readBytes(m_dir.helpFile()), fixture("author/utf16.txt"));
}

// A name is passed on as the bytes it came in: UTF-8, or the code page 932 bytes an old archive
// may have left on a POSIX system.
TEST(FixNames, RepairsAFileWhoseNameIsNotAscii)
{
    // The second name starts with byte 83, which cannot start a UTF-8 character, so code that
    // insisted on UTF-8 names would fail on it.
    const std::pair<const char*, std::string> rows[] = {
        {"UTF-8", "\xE3\x83\x98\xE3\x83\xAB\xE3\x83\x97.txt"}, // ヘルプ.txt
        {"code page 932", "\x83\x77\x83\x8B\x83\x76.txt"},
    };
    for (const auto& [encoding, name] : rows) {
        SCOPED_TRACE(encoding);
        TempDir dir;
        const std::string path = dir.path().string() + "/" + name;
        writeBytes(path, fixture("lf-only.txt"));
        const RunResult result = runAuthor({"fix", path});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(readBytes(path), repairLineEnds(fixture("lf-only.txt")).bytes);
    }
}

} // namespace
