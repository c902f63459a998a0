// The author's in-place writes against other programs: a file that another program writes during
// the swap stands as that program wrote it, and the command says so instead of claiming a write.
// The save decides like the viewer whether a file is UTF-8.
#include "AuthorTestSupport.h"
#include "KeepingViewer.h"
#include "TestFiles.h"

#include "authoring/Conversion.h"
#include "authoring/EncodingCheck.h"
#include "authoring/LineEndRepair.h"
#include "helpfile/AtomicFileWriter.h"
#include "helpfile/HelpFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

using helpfile::AtomicFileWriter;
using helpfile::ReplaceStage;

// Appends `late` to the file that stood at the path right before the swap, right after it: a
// writer that opened help.txt a moment too early.
class LateAppender {
public:
    explicit LateAppender(std::string late)
        : m_late(std::move(late))
    {
        AtomicFileWriter::setReplaceHook([this](ReplaceStage stage, const std::filesystem::path& file) {
            if (stage == ReplaceStage::BeforeSwap && m_old == -1)
                m_old = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            else if (stage == ReplaceStage::AfterSwap && m_old >= 0 && !m_done)
                m_done = ::write(m_old, m_late.data(), m_late.size()) == static_cast<ssize_t>(m_late.size());
        });
    }
    ~LateAppender()
    {
        AtomicFileWriter::setReplaceHook({});
        if (m_old >= 0)
            ::close(m_old);
    }
    LateAppender(const LateAppender&) = delete;
    LateAppender& operator=(const LateAppender&) = delete;
    bool appended() const { return m_done; }

private:
    std::string m_late;
    int m_old = -1;
    bool m_done = false;
};

TEST(InPlaceWrite, ALateAppendStandsAsWrittenAndNothingIsClaimed)
{
    const std::string utf8Draft = "\xE2\x97\x8F"
                                  "Title\n\xE2\x96\xA0"
                                  "Topic\nbody\n";
    const std::string utf8Late = "\xE6\x9C\xAC\xE6\x96\x87 late\n"; // 本文 late, with a bare LF
    const std::string lfDraft = fixture("lf-only.txt");
    const std::string lfLate = "late line\n";
    const struct {
        const char* name;
        std::string original;
        std::string late;
        std::vector<std::string> args;
    } rows[] = {
        {"convert --from utf-8 --in-place", utf8Draft, utf8Late, {"convert", "--from", "utf-8", "--in-place"}},
        {"fix", lfDraft, lfLate, {"fix"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeBytes(dir.helpFile(), row.original);
        std::vector<std::string> args = row.args;
        args.push_back(dir.helpFile().string());
        RunResult result{};
        bool appended = false;
        {
            LateAppender writer(row.late);
            result = runAuthor(args);
            appended = writer.appended();
        }
        ASSERT_TRUE(appended);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find("another program is writing it; not written"), std::string::npos) << result.err;
        EXPECT_EQ(readBytes(dir.helpFile()), row.original + row.late) << "the other program's bytes, exactly";
        EXPECT_EQ(dir.names(), std::vector<std::string>{"help.txt"});
    }
}

// One decision for both programs: what check calls UTF-8 the viewer's save never writes.
TEST(InPlaceWrite, TheSaveNeverWritesWhatCheckCallsUtf8)
{
    const struct {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"UTF-8 without mark, LF",
            "\xE2\x97\x8F"
            "Title\n\xE6\x9C\xAC\xE6\x96\x87\n"},
        {"UTF-8 without mark, CR LF", fixture("author/utf8-file.txt")},
        {"UTF-8 with mark", fixture("utf8-bom.txt")},
        {"code page 932, CR LF", fixture("sample.txt")},
        {"code page 932, LF", fixture("lf-only.txt")},
        {"ASCII only", "Title\r\nbody\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeBytes(dir.helpFile(), row.bytes);
        KeepingViewer viewer;
        viewer.left = 1515;
        viewer.top = 615;
        helpfile::ProcessHelpFile(helpfile::HelpFileMode::SavePosition, viewer, dir.path());
        const bool written = readBytes(dir.helpFile()) != row.bytes;
        EXPECT_EQ(written, authoring::fileEncoding(row.bytes) != authoring::FileEncoding::Utf8);
    }
}

} // namespace
