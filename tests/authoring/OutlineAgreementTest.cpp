// The outline against the viewer's own passes: what outline lists, whether it says a topic opens
// and which line shadows it, and the settings it reports, must be what the file module does for the
// viewer. The passes run on real files through a recording viewer.
#include "AuthorTestSupport.h"
#include "KeepingViewer.h"
#include "TestFiles.h"

#include "authoring/Document.h"
#include "authoring/EditorLines.h"
#include "authoring/Utf8.h"
#include "helpfile/Cp932Codec.h"
#include "helpfile/HelpFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using helpfile::HelpFileMode;

std::string cp932(const std::u16string& text)
{
    return helpfile::Cp932Codec::encode(text).value();
}

// Every body starts with "body of line N", N the editor line of its heading, so the text a topic
// pass shows tells which heading it opened.
std::string documentWithMarkedBodies(const std::vector<std::u16string>& headings, const std::string& lineEnd)
{
    std::string bytes = cp932(u"◇1-14") + lineEnd;
    int line = 2;
    for (const std::u16string& heading : headings) {
        bytes += cp932(heading) + lineEnd + "body of line " + std::to_string(line) + lineEnd;
        bytes += cp932(u"◇2-1") + lineEnd + "second line" + lineEnd;
        line += 4;
    }
    return bytes + cp932(u"◇4- 300") + "\r\n";
}

struct AgreementRow {
    const char* name;
    std::string bytes;
};

std::vector<AgreementRow> agreementRows()
{
    const std::vector<std::u16string> headings = {u"●Guide", u"■A", u"■B", u"■A", u"●Guide", u"□C", u"■B"};
    return {
        {"marked bodies, CR LF", documentWithMarkedBodies(headings, "\r\n")},
        {"marked bodies, lone CR", documentWithMarkedBodies(headings, "\r")},
        {"the bundled sample", readBytes(std::filesystem::path(PALLAVIEW_SOURCE_DIR) / "assets/help.txt")},
        {"duplicates", fixture("author/duplicate-heading.txt")},
        {"directives", fixture("author/directives.txt")},
        {"several rules", fixture("author/several.txt")},
        {"stray LF inside a body", fixture("author/stray-lf.txt")},
        {"mixed line ends", fixture("japanese-mixed-ends.txt")},
    };
}

// Runs a topic pass for the entry with the given text, as the viewer does when it is selected.
KeepingViewer openTopic(const TempDir& dir, const std::u16string& entry)
{
    KeepingViewer viewer;
    viewer.selectedEntry = entry;
    helpfile::ProcessHelpFile(HelpFileMode::Topic, viewer, dir.path());
    return viewer;
}

size_t countLines(const std::u16string& text)
{
    size_t lines = 0;
    for (size_t at = text.find(u"\r\n"); at != std::u16string::npos; at = text.find(u"\r\n", at + 2))
        ++lines;
    return lines;
}

TEST(OutlineAgreement, ListAndOpeningAgreeWithTheViewersPasses)
{
    for (const AgreementRow& row : agreementRows()) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeBytes(dir.helpFile(), row.bytes);
        // The real text box refuses sizes outside 1 to 200 points; an unset position stays NaN.
        KeepingViewer contents;
        contents.refuseTextSizeAbove = authoring::kMaximumTextPoints;
        contents.refuseTextSizeBelow = authoring::kMinimumTextPoints;
        contents.left = contents.top = std::nan("");
        helpfile::ProcessHelpFile(HelpFileMode::Contents, contents, dir.path());

        const RunResult outlined = runAuthor({"outline", "--format=json", dir.helpFile().string()});
        ASSERT_EQ(outlined.status, 0) << outlined.err;
        const nlohmann::json outline = nlohmann::json::parse(outlined.out);
        ASSERT_EQ(outline["topics"].size(), contents.entries.size());
        EXPECT_EQ(outline["title"]["text"], authoring::utf8Of(contents.title));

        authoring::EditorPositions positions(
            row.bytes, authoring::TextEncoding::CodePage932, authoring::ColumnUnit::Char);
        const authoring::Document document = authoring::readDocument(row.bytes);
        for (size_t index = 0; index < contents.entries.size(); ++index) {
            const nlohmann::json& topic = outline["topics"][index];
            SCOPED_TRACE(topic.dump());
            EXPECT_EQ(topic["index"], index);
            EXPECT_EQ(topic["text"], authoring::utf8Of(contents.entries[index]));
            const KeepingViewer opened = openTopic(dir, contents.entries[index]);
            // The heading that opened: this one, or the earlier one that shadows it.
            const int openedLine = topic["canOpen"] ? topic["line"].get<int>() : topic["shadowedBy"].get<int>();
            EXPECT_EQ(topic["canOpen"], topic["shadowedBy"].is_null());
            const authoring::Heading* heading = nullptr;
            for (const authoring::Heading& candidate : document.headings)
                if (!heading && positions.locate(candidate.byteOffset).line == static_cast<size_t>(openedLine))
                    heading = &candidate;
            ASSERT_NE(heading, nullptr);
            EXPECT_EQ(countLines(opened.topicText), heading->bodyLines);
            if (row.bytes.find("body of line") != std::string::npos) {
                const std::string marker = "body of line " + std::to_string(openedLine);
                EXPECT_TRUE(opened.topicText.starts_with(std::u16string(marker.begin(), marker.end())));
            }
            if (topic["canOpen"]) {
                EXPECT_EQ(countLines(opened.topicText), topic["bodyLines"].get<size_t>());
            }
        }
        const auto same = [](const nlohmann::json& reported, std::optional<double> applied) {
            return reported.is_null() ? !applied.has_value() : applied && reported.get<double>() == *applied;
        };
        const auto set = [](double twips) { return std::isnan(twips) ? std::nullopt : std::optional<double>(twips); };
        EXPECT_TRUE(same(outline["textSize"], contents.textSize)) << outline["textSize"];
        EXPECT_TRUE(outline["bold"].is_null() ? !contents.textBold : outline["bold"] == *contents.textBold);
        EXPECT_TRUE(same(outline["left"], set(contents.left))) << outline["left"];
        EXPECT_TRUE(same(outline["top"], set(contents.top))) << outline["top"];
    }
}

} // namespace
