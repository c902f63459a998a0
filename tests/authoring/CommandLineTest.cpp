#include "AuthorTestSupport.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <sys/wait.h>
#include <vector>

namespace {

std::string data(const std::string& name)
{
    return std::string(PALLAVIEW_TEST_DATA_DIR) + "/" + name;
}

struct ExitRow {
    const char* name;
    std::vector<std::string> args;
    int status;
};

TEST(CommandLine, ExitStatusSaysCleanFindingsOrCouldNotRun)
{
    const ExitRow rows[] = {
        {"clean file", {"check", data("author/clean.txt")}, 0},
        {"warnings pass the default fail level", {"check", data("author/markers.txt")}, 0},
        {"warnings fail at level warning", {"check", "--fail-level=warning", data("author/markers.txt")}, 1},
        {"notes fail at level note", {"check", "--fail-level", "note", data("author/clean.txt")}, 1},
        {"an error", {"check", data("author/lf-only.txt")}, 1},
        {"many files, one with an error", {"check", data("author/clean.txt"), data("author/several.txt")}, 1},
        {"no such file", {"check", data("author/clean.txt"), data("author/missing.txt")}, 2},
        {"a folder", {"check", data("author")}, 2},
        {"an unknown option", {"check", "--colour", data("author/clean.txt")}, 2},
        {"an unknown format", {"check", "--format=xml", data("author/clean.txt")}, 2},
        {"no sub-command", {}, 2},
        {"convert without a direction", {"convert", data("author/clean.txt"), "-o", "-"}, 2},
        {"convert both ways at once", {"convert", "--from=utf-8", "--to=utf-8", data("author/clean.txt"), "-o", "-"},
            2},
        {"outline", {"outline", data("author/clean.txt")}, 0},
        {"version", {"--version"}, 0},
        {"help", {"check", "--help"}, 0},
    };
    for (const ExitRow& row : rows) {
        SCOPED_TRACE(row.name);
        const RunResult result = runAuthor(row.args);
        EXPECT_EQ(result.status, row.status) << result.err;
        if (row.status == 2) {
            EXPECT_TRUE(result.err.starts_with("pallaview-author: ")) << result.err;
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        }
    }
}

TEST(CommandLine, AFileThatCannotBeReadIsNamedAndTheOthersAreStillChecked)
{
    const RunResult result = runAuthor({"check", data("author/missing.txt"), data("author/no-title.txt")});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "pallaview-author: " + data("author/missing.txt") + ": no such file\n");
    EXPECT_NE(result.out.find("[no-title]"), std::string::npos);
}

// The files that the table of cases below runs on, written as bytes.
class CommandLineCases : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeBytes(path("utf8.txt"), "●ガイド\n■価格\n¥100\n");
        writeBytes(path("c1.txt"), "●G\n■T\nx\xc2\x9by\n"); // U+009B, the one-character CSI
        writeBytes(path("controls.txt"),
            CP932_BLACK_CIRCLE "Guide\x0e\r\nIntro.\r\n" CP932_BLACK_SQUARE "Red\x1b[31m\r\n" CP932_BLACK_SQUARE
                               "Bell\x07 and DEL\x7f\r\ntext\r\n");
    }

    std::string path(const char* name) const { return (m_dir.path() / name).string(); }

    TempDir m_dir;
};

// One command line: what it exits with and a fragment of what it says (on standard output or
// error), and what must not show anywhere.
struct CaseRow {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string said;
    std::string neverSaid = {};
    std::string input = {};
};

TEST_F(CommandLineCases, EachCaseExitsAndSaysWhatItShould)
{
    const std::string clean = data("author/clean.txt");
    const std::string unwritable = path("no-such-folder") + "/out.txt";
    const std::string dangling = path("dangling.txt");
    std::filesystem::create_symlink(path("nowhere.txt"), dangling);
    const CaseRow rows[] = {
        {"an unknown sub-command is named", {"bogus"}, 2, "unknown sub-command \"bogus\""},
        {"an unknown option is named", {"--bogus"}, 2, "unknown option \"--bogus\""},
        {"no sub-command lists them", {}, 2, "no sub-command; give one of check, fix, convert, outline or rules"},
        {"an unknown option of a sub-command is named", {"check", "--colour", clean}, 2, "--colour"},
        {"check - reads standard input", {"check", "-"}, 1, "-:1:1: error: the file is UTF-8", {},
            readBytes(path("utf8.txt"))},
        {"outline - reads standard input", {"outline", "-"}, 0, "title: ●Guide (line 2)", {}, fixture("author/clean.txt")},
        {"an output that cannot be created says why", {"convert", "--to=utf-8", clean, "-o", unwritable}, 2,
            unwritable + ": cannot be created: " + std::generic_category().message(ENOENT)},
        {"an output onto a dangling symbolic link says so", {"convert", "--to=utf-8", clean, "-o", dangling}, 2,
            dangling + ": is a dangling symbolic link; not written"},
        {"-o /dev/stdout writes to standard output", {"convert", "--to=utf-8", clean, "-o", "/dev/stdout"}, 0,
            "●Guide\nIntro.\n"},
        {"the advice of utf8-file names the file", {"check", path("utf8.txt")}, 1,
            "convert --from utf-8 --in-place " + path("utf8.txt") + "\""},
        {"a stopped conversion says that nothing was written",
            {"convert", "--from=utf-8", path("utf8.txt"), "-o", path("out.txt")}, 1,
            path("utf8.txt") + ": not converted, nothing was written"},
        {"outline of a UTF-8 file says so and how to convert it", {"outline", path("utf8.txt")}, 1,
            "the file is UTF-8, not code page 932", "title:"},
        {"outline of a UTF-8 file gives the command", {"outline", path("utf8.txt")}, 1,
            "convert --from utf-8 --in-place " + path("utf8.txt")},
        {"convert --help names no fail level", {"convert", "--help"}, 0, "Exit status: 0 written", "fail"},
        {"outline --help names no fail level", {"outline", "--help"}, 0, "Exit status: 0 listed", "fail"},
        {"check quotes an escape sequence escaped", {"check", "--fail-level=note", path("controls.txt")}, 1,
            "the topic \"■Red\\x1B[31m\" has no text", "\x1b"},
        {"outline shows SO escaped in the title", {"outline", path("controls.txt")}, 0, "title: ●Guide\\x0E", "\x0e"},
        {"outline shows BEL and DEL escaped in a topic", {"outline", path("controls.txt")}, 0,
            "■Bell\\x07 and DEL\\x7F", "\x07"},
        {"GitHub commands carry no raw escape", {"check", "--format=github", path("controls.txt")}, 0, "■Red\\x1B[31m",
            "\x1b"},
        {"JSON escapes the escape as JSON does", {"check", "--format=json", path("controls.txt")}, 0,
            "■Red\\u001b[31m", "\x1b"},
        {"SARIF escapes the escape as JSON does", {"check", "--format=sarif", path("controls.txt")}, 0,
            "■Red\\u001b[31m", "\x1b"},
        {"convert shows a C1 control escaped", {"convert", "--from=utf-8", path("c1.txt"), "-o", path("out.txt")}, 1,
            "the character \\u009B (U+009B)", "\xc2\x9b"},
    };
    for (const CaseRow& row : rows) {
        SCOPED_TRACE(row.name);
        const RunResult result = runAuthor(row.args, row.input);
        EXPECT_EQ(result.status, row.status) << result.err;
        const std::string said = result.out + result.err;
        EXPECT_NE(said.find(row.said), std::string::npos) << said;
        if (!row.neverSaid.empty()) {
            EXPECT_EQ(said.find(row.neverSaid), std::string::npos) << said;
        }
    }
}

// Every sub-command's report goes to standard output; when it cannot be written the run failed.
TEST_F(CommandLineCases, AFullStandardOutputIsCouldNotRun)
{
    const std::string clean = data("author/clean.txt");
    const std::vector<std::string> rows[] = {
        {"check", clean},
        {"check", "--format=sarif", clean},
        {"fix", "--dry-run", clean},
        {"convert", "--to=utf-8", clean, "-o", "-"},
        {"outline", clean},
        {"rules"},
        {"--help"},
        {"--version"},
    };
    for (const std::vector<std::string>& args : rows) {
        SCOPED_TRACE(args.front() + " " + args.back());
        const RunResult result = runAuthor(args, {}, true);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, "pallaview-author: standard output cannot be written; the output is incomplete\n");
    }
}

// The real program on the real device, so that the console stream's own buffering is covered too.
TEST_F(CommandLineCases, TheProgramOnDevFullExitsTwoForEverySubCommand)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "this system has no /dev/full";
    const std::string program = PALLAVIEW_AUTHOR_PROGRAM;
    const std::string clean = data("author/clean.txt");
    const std::string fixable = path("fixable.txt");
    writeBytes(fixable, CP932_BLACK_CIRCLE "G\n" CP932_BLACK_SQUARE "T\ntext\n");
    const std::string rows[] = {
        "check " + clean + " >/dev/full",
        "check --format=json " + clean + " >/dev/full",
        "fix " + fixable + " >/dev/full",
        "convert --to=utf-8 " + clean + " -o - >/dev/full",
        "convert --to=utf-8 " + clean + " -o /dev/full",
        "outline " + clean + " >/dev/full",
        "rules >/dev/full",
    };
    for (const std::string& row : rows) {
        SCOPED_TRACE(row);
        const std::string errors = path("errors.txt");
        const int status = std::system((program + " " + row + " 2>" + errors).c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        const std::string said = readBytes(errors);
        EXPECT_TRUE(said.starts_with("pallaview-author: ")) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

TEST(CommandLine, HelpListsTheRules)
{
    const RunResult result = runAuthor({"check", "--help"});
    for (const authoring::Rule& rule : authoring::rules())
        EXPECT_NE(result.out.find("  " + std::string(rule.id) + " "), std::string::npos) << rule.id;
}

} // namespace
