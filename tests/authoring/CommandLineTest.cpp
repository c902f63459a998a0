#include "AuthorTestSupport.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>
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

TEST(CommandLine, HelpListsTheRules)
{
    const RunResult result = runAuthor({"check", "--help"});
    for (const authoring::Rule& rule : authoring::rules())
        EXPECT_NE(result.out.find("  " + std::string(rule.id) + " "), std::string::npos) << rule.id;
}

} // namespace
