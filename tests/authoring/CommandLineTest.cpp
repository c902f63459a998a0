/*
 * Runs the pallaview-author command line on tables of arguments and compares its exit status and
 * its messages, in English and Japanese, with the expected ones. One test starts the built program
 * through the shell with its output on /dev/full; the others call runAuthor, which hands back
 * status, out and err together. The status has three values throughout: 0 for a run that
 * succeeded, 1 for findings or a refused conversion, 2 for a run that could not be done. Tests
 * that need special bytes use a fixture that writes its own files first; the rest read the shared
 * test data.
 */
#include "AuthorTestSupport.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <vector>

namespace {

// Joins the name to the data folder without looking whether it exists. The tests lean on that:
// "author/missing.txt" gives a path with no file behind it, and plain "author" gives the folder
// itself.
std::string data(const std::string& name)
{
    return std::string(PALLAVIEW_TEST_DATA_DIR) + "/" + name;
}

// Holds one command line and its exit status. The wording of messages is left to CaseRow further
// down, so a row here stays valid when a text is reworded.
struct ExitRow {
    const char* name;
    std::vector<std::string> args;
    // 0 when nothing reached the fail level, 1 when something did, 2 when the command line or a
    // file could not be used.
    int status;
};

// The rows pair up to show where a limit lies: markers.txt gives 0 at the default fail level and 1
// at --fail-level=warning, so its findings are warnings and the default lets them pass.
TEST(CommandLine, ExitStatusSaysCleanFindingsOrCouldNotRun)
{
    // clean.txt is not free of notes: it exits with 0 by default but with 1 at level note, so a
    // note taken out of that file would break the fourth row. Both spellings of an option occur on
    // purpose of coverage, "--fail-level=warning" as one argument and "--fail-level", "note" as
    // two. With several files the worst result decides: a clean file beside a missing one still
    // gives 2.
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
        // A run that could not be done must explain itself in exactly one line under the program's
        // name. Counting newlines also catches a usage text or a second message printed after the
        // first.
        if (row.status == 2) {
            EXPECT_TRUE(result.err.starts_with("pallaview-author: ")) << result.err;
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        }
    }
}

// The missing file comes first in the arguments. A run that gave up at the first failure would
// never reach no-title.txt, and the last check would fail.
TEST(CommandLine, AFileThatCannotBeReadIsNamedAndTheOthersAreStillChecked)
{
    const RunResult result = runAuthor({"check", data("author/missing.txt"), data("author/no-title.txt")});
    EXPECT_EQ(result.status, 2);
    // The whole of standard error is compared, so the finding for the second file must not appear
    // here; it is looked for on standard output.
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
        // The topic with the escape sequence is followed directly by another ■ line, so it has no
        // text; that is the single warning the GitHub summary case counts. The marker macros stand
        // as literals of their own because escapes are read before neighbouring literals are
        // joined, which keeps a letter such as the B of "Bell" out of a hex escape before it.
        writeBytes(path("controls.txt"),
            CP932_BLACK_CIRCLE "Guide\x0e\r\nIntro.\r\n" CP932_BLACK_SQUARE "Red\x1b[31m\r\n" CP932_BLACK_SQUARE
                               "Bell\x07 and DEL\x7f\r\ntext\r\n");
        // A first draft as an author saves it: LF line ends, and ten things more to mend.
        writeBytes(path("draft.txt"),
            CP932_BLACK_CIRCLE "\x83\x4b\x83\x43\x83\x68\n" // ●ガイド
                CP932_BLACK_SQUARE "A\ntext\n" CP932_BLACK_SQUARE "A\ntext\n" //
                CP932_DIAMOND "1-12pt\n" CP932_DIAMOND "\x82\x50-14\n" // ◇1-12pt, ◇１-14
                               "\x81\xfcx\n" // ◯x
                CP932_BLACK_SQUARE
                + std::string(80, 'x')
                + "\ntext\n" //
                CP932_BLACK_SQUARE " one\n" CP932_BLACK_SQUARE " two\ntext\n");
        // Valid code page 932 with CR LF throughout, so the encoding is the one thing convert
        // --from=utf-8 can object to. The byte 83 that its case forbids in the output is the first
        // byte of ガ here.
        writeBytes(
            path("cp932.txt"), CP932_BLACK_CIRCLE "\x83\x4b\x83\x43\x83\x68\r\n" CP932_BLACK_SQUARE "A\r\ntext\r\n");
        // The byte E9 followed by a space is valid neither in UTF-8, where E9 needs continuation
        // bytes, nor in code page 932, where it opens a two-byte character. One file therefore
        // serves both the convert and the check case.
        std::string latin1 = "G\n";
        for (int word = 0; word < 20; ++word)
            latin1 += "caf\xe9 au lait\n";
        writeBytes(path("latin1.txt"), latin1 + "\xff\n");
        writeBytes(path("blank-topic.txt"),
            CP932_BLACK_CIRCLE "G\r\n" CP932_BLACK_SQUARE "Blank\r\n   \r\n" CP932_BLACK_SQUARE "T\r\ntext\r\n");
        // The folder has to exist before the file is written into it. It keeps this help.txt away
        // from utf8.txt, whose advice names a help.txt in its own folder as the output.
        std::filesystem::create_directory(m_dir.path() / "book");
        writeBytes(path("book/help.txt"), "●ガイド\n■価格\n100\n");
    }

    // Gives a full path in the temporary folder as a string, ready to be an argument. The file
    // need not exist: out.txt and nowhere.txt are named this way too.
    std::string path(const char* name) const { return (m_dir.path() / name).string(); }

    // GoogleTest builds a new fixture object for each test, so this member is ready before SetUp
    // writes into it and no test shares it with another.
    TempDir m_dir;
};

// One command line, run once with each language as the user's: what it exits with (the same in
// both), a fragment of what it says in each (on standard output or error), and what must not
// show anywhere.
struct CaseRow {
    const char* name;
    std::vector<std::string> args;
    int status;
    // The order must match the index worked out in the loop, 0 for English and 1 for Japanese.
    // Each entry is a fragment to be found, not the whole output.
    std::array<std::string, 2> said; // English, Japanese
    // An empty entry means that nothing is forbidden. A row that gives input but forbids nothing
    // still has to write {} here, since the fields are filled in order.
    std::array<std::string, 2> neverSaid = {};
    // Text handed to the program as standard input, for the rows whose file is "-".
    std::string input = {};
};

// A row checks one fragment per language, so a file with many findings, such as draft.txt, has a
// row for each of them.
TEST_F(CommandLineCases, EachCaseExitsAndSaysWhatItShouldInBothLanguages)
{
    const std::string clean = data("author/clean.txt");
    // The folder is never created, so opening the file for output has to fail with ENOENT.
    const std::string unwritable = path("no-such-folder") + "/out.txt";
    // The system's own wording is asked for instead of being written out, because it differs
    // between platforms and C libraries.
    const std::string noFolder = std::generic_category().message(ENOENT);
    const std::string advice = "pallaview-author convert --from utf-8 " + path("utf8.txt") + " -o " + path("help.txt");
    // Here the draft already bears the name help.txt, so it is renamed first and the conversion
    // then writes a new file under the old name; input and output are never the same file.
    const std::string aside = "mv " + path("book/help.txt") + " " + path("book/help-utf8.txt")
        + " && pallaview-author convert --from utf-8 " + path("book/help-utf8.txt") + " -o " + path("book/help.txt");
    const std::string dangling = path("dangling.txt");
    // Made once, before the runs, as a second create_symlink on the same name would throw. The
    // target must stay missing: if the English run wrote through the link, the Japanese run would
    // no longer find it dangling.
    std::filesystem::create_symlink(path("nowhere.txt"), dangling);
    // A row with the same text twice expects output that does not depend on the user's language,
    // either because --lang overrides it or because the fragment is a path, a command or file
    // content. The table is built inside the test since it needs the paths and bytes that SetUp
    // has prepared.
    const CaseRow rows[] = {
        {"an unknown sub-command is named", {"bogus"}, 2,
            {"unknown sub-command \"bogus\"", "「bogus」というサブコマンドはありません"}},
        {"an unknown option is named", {"--bogus"}, 2,
            {"unknown option \"--bogus\"", "「--bogus」というオプションはありません"}},
        {"no sub-command lists them", {}, 2,
            {"no sub-command; give one of check, fix, convert, outline or rules",
                "サブコマンドがありません。check、fix、convert、outline、rules のどれか"}},
        {"an unknown option of a sub-command is named", {"check", "--colour", clean}, 2,
            {"--colour: not expected here", "--colour はここでは使えません"}},
        {"a value not in the list is named", {"check", "--format=xml", clean}, 2,
            {"--format: xml not in {text,json,sarif,github}", "--format の値が正しくありません（xml not in"}},
        {"a missing file is asked for", {"check"}, 2, {"FILE is required", "FILE を指定してください"}},
        {"two directions at once are refused", {"convert", "--from=utf-8", "--to=utf-8", clean, "-o", "-"}, 2,
            {"--from excludes --to", "--from と --to は同時に使えません"}},
        {"--lang ja speaks Japanese whatever the user's language", {"--lang", "ja", "bogus"}, 2,
            {"「bogus」というサブコマンドはありません", "「bogus」というサブコマンドはありません"}},
        {"--lang=en after the sub-command speaks English", {"check", "--lang=en", clean, "--fail-level=note"}, 1,
            {"note: ◇4- holds the window's left edge", "note: ◇4- holds the window's left edge"}},
        {"--lang names only the languages there are", {"--lang", "fr", "check", clean}, 2, {"--lang", "--lang"}},
        {"check - reads standard input", {"check", "-"}, 1,
            {"-:1:1: error: the file is UTF-8",
                "-:1:1: エラー: このファイルはシフトJIS（コードページ932）ではなく UTF-8 です"},
            {}, readBytes(path("utf8.txt"))},
        {"outline - reads standard input", {"outline", "-"}, 0, {"title: ●Guide (line 2)", "表題: ●Guide（2行目）"}, {},
            fixture("author/clean.txt")},
        {"an output that cannot be created says why", {"convert", "--to=utf-8", clean, "-o", unwritable}, 2,
            {unwritable + ": cannot be created: " + noFolder, unwritable + ": 作れません: " + noFolder}},
        {"an output onto a dangling symbolic link says so", {"convert", "--to=utf-8", clean, "-o", dangling}, 2,
            {dangling + ": is a dangling symbolic link; not written",
                dangling + ": 行き先のないシンボリックリンクなので、書き込んでいません"}},
        {"-o /dev/stdout writes to standard output", {"convert", "--to=utf-8", clean, "-o", "/dev/stdout"}, 0,
            {"●Guide\nIntro.\n", "●Guide\nIntro.\n"}},
        {"the advice of utf8-file keeps the draft and writes help.txt beside it", {"check", path("utf8.txt")}, 1,
            {"convert it with \"" + advice + "\"", "「" + advice + "」で変換してください"},
            {"--in-place", "--in-place"}},
        {"the advice for a help.txt in UTF-8 moves the draft aside first", {"check", path("book/help.txt")}, 1,
            {aside, aside}, {"--in-place", "--in-place"}},
        {"a stopped conversion says that nothing was written",
            {"convert", "--from=utf-8", path("utf8.txt"), "-o", path("out.txt")}, 1,
            {path("utf8.txt") + ": not converted, nothing was written", path("utf8.txt") + ": 変換していません"}},
        {"outline of a UTF-8 file says so and how to convert it", {"outline", path("utf8.txt")}, 1,
            {"the file is UTF-8, not code page 932", "ではなく UTF-8 です"}, {"title:", "表題:"}},
        {"outline of a UTF-8 file gives the command", {"outline", path("utf8.txt")}, 1, {advice, advice}},
        {"convert --help names no fail level", {"convert", "--help"}, 0,
            {"Exit status: 0 written", "終了コード: 0 書き込んだ"}, {"fail", "fail"}},
        {"outline --help names no fail level", {"outline", "--help"}, 0,
            {"Exit status: 0 listed", "終了コード: 0 一覧を表示した"}, {"fail", "fail"}},
        {"check --help lists the rules in the user's words", {"check", "--help"}, 0,
            {"  empty-topic          warning a topic without a text line",
                "  empty-topic          警告    本文の行がないトピック"}},
        {"check quotes an escape sequence escaped", {"check", "--fail-level=note", path("controls.txt")}, 1,
            {"the topic \"■Red\\x1B[31m\" has no text", "トピック「■Red\\x1B[31m」に本文がありません"},
            {"\x1b", "\x1b"}},
        {"outline shows SO escaped in the title", {"outline", path("controls.txt")}, 0,
            {"title: ●Guide\\x0E", "表題: ●Guide\\x0E"}, {"\x0e", "\x0e"}},
        {"outline shows BEL and DEL escaped in a topic", {"outline", path("controls.txt")}, 0,
            {"■Bell\\x07 and DEL\\x7F", "■Bell\\x07 and DEL\\x7F"}, {"\x07", "\x07"}},
        {"GitHub commands carry no raw escape", {"check", "--format=github", path("controls.txt")}, 0,
            {"■Red\\x1B[31m", "■Red\\x1B[31m"}, {"\x1b", "\x1b"}},
        {"GitHub's summary is in the user's words", {"check", "--format=github", path("controls.txt")}, 0,
            {"pallaview-author: 0 errors, 1 warning, 0 notes in 1 file",
                "pallaview-author: 1 ファイルにエラー 0 件、警告 1 件、備考 0 件"}},
        {"JSON escapes the escape as JSON does", {"check", "--format=json", path("controls.txt")}, 0,
            {"■Red\\u001b[31m", "■Red\\u001b[31m"}, {"\x1b", "\x1b"}},
        {"SARIF escapes the escape as JSON does", {"check", "--format=sarif", path("controls.txt")}, 0,
            {"■Red\\u001b[31m", "■Red\\u001b[31m"}, {"\x1b", "\x1b"}},
        {"convert shows a C1 control escaped", {"convert", "--from=utf-8", path("c1.txt"), "-o", path("out.txt")}, 1,
            {"the character \\u009B (U+009B)", "文字 \\u009B (U+009B) は"}, {"\xc2\x9b", "\xc2\x9b"}},
        // A draft with LF line ends: every finding, every time, those found as fix would leave it marked.
        {"LF line ends are reported", {"check", path("draft.txt")}, 1,
            {":1:1: error: the file ends its lines with LF alone", ":1:1: エラー: 行末が LF だけで"}},
        {"a duplicate heading shows before fix", {"check", path("draft.txt")}, 1,
            {":4:1: error: (once fix has ended the lines with CR LF) the topic \"■A\" has the same heading",
                ":4:1: エラー: （fix で行末を CR LF にした後）トピック「■A」の見出しは前のトピックと同じです"}},
        {"◇1-12pt is answered with ◇1-12", {"check", path("draft.txt")}, 1,
            {"value \"12pt\" is not a number from 1 to 200: the text size stays as it was; write \"◇1-12\"",
                "の値「12pt」は 1 から 200 "
                "までの数ではありません。文字の大きさは変わりません。「◇1-12」と書いてください"}},
        {"a full-width digit shows before fix", {"check", path("draft.txt")}, 1,
            {":7:1: warning: (once fix has ended the lines with CR LF) \"◇１-\" is no directive",
                ":7:1: 警告: （fix で行末を CR LF にした後）「◇１-」は表示の設定になりません"}},
        {"a look-alike marker shows before fix", {"check", path("draft.txt")}, 1,
            {":8:1: warning: (once fix has ended the lines with CR LF) ◯ (U+25EF)",
                ":8:1: 警告: （fix で行末を CR LF にした後）◯（U+25EF）"}},
        {"a heading of 82 cells shows before fix", {"check", path("draft.txt")}, 1,
            {":9:1: warning: (once fix has ended the lines with CR LF) the heading \"■xxx",
                ":9:1: 警告: （fix で行末を CR LF にした後）見出し「■xxx"}},
        {"a ■ used as a bullet is named as one", {"check", path("draft.txt")}, 1,
            {":11:1: warning: (once fix has ended the lines with CR LF) the topic \"■ one\" has no text: this line "
             "starts a new topic; for a bullet, begin the line with \"・\"",
                ":11:1: 警告: （fix で行末を CR LF にした後）トピック「■ "
                "one」に本文がありません。この行は新しいトピック"
                "になります。箇条書きには「・」を使ってください"}},
        {"outline of an LF draft says why it shows the repaired file", {"outline", path("draft.txt")}, 0,
            {"the file ends its lines with LF alone, so the viewer reads it as one single line",
                "行末が LF だけなので、ビューアーはファイル全体を1行として読みます"},
            {"title: none", "表題: なし"}},
        {"outline of an LF draft lists its topics", {"outline", path("draft.txt")}, 0,
            {"    2     4     2  no (line 2)    ■A\n", "    2     4     2  いいえ（2行目） ■A\n"}},
        {"outline's JSON of an LF draft says that it is the repaired file",
            {"outline", "--format=json", path("draft.txt")}, 0,
            {"\"afterLineEndFix\": true", "\"afterLineEndFix\": true"}, {"the file ends its lines", "行末が LF だけ"}},
        {"outline numbers from 1 and counts what check counts", {"outline", path("blank-topic.txt")}, 0,
            {"    1     2     0  yes            ■Blank\n    2     4     1  yes            ■T\n",
                "    1     2     0  はい           ■Blank\n    2     4     1  はい           ■T\n"}},
        // One answer for a file in the wrong encoding.
        {"convert --from utf-8 on code page 932 says so in one line",
            {"convert", "--from=utf-8", path("cp932.txt"), "-o", path("out.txt")}, 1,
            {"pallaview-author: " + path("cp932.txt") + ": already code page 932, not UTF-8: nothing to convert",
                "pallaview-author: " + path("cp932.txt")
                    + ": すでにシフトJIS（コードページ932）で、UTF-8 ではありません"},
            {"byte 83", "バイト 83"}},
        {"convert --to utf-8 on UTF-8 says so in one line",
            {"convert", "--to=utf-8", path("utf8.txt"), "-o", path("out.txt")}, 1,
            {"pallaview-author: " + path("utf8.txt") + ": already UTF-8, not code page 932: nothing to convert",
                "pallaview-author: " + path("utf8.txt") + ": すでに UTF-8 で、シフトJIS ではありません"},
            {"[utf8-file]", "[utf8-file]"}},
        {"a file evidently not UTF-8 is summed up after its first byte",
            {"convert", "--from=utf-8", path("latin1.txt"), "-o", path("out.txt")}, 1,
            {"latin1.txt:3:4: error: this byte and 20 more that are not part of valid UTF-8",
                "latin1.txt:3:4: エラー: このバイトのほかに、UTF-8 として正しくないバイトがあと 20 個あります"},
            {":4:4:", ":4:4:"}},
        {"a file evidently not code page 932 is summed up after its first byte", {"check", path("latin1.txt")}, 1,
            {"latin1.txt:3:4: error: this byte and 20 more that code page 932 cannot read",
                "latin1.txt:3:4: エラー: このバイトのほかに、シフトJIS として読めないバイトがあと 20 個あります"},
            {":4:4:", ":4:4:"}},
        // fix says one thing about what the file holds.
        {"fix on a UTF-8 file says only that it is left alone", {"fix", path("utf8.txt")}, 1,
            {": not changed: a file with a byte-order mark", ": 変更していません。"},
            {"would change", "CR LF にする必要があります"}},
    };
    for (const CaseRow& row : rows) {
        for (const authoring::Language language : {authoring::Language::English, authoring::Language::Japanese}) {
            // The comparison turns into 0 or 1, which picks the entry of said and neverSaid and
            // the suffix of the trace.
            const auto index = static_cast<std::size_t>(language == authoring::Language::Japanese);
            SCOPED_TRACE(std::string(row.name) + (index ? " (ja)" : " (en)"));
            // Clears what an earlier run may have left, so that the check for out.txt below speaks
            // of this run alone. Removing a file that is not there is no error.
            std::filesystem::remove(path("out.txt"));
            const RunResult result = runAuthor(row.args, row.input, false, language);
            EXPECT_EQ(result.status, row.status) << result.err;
            // The two streams are joined because a row does not say which one carries its text; a
            // forbidden fragment must be absent from both.
            const std::string said = result.out + result.err;
            EXPECT_NE(said.find(row.said[index]), std::string::npos) << said;
            // An empty string is found at position 0 of every text, so without this test each row
            // that forbids nothing would fail.
            if (!row.neverSaid[index].empty()) {
                EXPECT_EQ(said.find(row.neverSaid[index]), std::string::npos) << said;
            }
            // Only out.txt is looked at, which is the output name used by the convert rows that
            // must stop without writing.
            if (row.status != 0) {
                EXPECT_FALSE(std::filesystem::exists(path("out.txt")))
                    << "nothing is written when it did not run clean";
            }
        }
    }
}

// Every sub-command's report goes to standard output; when it cannot be written the run failed.
TEST_F(CommandLineCases, AFullStandardOutputIsCouldNotRun)
{
    const std::string clean = data("author/clean.txt");
    // Each row must be non-empty, as the trace below takes its first and last argument. A new
    // sub-command that prints a report belongs in this list.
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
        // The third argument, left false in the table of cases, makes standard output fail for
        // this run.
        const RunResult result = runAuthor(args, {}, true);
        EXPECT_EQ(result.status, 2);
        // Comparing the whole text shows that the failure is told once and that nothing else goes
        // to standard error, even from commands that would otherwise exit with 0.
        EXPECT_EQ(result.err, "pallaview-author: standard output cannot be written; the output is incomplete\n");
    }
}

// The real program on the real device, so that the console stream's own buffering is covered too.
TEST_F(CommandLineCases, TheProgramOnDevFullExitsTwoForEverySubCommand)
{
    // The device, found on Linux, accepts being opened but fails each write as if the disk were
    // full. GTEST_SKIP also returns, so nothing below runs without it.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "this system has no /dev/full";
    const std::string program = PALLAVIEW_AUTHOR_PROGRAM;
    const std::string clean = data("author/clean.txt");
    // The fix row runs without --dry-run, so it gets a file in the temporary folder instead of one
    // from the shared data. The LF line ends give fix something to do.
    const std::string fixable = path("fixable.txt");
    writeBytes(fixable, CP932_BLACK_CIRCLE "G\n" CP932_BLACK_SQUARE "T\ntext\n");
    // These are pieces of a shell command, and the shell does the redirecting; each path has to be
    // a single shell word. The row with "-o /dev/full" differs: there the program opens the device
    // itself as its output file.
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
        // --lang en fixes the language whatever the environment says. The redirection empties
        // errors.txt at each run, so every row reads only its own messages.
        const int status = std::system((program + " --lang en " + row + " 2>" + errors).c_str());
        // std::system returns a wait status, not the exit code; on Linux an exit with 2 comes back
        // as 512. WEXITSTATUS has a meaning only after a normal exit, hence the ASSERT that ends
        // the test otherwise.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        const std::string said = readBytes(errors);
        EXPECT_TRUE(said.starts_with("pallaview-author: ")) << said;
        // One newline means one message, even if the failure shows at more than one write or again
        // when the stream is flushed.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

// The expected ids come from authoring::rules(), so a rule added there is covered without a change
// here.
TEST(CommandLine, HelpListsTheRules)
{
    const RunResult result = runAuthor({"check", "--help"});
    // The spaces around the id make it match as a whole word in its column: an id that is only the
    // start of a longer one, as "empty" would be of "empty-topic", is not taken as listed.
    for (const authoring::Rule& rule : authoring::rules())
        EXPECT_NE(result.out.find("  " + std::string(rule.id) + " "), std::string::npos) << rule.id;
}

} // namespace
