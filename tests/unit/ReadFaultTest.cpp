// Faults that another program causes while a pass reads help.txt: the file shrinks, grows or is
// written anew in place between two reads of one pass. The viewer never crashes, and what a pass
// shows is the file as it stood at one moment, never a mix of two versions.
#include "helpfile/HelpFile.h"
#include "helpfile/HelpFileReader.h"

#include "FakeViewer.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using helpfile::HelpFileMode;
using helpfile::ProcessHelpFile;

// One state of the file: its bytes and, spelled out beside them, what the passes show of it.
struct Version {
    std::string bytes;
    std::vector<std::u16string> entries;
    std::u16string wholeText;
};

std::u16string ascii(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// A title and topics "■<tag> 0" and on, three body lines each, a few hundred bytes per topic: a
// file of hundreds of topics takes a pass several reads. Fewer topics of one tag are a prefix.
Version makeVersion(const std::string& tag, int topics)
{
    Version version;
    std::vector<std::u16string> lines;
    const auto add = [&](const char* marker932, char16_t marker, const std::string& text) {
        version.bytes += marker932 + text + "\r\n";
        lines.push_back(marker ? marker + ascii(text) : ascii(text));
    };
    add(CP932_BLACK_CIRCLE, u'●', "Guide");
    for (int topic = 0; topic < topics; ++topic) {
        const std::string name = tag + " " + std::to_string(topic);
        add(CP932_BLACK_SQUARE, u'■', name);
        version.entries.push_back(u"■" + ascii(name));
        for (int line = 0; line < 3; ++line)
            add("", 0, "Body line " + std::to_string(line) + " of " + name + ", long enough to fill a row.....");
    }
    for (size_t k = 0; k < lines.size(); ++k)
        version.wholeText += (k == 0 ? u"" : u"\r\n") + lines[k];
    return version;
}

void appendBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::app).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What another program does to the file after the k-th read of a pass (counted from 1).
struct Change {
    int afterRead;
    std::function<void(const std::filesystem::path&)> apply;
};

struct FaultRow {
    const char* name;
    std::vector<Change> changes;
    std::vector<Version> states; // the file's states, the first one before the pass
};

std::vector<FaultRow> faultRows()
{
    const Version large = makeVersion("A", 4000); // about a megabyte, several reads
    const Version shrunk = makeVersion("A", 20);
    const Version grown = makeVersion("A", 5000);
    const Version other = makeVersion("B", 30);
    const Version otherGrown = makeVersion("B", 4500);
    const auto truncateTo = [](size_t size) {
        return [size](const std::filesystem::path& path) { std::filesystem::resize_file(path, size); };
    };
    const auto append = [](std::string bytes) {
        return [bytes](const std::filesystem::path& path) { appendBytes(path, bytes); };
    };
    const auto rewrite = [](std::string bytes) {
        return [bytes](const std::filesystem::path& path) { writeBytes(path, bytes); };
    };
    return {
        {"cut short behind the first read", {{1, truncateTo(shrunk.bytes.size())}}, {large, shrunk}},
        {"cut to nothing behind the first read", {{1, truncateTo(0)}}, {large, Version{}}},
        {"grown behind the first read", {{1, append(grown.bytes.substr(large.bytes.size()))}}, {large, grown}},
        {"cut short, then grown again", {{1, truncateTo(shrunk.bytes.size())}, {2, append(grown.bytes.substr(shrunk.bytes.size()))}},
         {large, shrunk, grown}},
        {"written anew in place, shorter, then grown",
         {{1, rewrite(other.bytes)}, {2, append(otherGrown.bytes.substr(other.bytes.size()))}},
         {large, other, otherGrown}},
    };
}

class ReadFault : public ::testing::Test {
protected:
    // Runs one pass over the row's first state while the row's changes happen.
    FakeViewer runWithChanges(HelpFileMode mode, const FaultRow& row)
    {
        writeBytes(m_dir.helpFile(), row.states.front().bytes);
        int reads = 0;
        const std::filesystem::path file = m_dir.helpFile();
        helpfile::setPieceReadHook([&](std::uint64_t) {
            ++reads;
            for (const Change& change : row.changes)
                if (change.afterRead == reads)
                    change.apply(file);
        });
        FakeViewer viewer;
        ProcessHelpFile(mode, viewer, m_dir.path());
        helpfile::setPieceReadHook({});
        EXPECT_GE(reads, row.changes.back().afterRead) << "the changes must fall inside the pass";
        return viewer;
    }

    TempDir m_dir;
};

TEST_F(ReadFault, ContentsShowsOneStateOfAFileChangingDuringThePass)
{
    for (const FaultRow& row : faultRows()) {
        SCOPED_TRACE(row.name);
        const FakeViewer viewer = runWithChanges(HelpFileMode::Contents, row);
        const bool oneState = std::any_of(row.states.begin(), row.states.end(),
                                          [&](const Version& state) { return viewer.entries == state.entries; });
        EXPECT_TRUE(oneState) << viewer.entries.size() << " entries";
    }
}

TEST_F(ReadFault, WholeTextShowsOneStateOfAFileChangingDuringThePass)
{
    for (const FaultRow& row : faultRows()) {
        SCOPED_TRACE(row.name);
        const FakeViewer viewer = runWithChanges(HelpFileMode::WholeText, row);
        const bool oneState = std::any_of(row.states.begin(), row.states.end(),
                                          [&](const Version& state) { return viewer.topicText == state.wholeText; });
        EXPECT_TRUE(oneState) << viewer.topicText.size() << " characters";
    }
}

} // namespace
