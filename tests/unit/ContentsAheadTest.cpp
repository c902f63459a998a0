#include "viewer/ContentsAhead.h"

#include "FakeViewer.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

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
