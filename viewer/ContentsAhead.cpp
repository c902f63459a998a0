#include "viewer/ContentsAhead.h"

#include <utility>

ContentsAhead::ContentsAhead(std::filesystem::path directory)
    : m_directory(std::move(directory))
    , m_fileBeforeReading(helpfile::fs::fileIdentityAt(m_directory / "help.txt"))
    , m_pass([this] { helpfile::ProcessHelpFile(helpfile::HelpFileMode::Contents, m_recording, m_directory); })
{
}

void ContentsAhead::showOn(helpfile::ViewerOperations& viewer)
{
    m_pass.finish();
    try {
        m_recording.replayOn(viewer);
    } catch (...) {
        // As in a pass run on the window itself: a failing operation ends the pass, and the
        // window stays usable with what was done before it.
    }
}
