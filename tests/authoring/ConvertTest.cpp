/*
 * Checks the conversion of help text between code page 932 and UTF-8, through the command line and
 * by direct calls. The command tests write input into a temporary folder, run the author program
 * and compare its status, its messages and the bytes on disk. Text that cannot be converted gives
 * status 1, a refused choice of output file status 2.
 */
#include "AuthorTestSupport.h"
#include "TestFiles.h"

#include "authoring/Conversion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::filesystem::path kSample = std::filesystem::path(PALLAVIEW_SOURCE_DIR) / "assets/help.txt";

class Convert : public ::testing::Test {
protected:
    // Only joins the name to the folder; the file need not exist, which the check on new.txt
    // relies on.
    std::string path(const char* name) const { return (m_dir.path() / name).string(); }

    TempDir m_dir;
};

TEST_F(Convert, SampleGoesToUtf8AndBackToTheSameBytes)
{
    EXPECT_EQ(runAuthor({"convert", "--to", "utf-8", kSample.string(), "-o", path("utf8.txt")}).status, 0);
    const std::string utf8 = readBytes(path("utf8.txt"));
    EXPECT_NE(utf8.find("●Pallaview ヘルプ\n"), std::string::npos);
    EXPECT_EQ(utf8.find('\r'), std::string::npos);
    EXPECT_EQ(runAuthor({"convert", "--from", "UTF-8", path("utf8.txt"), "-o", path("back.txt")}).status, 0);
    // Equal bytes need a sample whose every line, the last included, ends with CR LF: the UTF-8
    // text has no CR, and the way back writes CR LF for each line.
    EXPECT_EQ(readBytes(path("back.txt")), readBytes(kSample));
}

TEST_F(Convert, RefusesWhatCodePage932CannotHoldAndWritesNothing)
{
    writeBytes(path("in.txt"), "●ガイド\n■価格\n¥100 😀 ok\n");
    writeBytes(path("old.txt"), "old");
    // new.txt does not exist yet and old.txt does, so a refusal must neither create a file nor
    // touch one.
    for (const char* out : {"new.txt", "old.txt"}) {
        SCOPED_TRACE(out);
        const RunResult result = runAuthor({"convert", "--from", "utf-8", path("in.txt"), "-o", path(out)});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err,
            path("in.txt") + ":3:1: error: the character ¥ (U+00A5) has no code page 932 form [unmappable-char]\n"
                + path("in.txt")
                + ":3:6: error: the character 😀 (U+1F600) has no code page 932 form [unmappable-char]\n"
                + "pallaview-author: " + path("in.txt") + ": not converted, nothing was written\n");
        EXPECT_EQ(result.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(path("new.txt")));
    EXPECT_EQ(readBytes(path("old.txt")), "old");
}

TEST(Conversion, JisFormsBecomeTheirLookAlikesWithOneNoteEach)
{
    // Seven different characters need a look-alike, so seven notes come out though 〜 occurs three
    // times. The x passes unchanged, and the last line gains the CR LF it lacks.
    const authoring::Conversion conversion = authoring::convertFromUtf8("〜〜‖−¢£¬—x\n〜");
    ASSERT_TRUE(conversion.bytes);
    EXPECT_EQ(*conversion.bytes, "\x81\x60\x81\x60\x81\x61\x81\x7c\x81\x91\x81\x92\x81\xca\x81\x5cx\r\n\x81\x60\r\n");
    ASSERT_EQ(conversion.diagnostics.size(), 7u);
    EXPECT_EQ(conversion.diagnostics[0].message,
        "〜 (U+301C) is written as ～ (U+FF5E), bytes 81 60, the code page 932 character drawn alike; every "
        "later one the same way");
    for (const authoring::Diagnostic& diagnostic : conversion.diagnostics)
        EXPECT_EQ(diagnostic.rule, authoring::RuleId::JisFormChar);
}

struct LineEndRow {
    const char* name;
    std::string utf8;
    std::string codePage932;
};

// One output line per input line, as an editor counts them, so line numbers stay the same.
TEST(Conversion, EveryInputLineBecomesOneLineEndedByCrLf)
{
    // The literals are split before A and B because both are hex digits and would be read into the
    // escape. In the second row a CR LF, a lone CR and a missing end give three lines; empty input
    // has no line and gets no CR LF.
    const LineEndRow rows[] = {
        {"LF", "●A\n■B\n",
            "\x81\x9c"
            "A\r\n\x81\xa1"
            "B\r\n"},
        {"CR LF, CR and a last line without an end", "a\r\nb\rc", "a\r\nb\r\nc\r\n"},
        {"empty lines", "\n\n", "\r\n\r\n"},
        {"byte-order mark dropped", "\xEF\xBB\xBFx\n", "x\r\n"},
        {"nothing", "", ""},
    };
    for (const LineEndRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(authoring::convertFromUtf8(row.utf8).bytes, row.codePage932);
    }
}

TEST(Conversion, ReportsEveryByteThatIsNoUtf8)
{
    const authoring::Conversion conversion = authoring::convertFromUtf8("ok\n\x93\xfa x \xff\n");
    EXPECT_FALSE(conversion.bytes);
    authoring::EditorPositions positions(conversion.input, authoring::TextEncoding::Utf8, authoring::ColumnUnit::Char);
    std::ostringstream out;
    authoring::writeTextDiagnostics({"in", authoring::placeDiagnostics(conversion.diagnostics, positions)}, out);
    EXPECT_EQ(out.str(),
        "in:2:1: error: byte 93 is not part of valid UTF-8 [invalid-utf8]\n"
        "in:2:2: error: byte FA is not part of valid UTF-8 [invalid-utf8]\n"
        "in:2:6: error: byte FF is not part of valid UTF-8 [invalid-utf8]\n");
}

TEST(Conversion, ToUtf8RefusesBytesThatCodePage932CannotRead)
{
    const authoring::Conversion conversion = authoring::convertToUtf8(fixture("author/invalid-bytes.txt"));
    EXPECT_FALSE(conversion.bytes);
    EXPECT_EQ(conversion.diagnostics.size(), 8u);
    EXPECT_EQ(
        authoring::convertToUtf8(fixture("author/utf8-file.txt")).diagnostics.at(0).rule, authoring::RuleId::Utf8File);
}

TEST_F(Convert, StandardInputAndOutputAndInPlace)
{
    const RunResult piped = runAuthor({"convert", "--from", "utf-8", "-", "-o", "-"}, "●A\n");
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out,
        "\x81\x9c"
        "A\r\n");

    writeBytes(path("help.txt"), "■B\n");
    // Naming the input as its own output is refused and leaves the file as it was; --in-place is
    // the option that allows it.
    const RunResult sameFile = runAuthor({"convert", "--from", "utf-8", path("help.txt"), "-o", path("help.txt")});
    EXPECT_EQ(sameFile.status, 2);
    EXPECT_EQ(readBytes(path("help.txt")), "■B\n");
    EXPECT_EQ(runAuthor({"convert", "--from", "utf-8", "--in-place", path("help.txt")}).status, 0);
    EXPECT_EQ(readBytes(path("help.txt")),
        "\x81\xa1"
        "B\r\n");
}

} // namespace
