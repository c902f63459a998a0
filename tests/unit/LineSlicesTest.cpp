/*
 * Reads a file slice by slice and checks that the joined slices equal the lines got by splitting
 * and decoding all its bytes at once. readBySlices builds the one side, wholeLines the other, and
 * the parameterized test compares them for each entry of kCases. Several entries are sized
 * relative to SliceBytes, so that line ends and two-byte characters fall on the buffer's edge. A
 * separate test checks that the callback can end the reading.
 */
#include "helpfile/LineSlices.h"

#include "helpfile/Cp932Codec.h"
#include "helpfile/LineSplitter.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace {

using helpfile::SliceBytes;

struct ReadLines {
    std::vector<std::u16string> lines; // the slices of each line joined
    size_t longestSlice = 0;
    bool offsetsFollowOn = true; // each slice starts where the one before ended
};

// A slice opens a new line when it is the first or the one before it had lineEnds set; otherwise
// it is appended to the last line.
ReadLines readBySlices(const TempDir& dir)
{
    ReadLines read;
    const std::optional<helpfile::fs::File> file = helpfile::fs::File::open(dir.helpFile());
    EXPECT_TRUE(file.has_value());
    bool inLine = false;
    const helpfile::PieceRead result = helpfile::readLineSlices(*file, [&](const helpfile::LineSlice& slice) {
        if (!inLine)
            read.lines.emplace_back();
        std::u16string& line = read.lines.back();
        // Must run before the append, which changes line.size(). Once false the flag stays false,
        // so a single wrong offset fails the test.
        read.offsetsFollowOn = read.offsetsFollowOn && slice.offset == line.size() && (inLine || slice.offset == 0);
        line.append(slice.text);
        read.longestSlice = std::max(read.longestSlice, slice.text.size());
        inLine = !slice.lineEnds;
        return true;
    });
    EXPECT_EQ(result, helpfile::PieceRead::Read);
    EXPECT_FALSE(inLine) << "the last line ended";
    return read;
}

// The lines as the passes split and decode the whole file.
std::vector<std::u16string> wholeLines(const std::string& bytes)
{
    std::vector<std::u16string> lines;
    for (const std::string_view line : helpfile::LineSplitter::split(bytes))
        lines.push_back(helpfile::Cp932Codec::decode(line));
    return lines;
}

struct SliceCase {
    const char* name;
    std::string bytes;
};

std::string letters(size_t count)
{
    return std::string(count, 'a');
}

// Where the reading's buffer ends matters: between CR and LF, after a lead byte, inside a run of
// two-byte characters whose trail bytes could lead one.
const SliceCase kCases[] = {
    {"an empty file", ""},
    {"short lines", "one\r\ntwo\rthree\r\n"},
    {"a lone CR at the end", "abc\r"},
    {"CR LF across the buffer's end", letters(SliceBytes - 1) + "\r\nnext\r\n"},
    {"a CR last in the buffer, no LF after it", letters(SliceBytes - 1) + "\rnext"},
    {"a lead byte last in the buffer", letters(SliceBytes - 1) + "\x82\xa0tail\r\n"},
    {"two-byte characters whose trail bytes lead",
        "a" +
            [] {
                // The run is twice SliceBytes long, and the "a" ahead of it puts each pair at an
                // odd offset, so a cut at an even offset splits a character.
                std::string run;
                for (size_t i = 0; i < SliceBytes; ++i)
                    run += "\x88\x9f"; // 亜: its trail byte is a lead byte too
                return run;
            }()
            + "\r\n"},
    {"a file of LF line ends: one line of three buffers",
        [] {
            std::string text;
            while (text.size() < 3 * SliceBytes)
                text += "line \x83\x77\x83\x8b\x83\x76\n";
            return text;
        }()},
    {"a lone lead byte at the file's end", letters(SliceBytes) + "\x82"},
};

class LineSlices : public testing::TestWithParam<SliceCase> { };

TEST_P(LineSlices, GiveTheLinesAsThePassesDecodeThem)
{
    TempDir dir;
    writeBytes(dir.helpFile(), GetParam().bytes);
    const ReadLines read = readBySlices(dir);
    EXPECT_EQ(read.lines, wholeLines(GetParam().bytes));
    EXPECT_TRUE(read.offsetsFollowOn);
    EXPECT_LE(read.longestSlice, SliceBytes + 1);
}

INSTANTIATE_TEST_SUITE_P(
    BufferEnds, LineSlices, testing::ValuesIn(kCases), [](const testing::TestParamInfo<SliceCase>& info) {
        std::string name;
        for (const char c : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(LineSlicesStop, TheTakerStopsTheReading)
{
    TempDir dir;
    writeBytes(dir.helpFile(), letters(5 * SliceBytes));
    const std::optional<helpfile::fs::File> file = helpfile::fs::File::open(dir.helpFile());
    int slices = 0;
    // The first call returns true (1 < 2) and the second false (2 < 2); a third call would raise
    // the count to 3.
    helpfile::readLineSlices(*file, [&](const helpfile::LineSlice&) { return ++slices < 2; });
    EXPECT_EQ(slices, 2);
}

} // namespace
