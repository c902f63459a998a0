/*
 * Writes a help file into a temporary folder, lets readDocumentLines pass its lines to a visitor,
 * and compares what the visitor collected. The expected lists fix the order of the lines, their
 * numbering by topic and the heading each one belongs to. Stopping early, a missing file and mixed
 * line ends are covered as well.
 */
#include "helpfile/DocumentLines.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using helpfile::DocumentLinesStatus;
using helpfile::LinePlace;

// Holds its own strings, so the collected lines stay valid after the visitor returns. A topic of
// -1 stands for the part before the first heading; topics then count from 0, and line starts again
// at 0 in each.
struct GivenLine {
    LinePlace place;
    int topic;
    int line;
    std::u16string text;
    std::u16string heading;
    bool operator==(const GivenLine&) const = default;
};

std::vector<GivenLine> linesOf(const std::filesystem::path& directory, DocumentLinesStatus& status, size_t stopAfter = SIZE_MAX)
{
    std::vector<GivenLine> lines;
    status = helpfile::readDocumentLines(directory, [&](const helpfile::DocumentLine& line) {
        lines.push_back({line.place, line.topic, line.line, std::u16string(line.text), std::u16string(line.heading)});
        // Returning false ends the reading. The line is stored before the test, so a stopAfter of
        // 2 keeps two lines, and a stopAfter of 0 would still keep one.
        return lines.size() < stopAfter;
    });
    return lines;
}

// The sample file: a directive, the title, the introduction, two topics with directives inside.
TEST(DocumentLines, SampleByTopicWithoutDirectives)
{
    TempDir dir;
    const std::string before = fixture("sample.txt");
    writeBytes(dir.helpFile(), before);
    DocumentLinesStatus status{};
    const std::vector<GivenLine> lines = linesOf(dir.path(), status);
    EXPECT_EQ(status, DocumentLinesStatus::Read);
    const std::u16string title = u"●Sample Guide";
    const std::u16string first = u"■Getting started";
    const std::u16string second = u"■Moving around";
    const std::vector<GivenLine> expected = {
        {LinePlace::Title, -1, 1, title, title},                 // line 0 is a directive
        {LinePlace::Text, -1, 2, u"How to read this guide.", title}, // the whole-text view's line 2
        {LinePlace::Heading, 0, 0, first, first},
        {LinePlace::Text, 0, 0, u"Pick a topic in the list.", first},
        {LinePlace::Text, 0, 1, u"", first}, // the directive between is no shown line
        {LinePlace::Text, 0, 2, u"Press Enter to open it.", first},
        {LinePlace::Heading, 1, 0, second, second},
        {LinePlace::Text, 1, 0, u"Use the arrow buttons.", second},
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(readBytes(dir.helpFile()), before) << "a reading never writes";
}

TEST(DocumentLines, VisitorStopsTheReading)
{
    TempDir dir;
    writeBytes(dir.helpFile(), fixture("sample.txt"));
    DocumentLinesStatus status{};
    // The sample yields eight lines when read to the end. Stopping after two is no error, so the
    // status is still Read.
    EXPECT_EQ(linesOf(dir.path(), status, 2).size(), 2u);
    EXPECT_EQ(status, DocumentLinesStatus::Read);
}

TEST(DocumentLines, MissingFileGivesNoLine)
{
    TempDir dir;
    DocumentLinesStatus status{};
    EXPECT_TRUE(linesOf(dir.path(), status).empty());
    EXPECT_EQ(status, DocumentLinesStatus::Missing);
}

// A lone CR ends a line as CR LF does; a lone LF stays inside its line.
TEST(DocumentLines, LineEndsAsThePassesSplitThem)
{
    TempDir dir;
    // Splits into the title, the heading A, x and y joined by the line feed, and z, which counts
    // as a line without any line end. The literal breaks before A because A is a hex digit and
    // would join the escape.
    writeBytes(dir.helpFile(), "\x81\x9c" "T\r\x81\xa1" "A\r\nx\ny\rz");
    DocumentLinesStatus status{};
    const std::vector<GivenLine> lines = linesOf(dir.path(), status);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], (GivenLine{LinePlace::Text, 0, 0, u"x\ny", u"■A"}));
    EXPECT_EQ(lines[3], (GivenLine{LinePlace::Text, 0, 1, u"z", u"■A"}));
}

} // namespace
