/*
 * Checks what a save pass writes into help.txt: the two position lines get the window's
 * coordinates, missing ones are appended, and other lines keep their bytes apart from repaired
 * line ends. Most tests write a file into a fresh TempDir, call saveAt and compare the returned
 * bytes with an expected string. Further tests cover files that must not be written at all, such
 * as UTF-8 or UTF-16 text. The rest compare owner, mode, inode, access list and extended
 * attributes before and after, since a save that changes bytes puts a new file in place of the old
 * one.
 */
#include "helpfile/HelpFile.h"

#include "FakeViewer.h"
#include "TestFiles.h"
#include "UnprivilegedUser.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <tuple>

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
    // The copy is taken after the pass, so the caller sees the state the pass left in the viewer,
    // including its recorded calls.
    if (seen)
        *seen = viewer;
    return readBytes(dir.helpFile());
}

// Both strings are fixture names, not file contents; BytesSaveRow below holds the bytes
// themselves.
struct FixtureSaveRow {
    const char* original;
    double left;
    double top;
    const char* expected;
};

TEST(SavePosition, RewritesFixturesByteForByte)
{
    // The expected names do not show signs clearly: saved-150-0 belongs to left -150, and
    // saved-15-30 to left 15 and top -30.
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
    // The whole list is compared, so one more recorded call, or the same two in another order,
    // fails the test.
    EXPECT_EQ(viewer.calls, (std::vector<std::string>{"setListVisible", "setTopicText"}));
}

struct BytesSaveRow {
    const char* name;
    std::string original;
    double left;
    double top;
    std::string expected;
};

// These are string literals and join with neighbouring literals at compile time. After the hyphen
// comes a space for a number that is not negative, or its minus sign: 10 gives "4- 10" and -150
// gives "4--150".
#define LEFT_10 CP932_DIAMOND "4- 10\r\n"
#define TOP_20 CP932_DIAMOND "5- 20\r\n"

TEST(SavePosition, KeepsEveryByteOfOtherLines)
{
    const std::string lfOnly = fixture("lf-only.txt");
    // A lone CR becomes CR LF and a last line without an end gets one, while a lone LF stays as it
    // is. The LF-only file therefore keeps all its bytes, even the position name at its start, and
    // only gains a CR LF and the two lines. An empty file counts as one empty line, so its result
    // starts with CR LF, the same as for a file that holds just CR LF. Rounding turns 1499.5 into
    // 1500 and -0.4 into 0, written with a space and no minus sign.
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
std::string positionFile(
    const std::string& order, const std::string& added, const std::string& left, const std::string& top)
{
    std::string file = "head\r\n";
    // The "between" lines show that position lines are rewritten where they stand. With order "L"
    // and left " 10" the result is head, the 4 line with 10, then between. The caller supplies the
    // space or minus sign as part of left and top.
    for (char line : order + added)
        file += (line == 'L' ? CP932_DIAMOND "4-" + left : CP932_DIAMOND "5-" + top) + "\r\nbetween\r\n";
    return file;
}

// Builds the lines a save appends at the end. Unlike in positionFile, no "between" follows them,
// because appended lines stand directly one after the other.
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
    // The expected additions fit a count in pairs: L and T in either order complete a pair, and a
    // further line opens a new one. So "LT" needs nothing, while the last L of "LTL" lacks a T and
    // gets one. Repeating a line, as in "LL", still leaves just one T to add.
    const Row rows[] = {{"", "LT"}, {"L", "T"}, {"T", "L"}, {"LT", ""}, {"TL", ""}, {"LTL", "T"}, {"LTT", "L"},
        {"TT", "L"}, {"LL", "T"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("order ") + row.order);
        TempDir dir;
        // The old values "x" and "y" are not numbers, so the test also shows that whatever stands
        // behind the name is replaced.
        writeBytes(dir.helpFile(), positionFile(row.order, "", "x", "y"));
        const std::string first = saveAt(dir, 10, 20);
        // Every existing position line gets the new value, repeated ones too: for "LTL" both L
        // lines must read 10.
        std::string expectedFirst = positionFile(row.order, "", " 10", " 20") + addedLines(row.added, " 10", " 20");
        EXPECT_EQ(first, expectedFirst);
        // This save starts from the file the first one left. The lines added then now complete the
        // pairs, so the expected text has the same number of lines as before.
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
    // The empty first line and the two position lines from the first save are reused; a second
    // empty line would show that the file grows with each save.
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
    // The read values are the rounded ones, as the file holds whole numbers: 12.6 comes back as 13
    // and -7.5 as -8.
    const Row rows[] = {{-150, 0, -150, 0}, {1500, 600, 1500, 600}, {12.6, -7.5, 13, -8}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.left);
        TempDir dir;
        writeBytes(dir.helpFile(), fixture("sample.txt"));
        saveAt(dir, row.left, row.top);
        FakeViewer viewer;
        // No row expects 99999, so a Contents pass that left the position alone would fail.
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
    // The s suffix keeps the full length of literals with NUL bytes; a plain literal converted to
    // std::string would end at the first one. The UTF-16 LE literal is split before "A" because A
    // is a hex digit and would otherwise be read as part of the escape \x25.
    const struct {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"UTF-8 with byte-order mark", utf8},
        {"UTF-16 LE with byte-order mark",
            "\xff\xfe\xcf\x25"
            "A\0\r\0\n\0B\0\r\0"s},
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
        // Refusing to write must not stop the file from being displayed, so a second pass with a
        // fresh viewer has to deliver some text.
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
    // Root saves a file that it does not own. Root may hand the new file to the old owner, so this
    // save goes through, unlike the one by a group member in the next test.
    saveAt(dir, 1500, 600);
    struct stat status { };
    ASSERT_EQ(::stat(dir.helpFile().c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 65534u);
    EXPECT_EQ(status.st_gid, 65534u);
    // Without this check the test would also pass if nothing had been written, since the owner
    // would then be unchanged anyway.
    EXPECT_EQ(readBytes(dir.helpFile()), fixture("sample-saved-1500-600.txt"));
}

// A group-writable file saved by a member of its group who is not its owner: a new file would
// belong to the saver, and the owner could lose her own access, so nothing is written and the
// file keeps its owner, group, mode and bytes.
TEST(SavePosition, ASaverWhoIsNotTheOwnerWritesNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may make a file of another owner and group";
    constexpr gid_t sharedGroup = 4242; // neither root's nor the saver's own group
    TempDir dir;
    writeBytes(dir.helpFile(), fixture("sample.txt"));
    ASSERT_EQ(::chown(dir.helpFile().c_str(), 0, sharedGroup), 0);
    std::filesystem::permissions(dir.helpFile(), std::filesystem::perms(0660));
    // Anyone may create and rename files in this folder, and the file's group may write it. That
    // leaves ownership as the reason for the save to hold back.
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0777));
    {
        UnprivilegedUser member(sharedGroup);
        if (!member.ok())
            GTEST_SKIP() << "cannot run as an unprivileged member of a group";
        saveAt(dir, 1500, 600);
    }
    struct stat status { };
    ASSERT_EQ(::stat(dir.helpFile().c_str(), &status), 0);
    EXPECT_EQ(readBytes(dir.helpFile()), fixture("sample.txt"));
    EXPECT_EQ(status.st_uid, 0u);
    EXPECT_EQ(status.st_gid, sharedGroup);
    // The mask drops the file type bits that st_mode also carries, leaving the permission, set-id
    // and sticky bits.
    EXPECT_EQ(status.st_mode & 07777, 0660u);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"help.txt"});
}

// The author's utf8-file finding and the save decide alike: a file either calls UTF-8 is shown
// but never written, with or without a byte-order mark.
TEST(SavePosition, NeverWritesAUtf8FileWithOrWithoutMark)
{
    // The two code page 932 rows are the counterpart: they must change, which shows that the
    // refusal depends on the encoding and not on LF line ends.
    const struct {
        const char* name;
        std::string bytes;
        bool written;
    } rows[] = {
        {"UTF-8 without mark, LF",
            "\xE2\x97\x8F"
            "Title\n\xE2\x96\xA0"
            "Topic\n\xE6\x9C\xAC\xE6\x96\x87\n",
            false},
        {"UTF-8 without mark, CR LF", fixture("author/utf8-file.txt"), false},
        {"UTF-8 with mark", fixture("utf8-bom.txt"), false},
        {"code page 932, CR LF", fixture("sample.txt"), true},
        {"code page 932, LF", fixture("lf-only.txt"), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeBytes(dir.helpFile(), row.bytes);
        EXPECT_EQ(saveAt(dir, 1500, 600) != row.bytes, row.written);
        EXPECT_EQ(dir.names(), std::vector<std::string>{"help.txt"});
    }
}

// What tells a replaced file from an untouched one. A new file renamed into place has another
// inode, and the change time moves even when just the metadata is altered.
struct FileVersion {
    ino_t inode;
    nlink_t links;
    timespec modified;
    timespec changed;
};

FileVersion versionOf(const std::filesystem::path& file)
{
    struct stat status { };
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed stat is
    // recorded here and the zeroed fields are returned.
    EXPECT_EQ(::stat(file.c_str(), &status), 0);
    return {status.st_ino, status.st_nlink, status.st_mtim, status.st_ctim};
}

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// An editor that has help.txt open would report it changed on disk, and a hard link would split,
// if a save that changes no byte replaced the file.
TEST(SavePosition, ASaveThatChangesNoByteWritesNothing)
{
    const struct {
        const char* name;
        std::string bytes;
        double left;
        double top;
        bool written;
    } rows[] = {
        {"position lines already at the window's place", fixture("sample-saved-1500-600.txt"), 1500, 600, false},
        {"the window moved", fixture("sample-saved-1500-600.txt"), 1515, 600, true},
        {"a line end to repair", fixture("sample.txt"), 1500, 600, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeBytes(dir.helpFile(), row.bytes);
        // The link is made before the first versionOf, because linking itself raises the link
        // count and moves the change time. It also keeps the old inode in use after a replacement,
        // so the new file cannot be given the same number.
        std::filesystem::create_hard_link(dir.helpFile(), dir.path() / "linked.txt");
        const FileVersion before = versionOf(dir.helpFile());
        saveAt(dir, row.left, row.top);
        const FileVersion after = versionOf(dir.helpFile());
        EXPECT_EQ(after.inode != before.inode, row.written);
        if (!row.written) {
            // After a replacement help.txt would be a file of its own with one link, and
            // linked.txt would keep the old bytes.
            EXPECT_EQ(after.links, 2u) << "the hard link still shares the file";
            EXPECT_TRUE(sameTime(after.modified, before.modified));
            EXPECT_TRUE(sameTime(after.changed, before.changed));
        }
    }
}

// The binary form of an access list as the kernel keeps it in system.posix_acl_access: a version,
// then entries of tag, permission and id.
std::string aclAttribute(std::initializer_list<std::tuple<uint16_t, uint16_t, uint32_t>> entries)
{
    // The length is given because the value contains NUL bytes, at which the one-argument
    // constructor would stop.
    std::string value("\x02\x00\x00\x00", 4);
    for (const auto& [tag, permission, id] : entries) {
        // Numbers are stored low byte first: two bytes of tag, two of permission, four of id. The
        // entry {kNamedUser, 6, 65534} becomes 02 00 06 00 FE FF 00 00. The high permission byte
        // is fixed at 0, which is enough as permissions do not exceed 7.
        const char entry[8] = {static_cast<char>(tag), static_cast<char>(tag >> 8), static_cast<char>(permission), 0,
            static_cast<char>(id), static_cast<char>(id >> 8), static_cast<char>(id >> 16),
            static_cast<char>(id >> 24)};
        value.append(entry, sizeof entry);
    }
    return value;
}

constexpr uint16_t kUserObject = 0x01, kNamedUser = 0x02, kGroupObject = 0x04, kMask = 0x10, kOther = 0x20;
// Stands in the id field of entries that name no particular user or group.
constexpr uint32_t kNoId = 0xFFFFFFFF;

// Returns the raw bytes of an attribute, or nullopt when getxattr fails for whatever reason,
// including a value longer than the 256-byte buffer. The lists built here fit: five entries take 4
// + 5 * 8 = 44 bytes.
std::optional<std::string> attribute(const std::filesystem::path& file, const char* name)
{
    char value[256];
    const ssize_t size = ::getxattr(file.c_str(), name, value, sizeof value);
    if (size < 0)
        return std::nullopt;
    return std::string(value, static_cast<size_t>(size));
}

// A file with an access list shows its mask in the group bits: a save that dropped the list and
// kept only the mode would let the group write what it could only read.
TEST(SavePosition, KeepsTheAccessListAndExtendedAttributes)
{
    // The group entry grants 4 but the mask is 6, so the mode shows 6 in the group bits although
    // the group can only read. The kernel accepts the list only with its entries in this order,
    // and needs the mask because a user is named.
    const std::string acl = aclAttribute({{kUserObject, 6, kNoId}, {kNamedUser, 6, 65534}, {kGroupObject, 4, kNoId},
        {kMask, 6, kNoId}, {kOther, 0, kNoId}});
    TempDir dir;
    writeBytes(dir.helpFile(), fixture("sample.txt"));
    ::chmod(dir.helpFile().c_str(), 0600);
    if (::setxattr(dir.helpFile().c_str(), "user.pallaview-test", "kept", 4, 0) != 0
        || ::setxattr(dir.helpFile().c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "the file system of " << dir.path() << " holds no user attributes or access lists ("
                     << std::strerror(errno) << ")";
    const FileVersion before = versionOf(dir.helpFile());
    // The mode is read after the list is set, because setting it changes the group bits from the 0
    // of chmod 0600 to the mask's 6.
    struct stat old { };
    ASSERT_EQ(::stat(dir.helpFile().c_str(), &old), 0);

    EXPECT_EQ(saveAt(dir, 1500, 600), fixture("sample-saved-1500-600.txt"));
    // If the old file were still in place, its attributes would be there without having been
    // copied, and the checks below would prove nothing.
    ASSERT_NE(versionOf(dir.helpFile()).inode, before.inode) << "a new file was written";
    EXPECT_EQ(attribute(dir.helpFile(), "user.pallaview-test"), std::optional<std::string>("kept"));
    EXPECT_EQ(attribute(dir.helpFile(), "system.posix_acl_access"), std::optional<std::string>(acl));
    struct stat now { };
    ASSERT_EQ(::stat(dir.helpFile().c_str(), &now), 0);
    EXPECT_EQ(now.st_mode & 07777, old.st_mode & 07777) << "the group bits, the list's mask, stay";
}

// A folder whose default access list grants more than the file's mode would hand that to a new
// file; the save makes the new file's rights those of the old one.
TEST(SavePosition, AFoldersDefaultAccessListWidensNothing)
{
    const std::string grant = aclAttribute({{kUserObject, 7, kNoId}, {kNamedUser, 7, 65534}, {kGroupObject, 7, kNoId},
        {kMask, 7, kNoId}, {kOther, 7, kNoId}});
    TempDir dir;
    writeBytes(dir.helpFile(), fixture("sample.txt"));
    ::chmod(dir.helpFile().c_str(), 0640);
    // The default list is set once help.txt exists, so the old file does not inherit it. Only
    // files created in the folder from now on do, such as the one the save writes.
    if (::setxattr(dir.path().c_str(), "system.posix_acl_default", grant.data(), grant.size(), 0) != 0)
        GTEST_SKIP() << "the file system of " << dir.path() << " holds no access lists (" << std::strerror(errno)
                     << ")";
    EXPECT_EQ(saveAt(dir, 1500, 600), fixture("sample-saved-1500-600.txt"));
    // The old file had no access list, so an inherited one must be gone from the new file.
    EXPECT_EQ(attribute(dir.helpFile(), "system.posix_acl_access"), std::nullopt);
    EXPECT_EQ(std::filesystem::status(dir.helpFile()).permissions(), std::filesystem::perms(0640));
}

} // namespace
