/*
 * Holds the checker to its exact findings: which rule fires, with what words, and at which line,
 * column and byte offset. Most tests build code page 932 bytes in memory and read the text report
 * through checkText; the others run the whole command line on fixture files and take its JSON,
 * SARIF or GitHub output apart. Positions get the most care, since the viewer, an editor and a
 * byte count each divide the same file differently. Expected texts are spelled out in full, so
 * rewording a message in the checker means changing it here too.
 */
#include "AuthorTestSupport.h"
#include "TestFiles.h"

#include "authoring/Rules.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>

namespace {

using authoring::ColumnUnit;

// The expected text is the full report, not an excerpt, so a finding too many fails a row just as
// a missing one does.
struct FixtureRow {
    const char* file; // under tests/data/author
    std::string expected;
};

// One small file per rule, and one with several rules, each with the whole text output of check.
TEST(CheckRules, EachFixtureGivesExactlyItsFindings)
{
    const FixtureRow rows[] = {
        {"clean.txt",
            "clean.txt:11:1: note: ◇4- holds the window's left edge: the viewer rewrites this line each time it saves "
            "its position [position-lines]\n"
            "clean.txt:12:1: note: ◇5- holds the window's top edge: the viewer rewrites this line each time it saves "
            "its position [position-lines]\n"},
        {"utf8-file.txt",
            "utf8-file.txt:1:1: error: the file is UTF-8, not code page 932: the viewer reads code page 932, shows "
            "garbage and never saves its position into it; convert it with \"pallaview-author convert --from utf-8 "
            "utf8-file.txt -o help.txt\" [utf8-file]\n"},
        {"utf8-bom.txt",
            "utf8-bom.txt:1:1: error: the file is UTF-8 (it starts with a UTF-8 byte-order mark): the viewer reads "
            "code page 932, shows garbage and never saves its position into it; convert it with \"pallaview-author "
            "convert --from utf-8 utf8-bom.txt -o help.txt\" [utf8-file]\n"},
        {"utf16.txt",
            "utf16.txt:1:1: error: the file starts with a UTF-16 (little-endian) byte-order mark: the viewer reads "
            "code page 932, shows garbage and never saves its position into it; save it as code page 932 "
            "[other-encoding]\n"},
        {"nul-byte.txt",
            "nul-byte.txt:3:3: error: NUL byte: a code page 932 text holds none, so the file is in another encoding or "
            "no text; the viewer shows garbage and never saves its position into it [other-encoding]\n"},
        {"invalid-bytes.txt",
            "invalid-bytes.txt:3:2: error: byte 80 is not code page 932: the viewer shows U+FFFD [invalid-byte]\n"
            "invalid-bytes.txt:4:1: error: byte A0 is not code page 932: the viewer shows U+FFFD [invalid-byte]\n"
            "invalid-bytes.txt:4:2: error: byte FD is not code page 932: the viewer shows U+FFFD [invalid-byte]\n"
            "invalid-bytes.txt:4:3: error: byte FE is not code page 932: the viewer shows U+FFFD [invalid-byte]\n"
            "invalid-bytes.txt:4:4: error: byte FF is not code page 932: the viewer shows U+FFFD [invalid-byte]\n"
            "invalid-bytes.txt:5:3: error: bytes 81 20 are not a code page 932 character: the viewer shows U+FFFD for "
            "81 and reads 20 on its own [invalid-byte]\n"
            "invalid-bytes.txt:6:4: error: lead byte 81 ends the line without its trail byte: the viewer shows U+FFFD "
            "[invalid-byte]\n"
            "invalid-bytes.txt:7:1: error: bytes 85 40 are not a code page 932 character: the viewer shows U+FFFD for "
            "85 and reads 40 on its own [invalid-byte]\n"},
        {"user-defined.txt",
            "user-defined.txt:3:3: warning: user-defined character F040 (U+E000): no font draws it "
            "[user-defined-char]\n"},
        {"lf-only.txt",
            "lf-only.txt:1:1: error: the file ends its lines with LF alone and holds no CR: the viewer reads it as one "
            "single line; \"pallaview-author fix\" ends its lines with CR LF [lf-line-end]\n"},
        {"stray-lf.txt",
            "stray-lf.txt:3:4: warning: lone LF: the viewer does not end the line here, so this line and the next show "
            "as one; \"pallaview-author fix\" makes it CR LF [stray-lf]\n"},
        {"no-title.txt",
            "no-title.txt:1:1: warning: no heading line: the viewer shows the whole file as text, without contents "
            "[no-title]\n"},
        {"no-topics.txt",
            "no-topics.txt:1:1: warning: the title \"●Guide\" has no topic after it: the viewer shows the whole file "
            "as text [no-topics]\n"},
        {"duplicate-heading.txt",
            "duplicate-heading.txt:7:1: error: the topic \"■Same\" has the same heading as an earlier topic: selecting "
            "it opens that one, so this topic can never be opened [duplicate-heading]\n"
            "duplicate-heading.txt:3:1: note: the first heading with this text\n"
            "duplicate-heading.txt:9:1: error: the topic \"●Guide\" equals the title: selecting it opens the "
            "introduction, so this topic can never be opened [duplicate-heading]\n"
            "duplicate-heading.txt:1:1: note: the title\n"},
        {"empty-topic.txt", "empty-topic.txt:2:1: warning: the topic \"■Empty\" has no text [empty-topic]\n"},
        {"directives.txt",
            "directives.txt:4:1: warning: ◇1- value \"12pt\" is not a number from 1 to 200: the text size stays as it "
            "was; write \"◇1-12\" [bad-directive-value]\n"
            "directives.txt:5:1: warning: ◇1- value \"300\" is not a number from 1 to 200: the text size stays as it "
            "was [bad-directive-value]\n"
            "directives.txt:7:1: warning: ◇2- value \"bold\" is not a number: the viewer turns bold off "
            "[bad-directive-value]\n"
            "directives.txt:8:1: warning: ◇4- value \"abc\" is not a number: the window keeps its left edge (the "
            "viewer rewrites the line when it saves its position) [bad-directive-value]\n"
            "directives.txt:9:1: note: ◇3- is reserved: the line never shows in a topic and sets nothing "
            "[unknown-directive]\n"
            "directives.txt:10:1: note: ◇9- is no directive: the line never shows in a topic and sets nothing "
            "[unknown-directive]\n"
            "directives.txt:11:1: note: a line that starts with ◇ is a directive line: it never shows in a topic and "
            "sets nothing here [unknown-directive]\n"
            "directives.txt:12:1: warning: \"◇１-\" is no directive: its digit and hyphen must be ASCII (\"◇1-\"), so "
            "the line sets nothing [fullwidth-directive]\n"
            "directives.txt:13:1: warning: \"◇1－\" is no directive: its digit and hyphen must be ASCII (\"◇1-\"), so "
            "the line sets nothing [fullwidth-directive]\n"
            "directives.txt:14:1: warning: \"◇１－\" is no directive: its digit and hyphen must be ASCII (\"◇1-\"), so "
            "the line sets nothing [fullwidth-directive]\n"
            "directives.txt:15:1: note: ◇4- holds the window's left edge: the viewer rewrites this line each time it "
            "saves its position [position-lines]\n"
            "directives.txt:16:1: note: ◇5- holds the window's top edge: the viewer rewrites this line each time it "
            "saves its position [position-lines]\n"},
        {"markers.txt",
            "markers.txt:3:2: note: the heading marker ● stands behind blanks: this line is text, not a heading "
            "[indented-heading]\n"
            "markers.txt:4:2: note: the heading marker ■ stands behind blanks: this line is text, not a heading "
            "[indented-heading]\n"
            "markers.txt:5:1: warning: ◯ (U+25EF) is drawn like the heading marker ○ (U+25CB) but is not one: this "
            "line is text [lookalike-marker]\n"
            "markers.txt:6:1: warning: 〇 (U+3007) is drawn like the heading marker ○ (U+25CB) but is not one: this "
            "line is text [lookalike-marker]\n"},
        {"several.txt",
            "several.txt:2:1: warning: the topic \"■A\" has no text [empty-topic]\n"
            "several.txt:3:1: warning: ◇1- value \"big\" is not a number from 1 to 200: the text size stays as it was "
            "[bad-directive-value]\n"
            "several.txt:4:1: error: the topic \"■A\" has the same heading as an earlier topic: selecting it opens "
            "that one, so this topic can never be opened [duplicate-heading]\n"
            "several.txt:2:1: note: the first heading with this text\n"
            "several.txt:6:1: warning: ◯ (U+25EF) is drawn like the heading marker ○ (U+25CB) but is not one: this "
            "line is text [lookalike-marker]\n"
            "several.txt:7:4: error: byte FF is not code page 932: the viewer shows U+FFFD [invalid-byte]\n"},
    };
    for (const FixtureRow& row : rows) {
        SCOPED_TRACE(row.file);
        // The file is read from the author folder but checked under its bare name, which is the
        // name the expected text starts with and the one the suggested convert command repeats.
        EXPECT_EQ(checkText(row.file, fixture(std::string("author/") + row.file)), row.expected);
    }
}

// The finding belongs to the first topic past the limit, and the topics after it are only counted
// in its message, so a huge file does not flood the report.
TEST(CheckRules, TooManyTopicsIsReportedOnceAtTheFirstUnlistedTopic)
{
    std::string bytes = CP932_BLACK_CIRCLE "Guide\r\n";
    // The number keeps the headings distinct and the text line keeps the topics from being empty;
    // otherwise duplicate-heading or empty-topic findings would join the expected one.
    for (int topic = 0; topic < 32767 + 3; ++topic)
        bytes += CP932_BLACK_SQUARE "T" + std::to_string(topic) + "\r\ntext\r\n";
    EXPECT_EQ(checkText("many.txt", bytes),
        "many.txt:65536:1: error: the topic \"■T32767\" is the 32768th: the contents list holds 32767 topics, so "
        "this one and 2 more are never listed [too-many-topics]\n");
}

// An empty expected text means that the report must be empty; any other only has to occur
// somewhere in it.
struct WidthRow {
    const char* name;
    std::string title; // code page 932 bytes, marker included
    std::string topic;
    std::string expected;
};

// 36 cells fit the list, 39 the title; a full-width character takes two cells, half-width katakana one.
TEST(CheckRules, HeadingsWiderThanTheViewerShowsAreReportedInCells)
{
    // With the two cells of the marker this comes to exactly 36. Counted as full-width, the same
    // heading would be 2 + 68 = 70 cells and would be reported.
    std::string katakana34; // ｱ (B1), one byte and one cell each
    katakana34.assign(34, '\xb1');
    // The marker counts as a full-width character of two cells, so 34 letters make a topic of 36
    // cells, which fits, and 35 make one of 37, which does not. For the title 37 letters give 39
    // and 38 give 40. The realistic title comes to 26 * 2 + 6 = 58. Each limit is tried on both
    // sides, so a shift by one cell shows up.
    const WidthRow rows[] = {
        {"short headings", CP932_BLACK_CIRCLE "Guide", CP932_BLACK_SQUARE "Topic", ""},
        {"a topic of exactly 36 cells", CP932_BLACK_CIRCLE "Guide", CP932_BLACK_SQUARE + std::string(34, 'x'), ""},
        {"a topic of 37 cells", CP932_BLACK_CIRCLE "Guide", CP932_BLACK_SQUARE + std::string(35, 'x'),
            "t:3:1: warning: the heading \"■xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\" is 37 cells wide: the contents list "
            "shows about 36 and cuts the rest (cells of the viewer's proportional font, so close, not exact) "
            "[heading-too-wide]\n"},
        {"half-width katakana take one cell", CP932_BLACK_CIRCLE "Guide", CP932_BLACK_SQUARE + katakana34, ""},
        {"a title of exactly 39 cells", CP932_BLACK_CIRCLE + std::string(37, 'x'), CP932_BLACK_SQUARE "T", ""},
        {"a title of 40 cells", CP932_BLACK_CIRCLE + std::string(38, 'x'), CP932_BLACK_SQUARE "T",
            "t:1:1: warning: the heading \"●xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\" is 40 cells wide: the title "
            "shows about 39 and cuts the rest (cells of the viewer's proportional font, so close, not exact) "
            "[heading-too-wide]\n"},
        // "●ねこ日記 ユーザーズガイド（バージョン 2.5 対応・完全版）": 26 full-width characters and 6 half-width.
        {"the realistic long title",
            "\x81\x9c\x82\xcb\x82\xb1\x93\xfa\x8b\x4c \x83\x86\x81\x5b\x83\x55\x81\x5b"
            "\x83\x59\x83\x4b\x83\x43\x83\x68\x81\x69\x83\x6f\x81\x5b\x83\x57\x83\x87\x83\x93 2.5 "
            "\x91\xce\x89\x9e\x81\x45\x8a\xae\x91\x53\x94\xc5\x81\x6a",
            CP932_BLACK_SQUARE "T", "is 58 cells wide: the title shows about 39"},
    };
    for (const WidthRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string found = checkText("t", row.title + "\r\ntext\r\n" + row.topic + "\r\ntext\r\n");
        if (row.expected.empty()) {
            // Compared whole, not searched: a heading that fits must bring no finding of another
            // rule either.
            EXPECT_EQ(found, "");
        } else {
            EXPECT_NE(found.find(row.expected), std::string::npos) << found;
        }
    }
}

// One way of counting columns, with the start of the report it must lead to.
struct ColumnRow {
    ColumnUnit unit;
    const char* expectedPlace;
};

// "日本" is two characters in four bytes, drawn four cells wide; the tab and the '>' are one byte each.
TEST(CheckRules, ColumnsCountCharactersBytesOrDisplayCells)
{
    const std::string bytes = CP932_BLACK_CIRCLE "G\r\n" CP932_BLACK_SQUARE "T\r\n\x93\xfa\x96\x7b\t>\xff\r\n";
    const ColumnRow rows[]
        = {{ColumnUnit::Char, "t:3:5:"}, {ColumnUnit::Byte, "t:3:7:"}, {ColumnUnit::Display, "t:3:7:"}};
    for (const ColumnRow& row : rows) {
        SCOPED_TRACE(row.expectedPlace);
        // Only the place matters here, so the words are left out; the finding must still be the
        // first in the report.
        EXPECT_TRUE(checkText("t", bytes, row.unit).starts_with(row.expectedPlace));
    }
}

// An editor ends a line at a lone CR, CR LF and a lone LF alike, so findings are placed by those lines.
TEST(CheckRules, LinesAreCountedAsAnEditorCountsThem)
{
    const std::string bytes = CP932_BLACK_CIRCLE "G\r" CP932_BLACK_SQUARE "T\r\nx\ny\r\xff\r\n";
    EXPECT_EQ(checkText("t", bytes),
        "t:3:2: warning: lone LF: the viewer does not end the line here, so this line and the next show as one; "
        "\"pallaview-author fix\" makes it CR LF [stray-lf]\n"
        "t:5:1: error: byte FF is not code page 932: the viewer shows U+FFFD [invalid-byte]\n");
}

// Checks the fields another program would read. Lines and columns count from 1, while byte offsets
// count from 0.
TEST(CheckRules, JsonCarriesPlacesOffsetsAndRelatedPlaces)
{
    const RunResult result
        = runAuthor({"check", "--format=json", std::string(PALLAVIEW_TEST_DATA_DIR) + "/author/duplicate-heading.txt"});
    // An error among the findings makes the exit status 1. The message shows standard error,
    // because a run that failed for another reason would leave nothing useful to parse below.
    ASSERT_EQ(result.status, 1) << result.err;
    const nlohmann::json report = nlohmann::json::parse(result.out);
    const nlohmann::json& first = report["files"][0]["diagnostics"][0];
    EXPECT_EQ(first["rule"], "duplicate-heading");
    EXPECT_EQ(first["severity"], "error");
    EXPECT_EQ(first["line"], 7);
    EXPECT_EQ(first["column"], 1);
    EXPECT_EQ(first["byteOffset"], 54);
    // The related place is the earlier heading that wins when either is selected, with an offset
    // of its own, so a tool can jump to it without counting lines.
    EXPECT_EQ(first["related"][0]["line"], 3);
    EXPECT_EQ(first["related"][0]["byteOffset"], 17);
    EXPECT_EQ(first["related"][0]["message"], "the first heading with this text");
}

// Reads the first line, which carries a finding, and the last, which carries the totals; the lines
// between are not looked at.
TEST(CheckRules, GithubFormatWritesWorkflowCommandsAndASummary)
{
    const std::string file = std::string(PALLAVIEW_TEST_DATA_DIR) + "/author/markers.txt";
    const RunResult result = runAuthor({"check", "--format=github", file});
    // Warnings and notes alone leave the status at 0 when no --fail-level is given; the summary
    // below shows that this file has two of each.
    EXPECT_EQ(result.status, 0);
    std::istringstream lines(result.out);
    std::string line;
    std::getline(lines, line);
    // A note becomes the command "notice", and the rule appears twice: as the title and again in
    // brackets at the end of the message.
    EXPECT_EQ(line,
        "::notice file=" + file
            + ",line=3,col=2,title=indented-heading::the heading marker ● stands "
              "behind blanks: this line is text, not a heading [indented-heading]");
    std::string last;
    // Runs on to the end so that last holds the final line, however many findings come before it.
    // The line end that closes the output does not produce an extra empty line.
    while (std::getline(lines, line))
        last = line;
    EXPECT_EQ(last, "pallaview-author: 0 errors, 2 warnings, 2 notes in 1 file");
}

// Results refer to their rule by number as well as by name, and the two must agree.
TEST(CheckRules, SarifListsEveryRuleAndPointsResultsAtThem)
{
    const RunResult result
        = runAuthor({"check", "--format=sarif", std::string(PALLAVIEW_TEST_DATA_DIR) + "/author/several.txt"});
    const nlohmann::json log = nlohmann::json::parse(result.out);
    const nlohmann::json& run = log["runs"][0];
    // The log lists the whole rule table, not just the rules this file breaks, so its length is
    // that of rules().
    ASSERT_EQ(run["tool"]["driver"]["rules"].size(), authoring::rules().size());
    // ruleIndex is a position in the list above. Leaving a rule out of that list, or sorting it
    // differently from the numbering, would make results point at the wrong description.
    for (const nlohmann::json& entry : run["results"])
        EXPECT_EQ(run["tool"]["driver"]["rules"][entry["ruleIndex"].get<size_t>()]["id"], entry["ruleId"]);
    EXPECT_EQ(run["results"][2]["relatedLocations"][0]["physicalLocation"]["region"]["startLine"], 2);
}

// The path comes already split into root name and the rest, so the Windows forms can be tried on a
// system whose own path type would not recognise a drive or a share.
struct FileUriRow {
    const char* name;
    const char* rootName;
    const char* rootedPath;
    const char* uri;
};

TEST(CheckRules, AbsolutePathsBecomeFileUris)
{
    const FileUriRow rows[] = {
        {"POSIX", "", "/home/a/help.txt", "file:///home/a/help.txt"},
        {"Windows drive", "C:", "/Docs/help.txt", "file:///C:/Docs/help.txt"},
        {"Windows share", "//server", "/share/help.txt", "file://server/share/help.txt"},
        {"blank and Japanese escaped", "", "/a b/日.txt", "file:///a%20b/%E6%97%A5.txt"},
        {"reserved characters escaped", "D:", "/#1?%.txt", "file:///D:/%231%3F%25.txt"},
    };
    for (const FileUriRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(authoring::fileUri(row.rootName, row.rootedPath), row.uri);
    }
}

// A relative name stays relative to the run's folder, which the log names; an absolute one is a file URI.
TEST(CheckRules, SarifKeepsRelativeNamesRelativeAndGivesAbsoluteOnesAsFileUris)
{
    // The same file is named twice, once in each way, so any difference between the two results
    // comes from the name alone.
    const std::filesystem::path absolute = std::filesystem::path(PALLAVIEW_TEST_DATA_DIR) / "author/no-title.txt";
    // The generic form has forward slashes on every system, as a URI needs them.
    const std::string relative = std::filesystem::relative(absolute).generic_string();
    const RunResult result = runAuthor({"check", "--format=sarif", relative, absolute.string()});
    const nlohmann::json run = nlohmann::json::parse(result.out)["runs"][0];
    // The file gives one finding per name, in the order of the arguments: result 0 belongs to the
    // relative name and result 1 to the absolute one.
    ASSERT_EQ(run["results"].size(), 2u);
    const nlohmann::json& first = run["results"][0]["locations"][0]["physicalLocation"]["artifactLocation"];
    EXPECT_EQ(first["uri"], relative);
    EXPECT_EQ(first["uriBaseId"], "%SRCROOT%");
    // Appending an empty path gives the folder a closing slash. Without it, resolving a relative
    // URI against this base would replace the folder's own name instead of going into it.
    EXPECT_EQ(run["originalUriBaseIds"]["%SRCROOT%"]["uri"],
        authoring::fileUri("", (std::filesystem::current_path() / "").generic_string()));
    const nlohmann::json& second = run["results"][1]["locations"][0]["physicalLocation"]["artifactLocation"];
    // The absolute name may hold steps such as "..", and the URI is expected to be free of them.
    EXPECT_EQ(second["uri"], authoring::fileUri("", absolute.lexically_normal().generic_string()));
    // A base would make no sense beside a URI that is already complete.
    EXPECT_FALSE(second.contains("uriBaseId"));
}

// The README's rule table is the one that `rules --format=markdown` prints from the table in the code.
TEST(CheckRules, ReadmeTableIsTheRuleTable)
{
    const std::string readme = readBytes(std::filesystem::path(PALLAVIEW_SOURCE_DIR) / "README.md");
    // runAuthor pins the language to English here, so the table does not depend on the locale of
    // the machine. Any change to a rule's row has to be carried over to the README, between the
    // two markers.
    const RunResult table = runAuthor({"rules", "--format=markdown"});
    ASSERT_EQ(table.status, 0);
    EXPECT_NE(readme.find("<!-- rules: begin -->\n" + table.out + "<!-- rules: end -->"), std::string::npos)
        << "replace the table in README.md by the output of `pallaview-author rules --format=markdown`";
}

// The place expected for the one finding that comes besides lf-line-end.
struct LfPlaceRow {
    const char* name;
    std::string bytes; // LF line ends only
    const char* rule;
    int line;
    int column;
    size_t byteOffset; // in the file as it is, not as fix would leave it
};

// What check finds in the file as fix would leave it is placed in the file as it is.
TEST(CheckRules, FindingsOfAnLfFileArePlacedInTheFileAsItIs)
{
    // The marker is two bytes, so "●G" with its LF is 4 bytes and the topic after it starts at
    // offset 4; with CR LF it would be 5. In the second row the lines before the directive take 4
    // + 2 + 4 + 2 = 12 bytes, where the fixed file would give 16. In the third, 4 + 4 bytes and
    // two blanks put the marker at offset 10 and column 3.
    const LfPlaceRow rows[] = {
        {"an empty topic on the last line, without a line end", CP932_BLACK_CIRCLE "G\n" CP932_BLACK_SQUARE "A",
            "empty-topic", 2, 1, 4},
        {"a directive after several lines",
            CP932_BLACK_CIRCLE "G\nx\n" CP932_BLACK_SQUARE "A\ny\n" CP932_DIAMOND "1-0\n", "bad-directive-value", 5, 1,
            12},
        {"an indented marker", CP932_BLACK_CIRCLE "G\n" CP932_BLACK_SQUARE "A\n  " CP932_BLACK_SQUARE "B\n",
            "indented-heading", 3, 3, 10},
    };
    for (const LfPlaceRow& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeBytes(dir.helpFile(), row.bytes);
        const RunResult result = runAuthor({"check", "--format=json", "--fail-level=note", dir.helpFile().string()});
        const nlohmann::json report = nlohmann::json::parse(result.out);
        const nlohmann::json& diagnostics = report["files"][0]["diagnostics"];
        // The count must be exact before the entries are read by index. It also shows that the
        // other rules stay quiet: in the third row the indented line counts as text, so topic A is
        // not empty.
        ASSERT_EQ(diagnostics.size(), 2u) << result.out;
        // The line ends are reported first, at the start of the file, and the finding that depends
        // on their being fixed comes after.
        EXPECT_EQ(diagnostics[0]["rule"], "lf-line-end");
        EXPECT_EQ(diagnostics[1]["rule"], row.rule);
        EXPECT_EQ(diagnostics[1]["line"], row.line);
        EXPECT_EQ(diagnostics[1]["column"], row.column);
        EXPECT_EQ(diagnostics[1]["byteOffset"], row.byteOffset);
        // The opening words tell the author that this finding describes the file after fix has
        // run, although its place is given in the file as it stands now.
        EXPECT_TRUE(diagnostics[1]["message"].get<std::string>().starts_with("(once fix has ended the lines"));
    }
}

} // namespace
