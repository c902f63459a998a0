#pragma once

#include "viewer/PassAhead.h"
#include "viewer/RecordedPass.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// What the reader is looking at, as far as reading a changed help.txt needs to know it.
struct ShownView {
    enum class Kind { Contents, Topic, WholeText, Notice };
    Kind kind = Kind::Contents;
    std::u16string heading; // a topic's: the text of its entry
    int occurrence = 0; // a topic's: which of the entries with that text (0: the first)

    bool operator==(const ShownView&) const = default;
};

// The passes that show a changed help.txt in the view the reader is in, read away from the
// window's thread: the Contents pass always (the list, the title, the settings, or that the file
// is missing), then for a topic that is still listed the Topic pass, and for the whole text or
// the missing-file notice, when the file has no topics, the WholeText pass.
class DocumentReading {
public:
    // Starts reading <directory>/help.txt for view; calls whenRead on the worker thread at the end.
    DocumentReading(std::filesystem::path directory, ShownView view, std::function<void()> whenRead = {});

    // Waits for the reading to end.
    void finish() { m_reading.finish(); }

    const ShownView& view() const { return m_view; }
    const RecordedPass& contents() const { return m_contents; }
    // The pass for the view, when one was read.
    const RecordedPass* viewPass() const { return m_viewPass ? &*m_viewPass : nullptr; }

private:
    void read();

    std::filesystem::path m_directory;
    ShownView m_view;
    RecordedPass m_contents;
    std::optional<RecordedPass> m_viewPass;
    PassAhead m_reading; // last: it ends before what it reads into
};

// The index of the occurrence-th entry equal to heading (0: the first), or -1 when there is none.
int entryIndexOf(const std::vector<std::u16string>& entries, const std::u16string& heading, int occurrence);
