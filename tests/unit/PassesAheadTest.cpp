#include "viewer/ContentsAhead.h"
#include "viewer/DocumentReading.h"

#include "FakeViewer.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using helpfile::HelpFileMode;

// What the window ends up showing, and the order in which it was told.
void expectSameWindow(const FakeViewer& ahead, const FakeViewer& direct)
{
    EXPECT_EQ(ahead.calls, direct.calls);
    EXPECT_EQ(ahead.listVisible, direct.listVisible);
    EXPECT_EQ(ahead.entries, direct.entries);
    EXPECT_EQ(ahead.title, direct.title);
    EXPECT_EQ(ahead.topicText, direct.topicText);
    EXPECT_EQ(ahead.textSize, direct.textSize);
    EXPECT_EQ(ahead.textBold, direct.textBold);
    EXPECT_EQ(ahead.left, direct.left);
    EXPECT_EQ(ahead.top, direct.top);
    EXPECT_EQ(ahead.noticeCount, direct.noticeCount);
}

// The window refuses sizes above 20 points: the pass read ahead is told "accepted", and the
// window still keeps its size when the call is done.
FakeViewer refusingLargeSizes()
{
    FakeViewer viewer;
    viewer.refuseTextSizeAbove = 20.0f;
    return viewer;
}

TEST(ContentsAhead, ShowsWhatTheContentsPassShowsOnTheWindowItself)
{
    struct Row {
        const char* name;
        std::optional<std::string> bytes; // none: no help.txt at all
        std::optional<float> textSize;    // as the window keeps it
    };
    const Row rows[] = {
        {"the sample", fixture("sample.txt"), 12.0f},
        {"Japanese with mixed line ends", fixture("japanese-mixed-ends.txt"), std::nullopt},
        {"bytes that are no code page 932", fixture("invalid-bytes.txt"), std::nullopt},
        {"UTF-8 with a byte-order mark", fixture("utf8-bom.txt"), std::nullopt},
        {"an empty file", std::string(), std::nullopt},
        {"no file", std::nullopt, std::nullopt},
        {"a size the window refuses, then one it takes",
         "\x81\x9c" "Guide\r\n\x81\xa1" "One\r\n\x81\x9e" "1-72\r\n\x81\x9e" "1-14\r\n", 14.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        if (row.bytes)
            writeBytes(dir.helpFile(), *row.bytes);

        FakeViewer direct = refusingLargeSizes();
        helpfile::ProcessHelpFile(HelpFileMode::Contents, direct, dir.path());
        FakeViewer ahead = refusingLargeSizes();
        ContentsAhead(dir.path()).showOn(ahead);

        expectSameWindow(ahead, direct);
        EXPECT_EQ(ahead.textSize, row.textSize);
    }
}

TEST(ContentsAhead, AFolderInPlaceOfTheFileShowsTheNotice)
{
    TempDir dir;
    std::filesystem::create_directory(dir.helpFile());
    FakeViewer viewer;
    ContentsAhead(dir.path()).showOn(viewer);
    EXPECT_EQ(viewer.noticeCount, 1);
    EXPECT_TRUE(viewer.entries.empty());
}

// A window operation that fails ends the pass as it would on the window itself: what came
// before it is done, nothing after it, and the caller goes on.
TEST(ContentsAhead, AFailingWindowOperationEndsOnlyThePass)
{
    class FailingList : public FakeViewer {
    public:
        void writeListEntries(std::vector<std::u16string>) override { throw std::runtime_error("out of memory"); }
    };
    TempDir dir;
    writeBytes(dir.helpFile(), fixture("sample.txt"));
    FailingList viewer;
    EXPECT_NO_THROW(ContentsAhead(dir.path()).showOn(viewer));
    EXPECT_EQ(viewer.title, u"●Sample Guide");
    EXPECT_TRUE(viewer.entries.empty());
    EXPECT_FALSE(viewer.textSize.has_value()) << "the settings come after the entries";
}

} // namespace

// ---- Reading a changed file for the view the reader is in ----

namespace {

const std::string ThreeTopics = "\x81\x9c" "Guide\r\n"
                                "\x81\xa1" "One\r\nOne body.\r\n"
                                "\x81\xa1" "Two\r\nTwo body.\r\n"
                                "\x81\xa1" "One\r\nSecond one body.\r\n";
const std::string NoTopics = "Just some text.\r\nAnd more.\r\n";

} // namespace

TEST(DocumentReading, ReadsThePassesTheViewNeeds)
{
    using Kind = ShownView::Kind;
    struct Row {
        const char* name;
        std::optional<std::string> bytes; // none: no help.txt
        Kind kind;
        const char16_t* heading; // the entry of the topic shown, and which of the equal ones it is
        int occurrence;
        bool foundNoFile;
        std::optional<std::u16string> viewText; // the text the second pass shows; none: no second pass
    };
    const Row rows[] = {
        {"the contents: the list alone", ThreeTopics, Kind::Contents, u"■Two", 0, false, std::nullopt},
        {"a topic still listed", ThreeTopics, Kind::Topic, u"■Two", 0, false, u"Two body.\r\n"},
        {"a topic no longer listed", ThreeTopics, Kind::Topic, u"■Three", 0, false, std::nullopt},
        {"the second of two equal headings", ThreeTopics, Kind::Topic, u"■One", 1, false, u"One body.\r\n"},
        {"a third of two equal headings", ThreeTopics, Kind::Topic, u"■One", 2, false, std::nullopt},
        {"the whole text, still without topics", NoTopics, Kind::WholeText, u"", 0, false,
         u"Just some text.\r\nAnd more."},
        {"the whole text, now with topics", ThreeTopics, Kind::WholeText, u"", 0, false, std::nullopt},
        {"the notice, the file back without topics", NoTopics, Kind::Notice, u"", 0, false,
         u"Just some text.\r\nAnd more."},
        {"the notice, the file back with topics", ThreeTopics, Kind::Notice, u"", 0, false, std::nullopt},
        {"a topic, the file gone", std::nullopt, Kind::Topic, u"■Two", 0, true, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        if (row.bytes)
            writeBytes(dir.helpFile(), *row.bytes);
        std::atomic<int> told = 0;
        DocumentReading reading(dir.path(), ShownView{row.kind, row.heading, row.occurrence}, [&told] { ++told; });
        reading.finish();

        EXPECT_EQ(told.load(), 1);
        EXPECT_EQ(reading.contents().foundNoFile(), row.foundNoFile);
        ASSERT_EQ(reading.viewPass() != nullptr, row.viewText.has_value());
        if (!row.viewText)
            continue;
        FakeViewer shown;
        reading.viewPass()->replayOn(shown);
        EXPECT_EQ(shown.topicText, *row.viewText);
        EXPECT_FALSE(shown.listVisible);
    }
}

// The viewer takes part of a pass: the list and the text's style of the Contents pass while a
// topic stays open, never the window's place.
TEST(RecordedPass, ReplaysOnlyTheEffectsAskedFor)
{
    TempDir dir;
    writeBytes(dir.helpFile(), "\x81\x9c" "Guide\r\n\x81\xa1" "One\r\n\x81\x9e" "1-14\r\n"
                               "\x81\x9e" "4-300\r\n\x81\x9e" "5-150\r\n");
    RecordedPass contents;
    helpfile::ProcessHelpFile(HelpFileMode::Contents, contents, dir.path());
    EXPECT_EQ(contents.entries(), std::vector<std::u16string>{u"■One"});

    FakeViewer viewer;
    viewer.title = u"■Open topic\r\n";
    viewer.left = 4000.0;
    viewer.top = 5000.0;
    contents.replayOn(viewer, RecordedPass::List | RecordedPass::TextStyle);
    EXPECT_EQ(viewer.entries, std::vector<std::u16string>{u"■One"});
    EXPECT_EQ(viewer.textSize, 14.0f);
    EXPECT_EQ(viewer.title, u"■Open topic\r\n");
    EXPECT_EQ(viewer.left, 4000.0);
    EXPECT_EQ(viewer.top, 5000.0);

    contents.replayOn(viewer, RecordedPass::Everything); // a recording can be shown more than once
    EXPECT_EQ(viewer.title, u"●Guide");
    EXPECT_EQ(viewer.left, 300.0);
}

TEST(DocumentReading, FindsTheOccurrenceOfAnEntry)
{
    const std::vector<std::u16string> entries{u"■A", u"■B", u"■A"};
    EXPECT_EQ(entryIndexOf(entries, u"■A", 0), 0);
    EXPECT_EQ(entryIndexOf(entries, u"■A", 1), 2);
    EXPECT_EQ(entryIndexOf(entries, u"■A", 2), -1);
    EXPECT_EQ(entryIndexOf(entries, u"■C", 0), -1);
}
