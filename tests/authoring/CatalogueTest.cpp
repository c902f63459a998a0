/*
 * Checks that the English and Japanese texts of the authoring tool differ in their words and in
 * nothing else. Two tests read the message tables and the filling of values directly, one feeds
 * made-up locale variables to the language choice, and the rest run the whole command line once
 * per language through runAuthor. Reports cannot be compared as they stand, so placesOf and
 * textPlacesOf first strip them to rules and positions. The last test ties the Japanese README to
 * what the tool prints.
 */
#include "AuthorTestSupport.h"
#include "TestFiles.h"

#include "authoring/Catalogue.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using authoring::Language;
using authoring::MessageKey;

// Collects {1} to {9} as a multiset, so a text that uses {1} twice differs from one that uses it
// once, while the order is free: a translation may name the values in another order.
std::multiset<std::string> placeholdersOf(std::string_view text)
{
    std::multiset<std::string> found;
    static const std::regex placeholder(R"(\{[1-9]\})");
    // The regex iterators point into this string, so it has to be a named std::string that
    // outlives the loop.
    const std::string copy(text);
    for (auto match = std::sregex_iterator(copy.begin(), copy.end(), placeholder); match != std::sregex_iterator();
         ++match)
        found.insert(match->str());
    return found;
}

// Every key has a text in each language, with the same values in it, and the Japanese one is a
// translation, not a copy of the English.
TEST(Catalogue, EveryMessageExistsInBothLanguagesWithTheSameValues)
{
    const authoring::CatalogueTable& english = authoring::englishCatalogue();
    const authoring::CatalogueTable& japanese = authoring::japaneseCatalogue();
    for (std::size_t key = 0; key < authoring::kMessageCount; ++key) {
        SCOPED_TRACE(english[key].text);
        // Both tables must be in the order of the keys: the entry at a position carries the key of
        // that number, so one missing or swapped row shows here for every key it displaces.
        EXPECT_EQ(static_cast<std::size_t>(english[key].key), key);
        EXPECT_EQ(static_cast<std::size_t>(japanese[key].key), key);
        EXPECT_FALSE(english[key].text.empty());
        EXPECT_FALSE(japanese[key].text.empty());
        EXPECT_NE(english[key].text, japanese[key].text) << "not translated";
        EXPECT_EQ(placeholdersOf(english[key].text), placeholdersOf(japanese[key].text));
    }
}

TEST(Catalogue, ValuesAreFilledInOnePass)
{
    // The first value itself looks like a placeholder. Filling {1} and then scanning the result
    // again would turn "{2}.txt" into "3.txt"; a single pass leaves it as given.
    EXPECT_EQ(authoring::say(Language::English, MessageKey::ChangedLf, {"{2}.txt", "3"}),
        "{2}.txt: changed 3 LF line end(s) to CR LF");
    EXPECT_EQ(authoring::say(Language::Japanese, MessageKey::Quoted, {"■A"}), "「■A」");
}

// One environment: a name absent from variables is unset, while a name mapped to "" is set but
// empty, and the rows tell these two apart.
struct LocaleRow {
    const char* name;
    std::map<std::string, std::string> variables;
    Language expected;
};

TEST(Catalogue, TheLanguageComesFromTheLocaleVariablesInGettextsOrder)
{
    // The rows rank LANGUAGE over LC_ALL over LC_MESSAGES over LANG, with English when nothing
    // fits. LANGUAGE is a colon-separated list: "fr:ja:en" skips fr and takes ja, and "fr:de"
    // falls through to LANG. The language code must match whole, so "jam_JM" does not count as ja.
    const LocaleRow rows[] = {
        {"nothing set", {}, Language::English},
        {"LANG Japanese", {{"LANG", "ja_JP.UTF-8"}}, Language::Japanese},
        {"LANG English", {{"LANG", "en_GB.UTF-8"}}, Language::English},
        {"LANG C", {{"LANG", "C.UTF-8"}}, Language::English},
        {"LC_MESSAGES before LANG", {{"LC_MESSAGES", "ja_JP.eucJP"}, {"LANG", "en_US.UTF-8"}}, Language::Japanese},
        {"LC_ALL before LC_MESSAGES", {{"LC_ALL", "C"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, Language::English},
        {"LANGUAGE before LC_ALL", {{"LANGUAGE", "ja"}, {"LC_ALL", "en_US.UTF-8"}}, Language::Japanese},
        {"the first language of LANGUAGE that we speak", {{"LANGUAGE", "fr:ja:en"}}, Language::Japanese},
        {"LANGUAGE naming none that we speak", {{"LANGUAGE", "fr:de"}, {"LANG", "ja_JP"}}, Language::Japanese},
        {"an empty LC_ALL does not count", {{"LC_ALL", ""}, {"LANG", "ja_JP.UTF-8"}}, Language::Japanese},
        {"jam is not Japanese", {{"LANG", "jam_JM"}}, Language::English},
    };
    for (const LocaleRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Stands in for getenv, with null for an unset name, so the real environment of the
        // machine plays no part. The pointer stays valid because row outlives the call.
        const auto variable = [&row](const char* name) -> const char* {
            const auto found = row.variables.find(name);
            return found == row.variables.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(authoring::languageOfLocale(variable), row.expected);
    }
}

// What a finding is, apart from its words: the rule, where it is, and where its related places are.
using Place = std::tuple<std::string, int, int, int>;

// Flattens a JSON report to a list in report order. Each related place follows its finding under
// the rule name "related", so comparing two lists also compares which finding a related place
// belongs to.
std::vector<Place> placesOf(const std::string& jsonReport)
{
    std::vector<Place> places;
    const nlohmann::json report = nlohmann::json::parse(jsonReport);
    for (const nlohmann::json& file : report["files"])
        for (const nlohmann::json& diagnostic : file["diagnostics"]) {
            // The words are dropped from the result, so an empty message has to be caught here.
            EXPECT_FALSE(diagnostic["message"].get<std::string>().empty());
            places.emplace_back(diagnostic["rule"], diagnostic["line"], diagnostic["column"], diagnostic["byteOffset"]);
            for (const nlohmann::json& related : diagnostic["related"])
                places.emplace_back("related", related["line"], related["column"], related["byteOffset"]);
        }
    return places;
}

// "FILE:LINE:COLUMN: SEVERITY: MESSAGE [RULE]" without the words: FILE:LINE:COLUMN and RULE.
std::vector<std::string> textPlacesOf(const std::string& text)
{
    // The message is matched lazily so that a closing " [rule]" lands in the second group; a
    // greedy match would swallow it. Lines for related places carry no rule, hence the optional
    // group. "a.txt:7:1: error: words [empty-topic]" becomes "a.txt:7:1 [empty-topic]".
    static const std::regex finding(R"(^([^:]*:\d+:\d+): [^:]+: .*?( \[[a-z0-9-]+\])?$)");
    std::vector<std::string> places;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch match;
        // A line of another shape is kept with its words, not skipped, so both lists keep one
        // entry per line.
        if (std::regex_match(line, match, finding))
            places.push_back(match[1].str() + match[2].str());
        else
            places.push_back("not a finding: " + line);
    }
    return places;
}

// The files of the rule fixtures and a few drafts: each finding is the same in both languages
// but for its words.
TEST(Catalogue, EnglishAndJapaneseCarryTheSameRulesLinesAndColumns)
{
    TempDir dir;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(PALLAVIEW_TEST_DATA_DIR) + "/author"))
        files.push_back(entry.path().string());
    // The draft brings several findings together: LF line ends, a repeated heading whose first
    // topic is empty, and a directive value that is not a number.
    writeBytes(dir.path() / "draft.txt",
        CP932_BLACK_CIRCLE "G\n" CP932_BLACK_SQUARE "A\n" CP932_BLACK_SQUARE "A\ntext\n" CP932_DIAMOND "1-12pt\n");
    files.push_back((dir.path() / "draft.txt").string());
    // Directory iteration has no fixed order; sorting makes runs follow the same sequence.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        for (const char* format : {"--format=json", "--format=sarif", "--format=github", "--format=text"}) {
            SCOPED_TRACE(format);
            const RunResult english = runAuthor({"check", "--fail-level=note", format, file}, {}, false);
            const RunResult japanese
                = runAuthor({"check", "--fail-level=note", format, file}, {}, false, Language::Japanese);
            EXPECT_EQ(english.status, japanese.status);
            // Only JSON and text are taken apart into places. For SARIF and GitHub output the exit
            // status must agree and the words must differ.
            if (std::string(format) == "--format=json") {
                EXPECT_EQ(placesOf(english.out), placesOf(japanese.out));
            } else if (std::string(format) == "--format=text") {
                EXPECT_EQ(textPlacesOf(english.out), textPlacesOf(japanese.out));
            }
            // Two empty outputs are equal in any language, so they say nothing about translation.
            if (!english.out.empty() && std::string(format) != "--format=json") {
                EXPECT_NE(english.out, japanese.out) << "the words differ";
            }
        }
        for (const char* direction : {"--from=utf-8", "--to=utf-8"}) {
            SCOPED_TRACE(direction);
            // Both languages write to the same out.txt, so the second run may meet the file the
            // first one left and must still end with the same status.
            const std::vector<std::string> args{"convert", direction, file, "-o", (dir.path() / "out.txt").string()};
            const RunResult english = runAuthor(args);
            const RunResult japanese = runAuthor(args, {}, false, Language::Japanese);
            EXPECT_EQ(english.status, japanese.status);
            const std::vector<std::string> englishPlaces = textPlacesOf(english.err);
            const std::vector<std::string> japanesePlaces = textPlacesOf(japanese.err);
            // The loop below indexes both lists with one counter, so a difference in length has to
            // end the test here.
            ASSERT_EQ(englishPlaces.size(), japanesePlaces.size());
            // Lines that are not findings hold translated words, so only their number and the
            // place of the others are compared.
            for (std::size_t i = 0; i < englishPlaces.size(); ++i)
                if (!englishPlaces[i].starts_with("not a finding")) {
                    EXPECT_EQ(englishPlaces[i], japanesePlaces[i]);
                }
        }
    }
}

// The README's Japanese twin carries the rule table in Japanese, as `rules` prints it.
TEST(Catalogue, JapaneseReadmeTableIsTheRuleTable)
{
    // The search text includes both markers, so the table must fill the space between them
    // exactly: an extra, missing or reworded row makes the search fail.
    const std::string readme = readBytes(std::filesystem::path(PALLAVIEW_SOURCE_DIR) / "docs/README.ja.md");
    const RunResult table = runAuthor({"rules", "--format=markdown"}, {}, false, Language::Japanese);
    ASSERT_EQ(table.status, 0);
    EXPECT_NE(readme.find("<!-- rules: begin -->\n" + table.out + "<!-- rules: end -->"), std::string::npos)
        << "replace the table in docs/README.ja.md by the output of `pallaview-author --lang ja rules "
           "--format=markdown`";
}

} // namespace
