#pragma once

#include "helpfile/FileSystem.h"
#include "helpfile/HelpFile.h"
#include "viewer/PassAhead.h"
#include "viewer/RecordedPass.h"

#include <filesystem>
#include <optional>

// The Contents pass that opens the window, read ahead while the toolkit starts and the window is
// built: on a large help.txt the reading takes as long as all of that. The pass sees the file as
// it was when the reading started.
class ContentsAhead {
public:
    explicit ContentsAhead(std::filesystem::path directory);

    // Waits for the pass, then does to viewer what it did to its stand-in. Called once.
    void showOn(helpfile::ViewerOperations& viewer);
    // The file as it was just before the reading began; a follower of the file starts from it.
    const std::optional<helpfile::fs::FileIdentity>& fileBeforeReading() const { return m_fileBeforeReading; }

private:
    std::filesystem::path m_directory;
    std::optional<helpfile::fs::FileIdentity> m_fileBeforeReading;
    RecordedPass m_recording;
    PassAhead m_pass; // last: it ends before what it reads into
};
