/*
 * Runs passes of ProcessHelpFile over files in a temporary folder and checks what a fake window
 * holds afterwards. A test puts the file in place, sets the window's starting state where it
 * matters, runs a mode and compares title, entries, text, style and position. Table tests make a
 * new FakeViewer for each row so that nothing carries over, while m_viewer serves the single
 * scenarios, among them one that needs its state to last from one pass to the next. The last test
 * puts something other than a regular file in place and expects the notice in each mode.
 */
#include "helpfile/HelpFile.h"

#include "FakeViewer.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <vector>

namespace {

using helpfile::HelpFileMode;
using helpfile::ProcessHelpFile;

// Compared with the complete list of calls, so any further window call, or another order, fails
// the test.
const std::vector<std::string> kFrameThenNotice = {"setListVisible", "setTopicText", "ShowMissingFileNotice"};

// GoogleTest builds a new fixture for each test, so folder and viewer start fresh there; within
// one test both keep their state between calls of run.
class ReadModes : public ::testing::Test {
protected:
    void useFile(const std::string& bytes) { writeBytes(m_dir.helpFile(), bytes); }
    void run(HelpFileMode mode) { ProcessHelpFile(mode, m_viewer, m_dir.path()); }

    TempDir m_dir;
    FakeViewer m_viewer;
};

TEST_F(ReadModes, SampleContents)
{
    useFile(fixture("sample.txt"));
    run(HelpFileMode::Contents);
    EXPECT_TRUE(m_viewer.listVisible);
    EXPECT_EQ(m_viewer.title, u"●Sample Guide");
    EXPECT_EQ(m_viewer.entries, (std::vector<std::u16string>{u"■Getting started", u"■Moving around"}));
    // These four values come from the sample's lines "◇1-12", "◇2-0", "◇4- 1200" and "◇5- 900".
    // The second stands inside a topic and still applies.
    EXPECT_EQ(m_viewer.textSize, 12.0f);
    EXPECT_EQ(m_viewer.textBold, false);
    EXPECT_EQ(m_viewer.left, 1200);
    EXPECT_EQ(m_viewer.top, 900);
    EXPECT_EQ(m_viewer.topicText, u"");
    // Pins just the first two calls: the list and the emptied text come before anything taken from
    // the file. The order of the later calls is left open.
    EXPECT_EQ(std::vector<std::string>(m_viewer.calls.begin(), m_viewer.calls.begin() + 2),
              (std::vector<std::string>{"setListVisible", "setTopicText"}));
}

// The topic's title carries a CR LF that the Contents title does not have. The first topic's body
// stops at the next heading and loses its "◇2-0" line, but keeps the empty line after it.
TEST_F(ReadModes, SampleTopics)
{
    struct Row {
        std::u16string selected;
        std::u16string title;
        std::u16string text;
    };
    const Row rows[] = {
        {u"■Getting started", u"■Getting started\r\n", u"Pick a topic in the list.\r\n\r\nPress Enter to open it.\r\n"},
        {u"■Moving around", u"■Moving around\r\n", u"Use the arrow buttons.\r\n"},
    };
    useFile(fixture("sample.txt"));
    for (const Row& row : rows) {
        FakeViewer viewer;
        // Starts visible, so that the check below proves the pass hid the list.
        viewer.listVisible = true;
        viewer.selectedEntry = row.selected;
        ProcessHelpFile(HelpFileMode::Topic, viewer, m_dir.path());
        EXPECT_FALSE(viewer.listVisible);
        EXPECT_EQ(viewer.title, row.title);
        EXPECT_EQ(viewer.topicText, row.text);
        EXPECT_EQ(viewer.topicTextWrites, 2) << "the frame empties the text, the topic is set once";
    }
}

TEST_F(ReadModes, SampleWholeText)
{
    useFile(fixture("sample.txt"));
    m_viewer.listVisible = true;
    run(HelpFileMode::WholeText);
    EXPECT_FALSE(m_viewer.listVisible);
    // The title the fake window starts with: this mode leaves it alone.
    EXPECT_EQ(m_viewer.title, u"ヘルプ");
    // Headings and directives are shown as plain text here. The CR LF stands between lines, so
    // none follows the last one.
    EXPECT_EQ(m_viewer.topicText,
              u"◇1-12\r\n●Sample Guide\r\nHow to read this guide.\r\n■Getting started\r\nPick a topic in the list.\r\n"
              u"◇2-0\r\n\r\nPress Enter to open it.\r\n■Moving around\r\nUse the arrow buttons.\r\n◇4- 1200\r\n◇5- 900");
    EXPECT_EQ(m_viewer.topicTextWrites, 2);
}

// An empty textSize or bold means the pass set none. A left or top of 0 is where the fake window
// starts, so it stands for "not moved".
struct ContentsRow {
    const char* name;
    std::string file;
    std::u16string title;
    std::vector<std::u16string> entries;
    std::optional<float> textSize;
    std::optional<bool> bold;
    double left;
    double top;
};

TEST_F(ReadModes, ContentsAppliesDirectivesAndLists)
{
    // The first heading becomes the title and is not listed; the "■" headings after it become
    // entries. A size or position has to be a number as a whole, with a blank allowed in front: "-
    // 12" gives 12, while "12pt" changes nothing and 1e39 is beyond the largest float, about
    // 3.4e38. In "5--150" the first hyphen ends the name and the second is the minus, which gives
    // -150.
    const ContentsRow rows[] = {
        {"empty file changes nothing", "", u"ヘルプ", {}, std::nullopt, std::nullopt, 0, 0},
        {"no heading keeps the title", "text\r\n" CP932_DIAMOND "1-9\r\n", u"ヘルプ", {}, 9.0f, std::nullopt, 0, 0},
        {"title only", CP932_BLACK_CIRCLE "T\r\nintro", u"●T", {}, std::nullopt, std::nullopt, 0, 0},
        {"marker alone is a heading", CP932_BLACK_CIRCLE "\r\n" CP932_BLACK_SQUARE, u"●", {u"■"}, std::nullopt,
         std::nullopt, 0, 0},
        {"same names are two topics", CP932_BLACK_CIRCLE "T\r\n" CP932_BLACK_SQUARE "A\r\n" CP932_BLACK_SQUARE "A",
         u"●T", {u"■A", u"■A"}, std::nullopt, std::nullopt, 0, 0},
        {"blank before marker is no heading", CP932_BLACK_CIRCLE "T\r\n \x81\xa1X\r\n\x81\x40\x81\xa1Y", u"●T", {},
         std::nullopt, std::nullopt, 0, 0},
        {"lone CR line ends", CP932_BLACK_CIRCLE "T\r" CP932_BLACK_SQUARE "A\r" CP932_BLACK_SQUARE "B\r", u"●T",
         {u"■A", u"■B"}, std::nullopt, std::nullopt, 0, 0},
        {"LF-only file is one line", CP932_BLACK_CIRCLE "T\n" CP932_BLACK_SQUARE "A\n", u"●T\n■A\n", {},
         std::nullopt, std::nullopt, 0, 0},
        {"size with blank", CP932_DIAMOND "1- 12\r\n", u"ヘルプ", {}, 12.0f, std::nullopt, 0, 0},
        {"later size wins", CP932_DIAMOND "1-12\r\n" CP932_DIAMOND "1-14\r\n", u"ヘルプ", {}, 14.0f, std::nullopt, 0, 0},
        {"size with unit does nothing", CP932_DIAMOND "1-12pt\r\n", u"ヘルプ", {}, std::nullopt, std::nullopt, 0, 0},
        {"size too large for a float does nothing", CP932_DIAMOND "1-1e39\r\n", u"ヘルプ", {}, std::nullopt,
         std::nullopt, 0, 0},
        {"position lines", CP932_DIAMOND "4- 1200\r\n" CP932_DIAMOND "5--150\r\n", u"ヘルプ", {}, std::nullopt,
         std::nullopt, 1200, -150},
        {"position without number does nothing", CP932_DIAMOND "4-\r\n" CP932_DIAMOND "5-top\r\n", u"ヘルプ", {},
         std::nullopt, std::nullopt, 0, 0},
        {"full-width digit is no directive", CP932_DIAMOND "\x82\x53- 99\r\n", u"ヘルプ", {}, std::nullopt,
         std::nullopt, 0, 0},
        {"reserved directive does nothing", CP932_DIAMOND "3-1\r\n", u"ヘルプ", {}, std::nullopt, std::nullopt, 0, 0},
        {"directives inside topics apply", CP932_BLACK_CIRCLE "T\r\n" CP932_BLACK_SQUARE "A\r\n" CP932_DIAMOND "1-8\r\n",
         u"●T", {u"■A"}, 8.0f, std::nullopt, 0, 0},
    };
    for (const ContentsRow& row : rows) {
        SCOPED_TRACE(row.name);
        FakeViewer viewer;
        useFile(row.file);
        ProcessHelpFile(HelpFileMode::Contents, viewer, m_dir.path());
        EXPECT_TRUE(viewer.listVisible);
        EXPECT_EQ(viewer.title, row.title);
        EXPECT_EQ(viewer.entries, row.entries);
        EXPECT_EQ(viewer.textSize, row.textSize);
        EXPECT_EQ(viewer.textBold, row.bold);
        EXPECT_EQ(viewer.left, row.left);
        EXPECT_EQ(viewer.top, row.top);
        EXPECT_EQ(viewer.topicText, u"");
        EXPECT_EQ(viewer.noticeCount, 0);
    }
}

// Unlike size and position, a value that is no number is not ignored: "" and "word" count as zero
// and switch bold off. "-0" equals zero too, while 0.001 does not.
TEST_F(ReadModes, BoldFollowsComparisonWithZero)
{
    struct Row {
        const char* value;
        bool bold;
    };
    const Row rows[] = {{"0", false}, {"0.0", false}, {"-0", false}, {"", false}, {"word", false},
                        {"1", true},  {"-3", true},   {" 2 ", true}, {"0.001", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("value '") + row.value + "'");
        FakeViewer viewer;
        // Starts from the opposite of the expected value, so a pass that set nothing would fail
        // the row.
        viewer.textBold = !row.bold;
        useFile(std::string(CP932_DIAMOND "2-") + row.value + "\r\n");
        ProcessHelpFile(HelpFileMode::Contents, viewer, m_dir.path());
        EXPECT_EQ(viewer.textBold, row.bold);
    }
}

TEST_F(ReadModes, ContentsGoesOnAfterARefusal)
{
    // Two requests are refused on the way: size 900 is above the limit of 100, so 12 stays, and
    // "■B" is one entry too many. The position line comes last, so left becomes 30 only if the
    // pass goes on after both.
    useFile(CP932_BLACK_CIRCLE "T\r\n" CP932_BLACK_SQUARE "A\r\n" CP932_DIAMOND "1-12\r\n" CP932_DIAMOND
                               "1-900\r\n" CP932_BLACK_SQUARE "B\r\n" CP932_DIAMOND "4- 30\r\n");
    m_viewer.refuseTextSizeAbove = 100.0f;
    m_viewer.entryLimit = 1;
    run(HelpFileMode::Contents);
    EXPECT_EQ(m_viewer.textSize, 12.0f);
    EXPECT_EQ(m_viewer.entries, std::vector<std::u16string>{u"■A"});
    // The fake window counts the attempt to write "■B" at index 1, although it keeps just the
    // entry at index 0.
    EXPECT_EQ(m_viewer.highestEntryIndexWritten, 1);
    EXPECT_EQ(m_viewer.left, 30);
}

// The pass writes over the entries from index 0 and does not clear the list first: its one topic
// replaces "old 0" and the other two stay.
TEST_F(ReadModes, ContentsKeepsSurplusEntries)
{
    m_viewer.entries = {u"old 0", u"old 1", u"old 2"};
    useFile(CP932_BLACK_CIRCLE "T\r\n" CP932_BLACK_SQUARE "A\r\n");
    run(HelpFileMode::Contents);
    EXPECT_EQ(m_viewer.entries, (std::vector<std::u16string>{u"■A", u"old 1", u"old 2"}));
}

TEST_F(ReadModes, ContentsListsAtMost32767TopicsAndAppliesLaterDirectives)
{
    std::string file = CP932_BLACK_CIRCLE "Title\r\n";
    // Names run from 0 to 39999, so the last one listed is "■32766" and 7233 topics are left out.
    // The directive stands after all of them, so it applies only if the pass reads on once the
    // list is full.
    for (int topic = 0; topic < 40000; ++topic)
        file += CP932_BLACK_SQUARE + std::to_string(topic) + "\r\nbody\r\n";
    file += CP932_DIAMOND "4- 77\r\n";
    useFile(file);
    run(HelpFileMode::Contents);
    // Ends the test on a mismatch, because front() and back() below need a list that is not empty.
    ASSERT_EQ(m_viewer.entries.size(), 32767u);
    EXPECT_EQ(m_viewer.highestEntryIndexWritten, 32766);
    EXPECT_EQ(m_viewer.entries.front(), u"■0");
    EXPECT_EQ(m_viewer.entries.back(), u"■32766");
    EXPECT_EQ(m_viewer.left, 77);
}

struct TopicRow {
    const char* name;
    std::string file;
    std::u16string selected;
    std::u16string title;
    std::u16string text;
};

// The search takes the first line that equals the selected entry exactly, whatever its kind. The
// body then runs to the next heading or the end of the file, leaves out lines that begin with "◇"
// and ends each kept line with CR LF, even when the file's last line has no line end.
TEST_F(ReadModes, TopicShowsTheFirstEqualLineAndItsBody)
{
    const std::string twins = CP932_BLACK_CIRCLE "T\r\n" CP932_BLACK_SQUARE "A\r\nfirst\r\n" CP932_BLACK_SQUARE
                                                 "A\r\nsecond\r\n";
    // With nothing selected the search text is empty and matches the first empty line, so the
    // title becomes a bare CR LF and the body starts behind it: "after" and "more", without the
    // directive between them. Where no line matches, the title stays and the text is empty.
    const TopicRow rows[] = {
        {"same names open the first", twins, u"■A", u"■A\r\n", u"first\r\n"},
        {"topic named like the title shows the introduction",
         CP932_BLACK_CIRCLE "T\r\nintro\r\n" CP932_BLACK_SQUARE "X\r\n" CP932_BLACK_CIRCLE "T\r\nbody\r\n", u"●T",
         u"●T\r\n", u"intro\r\n"},
        {"heading right after heading has no body", CP932_BLACK_SQUARE "A\r\n" CP932_BLACK_SQUARE "B\r\nb\r\n",
         u"■A", u"■A\r\n", u""},
        {"last line without line end", CP932_BLACK_SQUARE "A\r\nend", u"■A", u"■A\r\n", u"end\r\n"},
        {"every diamond line is left out",
         CP932_BLACK_SQUARE "A\r\n" CP932_DIAMOND "\x82\x53-x\r\n" CP932_DIAMOND "\r\nkept\r\n", u"■A", u"■A\r\n",
         u"kept\r\n"},
        {"marker behind a blank stays in the body", CP932_BLACK_SQUARE "A\r\n\x81\x40\x81\x9c not a heading\r\nz",
         u"■A", u"■A\r\n", u"\u3000● not a heading\r\nz\r\n"},
        {"any line kind may match", "x\r\nplain\r\ny\r\n" CP932_BLACK_SQUARE "B", u"plain", u"plain\r\n", u"y\r\n"},
        {"lone CR ends lines", CP932_BLACK_SQUARE "A\ra\rb\r", u"■A", u"■A\r\n", u"a\r\nb\r\n"},
        {"nothing selected starts at the first empty line",
         CP932_BLACK_CIRCLE "T\r\nx\r\n\r\nafter\r\n" CP932_DIAMOND "1-1\r\nmore\r\n" CP932_BLACK_SQUARE "B\r\nb", u"",
         u"\r\n", u"after\r\nmore\r\n"},
        {"nothing selected and no empty line", CP932_BLACK_CIRCLE "T\r\nx", u"", u"ヘルプ", u""},
        {"no equal line keeps the title", twins, u"■B", u"ヘルプ", u""},
        {"comparison is exact", twins, u"■a", u"ヘルプ", u""},
        {"comparison does not trim", twins, u"■A ", u"ヘルプ", u""},
    };
    for (const TopicRow& row : rows) {
        SCOPED_TRACE(row.name);
        FakeViewer viewer;
        viewer.listVisible = true;
        viewer.selectedEntry = row.selected;
        useFile(row.file);
        ProcessHelpFile(HelpFileMode::Topic, viewer, m_dir.path());
        EXPECT_FALSE(viewer.listVisible);
        EXPECT_EQ(viewer.title, row.title);
        EXPECT_EQ(viewer.topicText, row.text);
    }
}

struct WholeTextRow {
    const char* name;
    std::string file;
    std::u16string text;
};

TEST_F(ReadModes, WholeTextJoinsEveryLineWithCrLf)
{
    // Two empty lines are joined by one CR LF, so "\r\n\r\n" shows as "\r\n", and a file of one
    // empty line shows the same as an empty file. An undecodable byte becomes 0xDC00 plus its
    // value: 0x80 gives 0xDC80 and 0xFF gives 0xDCFF.
    const WholeTextRow rows[] = {
        {"empty file", "", u""},
        {"only CR LF", "\r\n", u""},
        {"two empty lines", "\r\n\r\n", u"\r\n"},
        {"lone CRs become CR LF", "a\rb\r", u"a\r\nb"},
        {"LF-only file stays one line", "a\nb\n", u"a\nb\n"},
        {"undecodable bytes stay distinguishable", "\x80x\xff", u"\xDC80x\xDCFF"},
    };
    for (const WholeTextRow& row : rows) {
        SCOPED_TRACE(row.name);
        FakeViewer viewer;
        useFile(row.file);
        ProcessHelpFile(HelpFileMode::WholeText, viewer, m_dir.path());
        EXPECT_EQ(viewer.topicText, row.text);
    }
}

// Each pass has to read the file anew; anything kept from the first one would leave "●Old" as the
// title.
TEST_F(ReadModes, ReadsAnEditSavedBetweenPasses)
{
    useFile(CP932_BLACK_CIRCLE "Old\r\n");
    run(HelpFileMode::Contents);
    useFile(CP932_BLACK_CIRCLE "New\r\n");
    run(HelpFileMode::Contents);
    EXPECT_EQ(m_viewer.title, u"●New");
}

TEST_F(ReadModes, SymlinkToARegularFileIsPresent)
{
    writeBytes(m_dir.path() / "real.txt", fixture("sample.txt"));
    // The target is relative, so it is resolved from the folder that holds the link, not from the
    // working directory.
    std::filesystem::create_symlink("real.txt", m_dir.helpFile());
    run(HelpFileMode::Contents);
    EXPECT_EQ(m_viewer.title, u"●Sample Guide");
    EXPECT_EQ(m_viewer.noticeCount, 0);
}

// bind creates the socket's file at the path, and closing the descriptor does not remove it, so
// the name is still there when the pass runs.
bool makeSocket(const std::filesystem::path& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The copy below adds a terminating NUL, so the path must be at least one byte shorter than
    // the fixed array.
    if (path.string().size() >= sizeof address.sun_path)
        return false;
    std::strcpy(address.sun_path, path.c_str());
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = descriptor >= 0 && ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (descriptor >= 0)
        ::close(descriptor);
    return bound;
}

// make reports whether its setup worked, so that a failed setup is not mistaken for a file that is
// rightly absent.
struct AbsentRow {
    const char* name;
    bool (*make)(const TempDir& dir);
};

const AbsentRow kAbsentRows[] = {
    {"missing", [](const TempDir&) { return true; }},
    {"directory", [](const TempDir& dir) { return std::filesystem::create_directory(dir.helpFile()); }},
    {"FIFO", [](const TempDir& dir) { return ::mkfifo(dir.helpFile().c_str(), 0644) == 0; }},
    {"socket", [](const TempDir& dir) { return makeSocket(dir.helpFile()); }},
    {"dangling symlink",
     [](const TempDir& dir) {
         std::filesystem::create_symlink("nowhere.txt", dir.helpFile());
         // Reached only when the link exists, since create_symlink throws on failure.
         return true;
     }},
    {"symlink to a directory",
     [](const TempDir& dir) {
         std::filesystem::create_directory(dir.path() / "folder");
         std::filesystem::create_symlink("folder", dir.helpFile());
         return true;
     }},
    {"other letter case",
     [](const TempDir& dir) {
         // Relies on a file system that tells letter case apart; on any other, these names would
         // open as the help file.
         writeBytes(dir.path() / "HELP.TXT", fixture("sample.txt"));
         writeBytes(dir.path() / "Help.txt", fixture("sample.txt"));
         return true;
     }},
};

TEST(AbsentFile, EveryModeShowsTheNoticeAndChangesNothingElse)
{
    const HelpFileMode modes[] = {HelpFileMode::Contents, HelpFileMode::Topic, HelpFileMode::SavePosition,
                                  HelpFileMode::WholeText};
    for (const AbsentRow& row : kAbsentRows) {
        for (const HelpFileMode mode : modes) {
            SCOPED_TRACE(std::string(row.name) + ", mode " + std::to_string(static_cast<int>(mode)));
            // A new folder for each mode, because the setups create their entry and would collide
            // with one left from the mode before.
            TempDir dir;
            if (!row.make(dir)) {
                ADD_FAILURE() << "could not set up the file";
                continue;
            }
            // Taken after the setup, so that just what the pass itself creates or removes makes a
            // difference.
            const std::vector<std::string> namesBefore = dir.names();
            FakeViewer viewer;
            viewer.selectedEntry = u"■Getting started";
            ProcessHelpFile(mode, viewer, dir.path());
            EXPECT_EQ(viewer.calls, kFrameThenNotice);
            // The list is shown or hidden by mode even without a file, because that happens before
            // the notice.
            EXPECT_EQ(viewer.listVisible, mode == HelpFileMode::Contents);
            EXPECT_EQ(viewer.topicText, u"");
            EXPECT_EQ(viewer.title, u"ヘルプ");
            EXPECT_EQ(dir.names(), namesBefore) << "nothing is created";
        }
    }
}

} // namespace
