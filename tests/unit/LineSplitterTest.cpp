/*
 * Checks that raw bytes are split at CR LF and at a CR alone, with the line ends left out and
 * everything else, LF and NUL included, kept.
 */
#include "helpfile/LineSplitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SplitRow {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

TEST(LineSplitter, SplitsOnCrLfAndLoneCrOnly)
{
    // A line end closes a line without opening another, so "a\r\nb\r\n" gives two lines, not
    // three. The NUL row states its lengths, because a string built from the bare literal would
    // stop at the NUL.
    const SplitRow rows[] = {
        {"empty file has no line", "", {}},
        {"only CR LF is one empty line", "\r\n", {""}},
        {"only a lone CR is one empty line", "\r", {""}},
        {"CR LF ends lines", "a\r\nb\r\n", {"a", "b"}},
        {"last line without line end", "a\r\nb", {"a", "b"}},
        {"lone CR ends a line", "a\rb\rc", {"a", "b", "c"}},
        {"lone LF stays in the line", "a\nb\nc\n", {"a\nb\nc\n"}},
        {"LF before CR stays in the line", "a\n\r\nb", {"a\n", "b"}},
        {"CR CR LF is an empty line between", "a\r\r\nb", {"a", "", "b"}},
        {"empty lines between", "\r\n\r\nx\r\n\r\n", {"", "", "x", ""}},
        {"LF CR is LF in a line, then a lone CR", "\n\r", {"\n"}},
        {"double-byte characters untouched", "\x81\x9c\x83\x77\r\n\x81\x40", {"\x81\x9c\x83\x77", "\x81\x40"}},
        {"NUL bytes stay", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
    };
    for (const SplitRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<std::string_view> lines = helpfile::LineSplitter::split(row.bytes);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), row.lines);
    }
}

} // namespace
