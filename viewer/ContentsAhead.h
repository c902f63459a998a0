#pragma once

#include "helpfile/HelpFile.h"

#include <filesystem>
#include <future>
#include <memory>

// The Contents pass that opens the window, read on a worker thread while the toolkit starts and
// the window is built: on a large help.txt the reading takes as long as all of that. The pass
// runs against a stand-in for the window that keeps, in order, what the pass does to it, and
// showOn does the same to the window once it exists. The pass sees the file as it was when the
// reading started; nothing is kept once it is shown.
class ContentsAhead {
public:
    explicit ContentsAhead(std::filesystem::path directory);
    ~ContentsAhead();
    ContentsAhead(const ContentsAhead&) = delete;
    ContentsAhead& operator=(const ContentsAhead&) = delete;

    // Waits for the pass, then does to viewer what it did to the stand-in. Called once.
    void showOn(helpfile::ViewerOperations& viewer);

private:
    class Recording;

    std::filesystem::path m_directory;
    std::unique_ptr<Recording> m_recording;
    std::future<void> m_pass;
};
