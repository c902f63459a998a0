#include "helpfile/HelpFile.h"

#include "FakeViewer.h"
#include "TestFiles.h"
#include "UnprivilegedUser.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace {

using helpfile::HelpFileMode;
using helpfile::ProcessHelpFile;

// Runs one save in dir with the window at left, top and returns the bytes of help.txt afterwards.
std::string saveAt(const TempDir& dir, double left, double top, FakeViewer* seen = nullptr)
{
    FakeViewer viewer;
    viewer.left = left;
    viewer.top = top;
    ProcessHelpFile(HelpFileMode::SavePosition, viewer, dir.path());
    if (seen)
        *seen = viewer;
    return readBytes(dir.helpFile());
}

struct FixtureSaveRow {
    const char* original;
    double left;
    double top;
    const char* expected;
};

TEST(SavePosition, RewritesFixturesByteForByte)
{
    const FixtureSaveRow rows[] = {
        {"sample.txt", 1500, 600, "sample-saved-1500-600.txt"},
        {"sample-no-position.txt", -150, 0, "sample-no-position-saved-150-0.txt"},
        {"japanese-mixed-ends.txt", 15, -30, "japanese-mixed-ends-saved-15-30.txt"},
    };
    for (const FixtureSaveRow& row : rows) {
        SCOPED_TRACE(row.original);
        TempDir dir;
        writeBytes(dir.helpFile(), fixture(row.original));
        EXPECT_EQ(saveAt(dir, row.left, row.top), fixture(row.expected));
        EXPECT_EQ(dir.names(), std::vector<std::string>{"help.txt"}) << "no temporary file is left";
    }
}

TEST(SavePosition, LeavesTheViewEmptyAndTouchesNothingElse)
{
    TempDir dir;
    writeBytes(dir.helpFile(), fixture("sample.txt"));
    FakeViewer viewer;
    saveAt(dir, 1500, 600, &viewer);
    EXPECT_FALSE(viewer.listVisible);
    EXPECT_EQ(viewer.topicText, u"") << "both callers replace the view at once; the text is not copied";
    EXPECT_EQ(viewer.title, u"ヘルプ");
    EXPECT_TRUE(viewer.entries.empty());
    EXPECT_EQ(viewer.calls, (std::vector<std::string>{"setListVisible", "setTopicText"}));
}

struct BytesSaveRow {
    const char* name;
    std::string original;
    double left;
    double top;
    std::string expected;
};

#define LEFT_10 CP932_DIAMOND "4- 10\r\n"
#define TOP_20 CP932_DIAMOND "5- 20\r\n"

TEST(SavePosition, KeepsEveryByteOfOtherLines)
{
    const std::string lfOnly = fixture("lf-only.txt");
    const BytesSaveRow rows[] = {
        {"bytes code page 932 cannot decode", fixture("invalid-bytes.txt"), 10, 20,
         "\x80\xa0\xfd\xfe\xff\r\n\x81\x9cTitle\x81\r\n\x81\x0a\x81\x7f\xef\x40\r\nfinal \x82\r\n" LEFT_10 TOP_20},
        {"LF-only file starting with a position name", lfOnly, 10, 20, lfOnly + "\r\n" LEFT_10 TOP_20},
        {"NEC and IBM forms keep their bytes", "\x87\x9a\x81\xe6\xfa\x5c\xed\x40\r\n", 10, 20,
         "\x87\x9a\x81\xe6\xfa\x5c\xed\x40\r\n" LEFT_10 TOP_20},
        {"0-byte file", "", 10, 20, "\r\n" LEFT_10 TOP_20},
        {"only CR LF", "\r\n", 10, 20, "\r\n" LEFT_10 TOP_20},
        {"lone CRs and no final line end", "a\rb\r\nc", 10, 20, "a\r\nb\r\nc\r\n" LEFT_10 TOP_20},
        {"name further on in a line is text", "x" CP932_DIAMOND "4- 5\r\n", 10, 20,
         "x" CP932_DIAMOND "4- 5\r\n" LEFT_10 TOP_20},
        {"name alone is replaced", CP932_DIAMOND "4-\r\n" CP932_DIAMOND "5-\r\n", 10, 20, LEFT_10 TOP_20},
        {"text behind the name is dropped", CP932_DIAMOND "4-junk\r\n" CP932_DIAMOND "5-   7 px\r\n", 10, 20,
         LEFT_10 TOP_20},
        {"full-width digit is no position line", CP932_DIAMOND "\x82\x53- 5\r\n", 10, 20,
         CP932_DIAMOND "\x82\x53- 5\r\n" LEFT_10 TOP_20},
        {"other directives stay", CP932_DIAMOND "1- 12\r\n" CP932_DIAMOND "2-x\r\n", 10, 20,
         CP932_DIAMOND "1- 12\r\n" CP932_DIAMOND "2-x\r\n" LEFT_10 TOP_20},
        {"coordinates are rounded", CP932_DIAMOND "4-1\r\n" CP932_DIAMOND "5-1\r\n", 1499.5, -0.4,
         CP932_DIAMOND "4- 1500\r\n" CP932_DIAMOND "5- 0\r\n"},
        {"negative coordinates", "", -150, -2, "\r\n" CP932_DIAMOND "4--150\r\n" CP932_DIAMOND "5--2\r\n"},
    };
    for (const BytesSaveRow& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeBytes(dir.helpFile(), row.original);
        EXPECT_EQ(saveAt(dir, row.left, row.top), row.expected);
    }
}

// Builds "head" with position lines in the given order ('L' left, 'T' top), then the added lines.
std::string positionFile(const std::string& order, const std::string& added, const std::string& left,
                         const std::string& top)
{
    std::string file = "head\r\n";
    for (char line : order + added)
        file += (line == 'L' ? CP932_DIAMOND "4-" + left : CP932_DIAMOND "5-" + top) + "\r\nbetween\r\n";
    return file;
}

std::string addedLines(const std::string& added, const std::string& left, const std::string& top)
{
    std::string lines;
    for (char line : added)
        lines += (line == 'L' ? CP932_DIAMOND "4-" + left : CP932_DIAMOND "5-" + top) + "\r\n";
    return lines;
}

TEST(SavePosition, AddsOnlyTheMissingPositionLinesOnce)
{
    struct Row {
        const char* order;
        const char* added;
    };
    const Row rows[] = {{"", "LT"}, {"L", "T"}, {"T", "L"}, {"LT", ""}, {"TL", ""},
                        {"LTL", "T"}, {"LTT", "L"}, {"TT", "L"}, {"LL", "T"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("order ") + row.order);
        TempDir dir;
        writeBytes(dir.helpFile(), positionFile(row.order, "", "x", "y"));
        const std::string first = saveAt(dir, 10, 20);
        std::string expectedFirst = positionFile(row.order, "", " 10", " 20") + addedLines(row.added, " 10", " 20");
        EXPECT_EQ(first, expectedFirst);
        const std::string second = saveAt(dir, 11, -21);
        std::string expectedSecond = positionFile(row.order, "", " 11", "-21") + addedLines(row.added, " 11", "-21");
        EXPECT_EQ(second, expectedSecond) << "a second save changes only the coordinates";
    }
}

TEST(SavePosition, ZeroByteFileGrowsOnceThenOnlyCoordinatesChange)
{
    TempDir dir;
    writeBytes(dir.helpFile(), "");
    EXPECT_EQ(saveAt(dir, 1200, 0), "\r\n" CP932_DIAMOND "4- 1200\r\n" CP932_DIAMOND "5- 0\r\n");
    EXPECT_EQ(saveAt(dir, -150, 900), "\r\n" CP932_DIAMOND "4--150\r\n" CP932_DIAMOND "5- 900\r\n");
}

TEST(SavePosition, ContentsReadsTheSavedPositionBack)
{
    struct Row {
        double left;
        double top;
        float readLeft;
        float readTop;
    };
    const Row rows[] = {{-150, 0, -150, 0}, {1500, 600, 1500, 600}, {12.6, -7.5, 13, -8}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.left);
        TempDir dir;
        writeBytes(dir.helpFile(), fixture("sample.txt"));
        saveAt(dir, row.left, row.top);
        FakeViewer viewer;
        viewer.left = 99999;
        viewer.top = 99999;
        ProcessHelpFile(HelpFileMode::Contents, viewer, dir.path());
        EXPECT_EQ(viewer.left, row.readLeft);
        EXPECT_EQ(viewer.top, row.readTop);
    }
}

// Splitting such files on the bytes 0D and 0A would shift every later character; they are shown
// as they are and never written, like a read-only file.
TEST(SavePosition, NeverWritesAFileInAnotherEncoding)
{
    using namespace std::string_literals;
    const std::string utf8 = fixture("utf8-bom.txt");
    const struct {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"UTF-8 with byte-order mark", utf8},
        {"UTF-16 LE with byte-order mark", "\xff\xfe\xcf\x25" "A\0\r\0\n\0B\0\r\0"s},
        {"UTF-16 BE with byte-order mark", "\xfe\xff\x25\xcf\0A\0\r\0\n\0B\0\r"s},
        {"UTF-32 LE with byte-order mark", "\xff\xfe\0\0A\0\0\0\r\0\0\0"s},
        {"UTF-32 BE with byte-order mark", "\0\0\xfe\xff\0\0\0A\0\0\0\r"s},
        {"UTF-16 without a mark holds NUL bytes", "A\0\r\0\n\0"s},
        {"one NUL byte deep inside", CP932_BLACK_CIRCLE "Title\r\ntext\0more\r\n"s},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeBytes(dir.helpFile(), row.bytes);
        EXPECT_EQ(saveAt(dir, 10, 20), row.bytes);
        EXPECT_EQ(dir.names(), std::vector<std::string>{"help.txt"});
        FakeViewer viewer;
        ProcessHelpFile(HelpFileMode::WholeText, viewer, dir.path());
        EXPECT_FALSE(viewer.topicText.empty()) << "the file is still shown";
    }
}

TEST(SavePosition, KeepsPermissionBits)
{
    TempDir dir;
    writeBytes(dir.helpFile(), fixture("sample.txt"));
    std::filesystem::permissions(dir.helpFile(), std::filesystem::perms(0640));
    EXPECT_EQ(saveAt(dir, 1500, 600), fixture("sample-saved-1500-600.txt"));
    EXPECT_EQ(std::filesystem::status(dir.helpFile()).permissions(), std::filesystem::perms(0640));
}

TEST(SavePosition, KeepsOwnerAndGroupWhenAllowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another owner";
    TempDir dir;
    writeBytes(dir.helpFile(), fixture("sample.txt"));
    ASSERT_EQ(::chown(dir.helpFile().c_str(), 65534, 65534), 0);
    saveAt(dir, 1500, 600);
    struct stat status {};
    ASSERT_EQ(::stat(dir.helpFile().c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 65534u);
    EXPECT_EQ(status.st_gid, 65534u);
    EXPECT_EQ(readBytes(dir.helpFile()), fixture("sample-saved-1500-600.txt"));
}

// A group-writable file saved by a member of its group who is not its owner: the owner becomes
// the saver, but the group stays, so the other members may still write the file.
TEST(SavePosition, KeepsTheGroupWhenOnlyTheOwnerCannotBeKept)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may make a file of another owner and group";
    constexpr gid_t sharedGroup = 4242; // neither root's nor the saver's own group
    TempDir dir;
    writeBytes(dir.helpFile(), fixture("sample.txt"));
    ASSERT_EQ(::chown(dir.helpFile().c_str(), 0, sharedGroup), 0);
    std::filesystem::permissions(dir.helpFile(), std::filesystem::perms(0664));
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0777));
    {
        UnprivilegedUser member(sharedGroup);
        if (!member.ok())
            GTEST_SKIP() << "cannot run as an unprivileged member of a group";
        saveAt(dir, 1500, 600);
    }
    struct stat status {};
    ASSERT_EQ(::stat(dir.helpFile().c_str(), &status), 0);
    EXPECT_EQ(readBytes(dir.helpFile()), fixture("sample-saved-1500-600.txt"));
    EXPECT_EQ(status.st_uid, 65534u);
    EXPECT_EQ(status.st_gid, sharedGroup);
    EXPECT_EQ(status.st_mode & 07777, 0664u);
}

} // namespace
