#include "viewer/ContentsAhead.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

using helpfile::HelpFileMode;
using helpfile::ViewerOperations;

// The Contents pass only writes to the window: it reads nothing of it and no answer to a write.
// A question would have no true answer before the window exists, so asking one fails the pass,
// and a write is answered as accepted here and decided by the window when it is done.
class ContentsAhead::Recording final : public ViewerOperations {
public:
    void replayOn(ViewerOperations& viewer)
    {
        for (std::function<void(ViewerOperations&)>& call : m_calls)
            call(viewer);
        m_calls.clear();
    }

    void setListVisible(bool visible) override
    {
        keep([visible](ViewerOperations& viewer) { viewer.setListVisible(visible); });
    }
    bool writeListEntry(int index, const std::u16string& text) override
    {
        keep([index, text](ViewerOperations& viewer) { viewer.writeListEntry(index, text); });
        return true;
    }
    void writeListEntries(std::vector<std::u16string> entries) override
    {
        keep([entries = std::move(entries)](ViewerOperations& viewer) mutable {
            viewer.writeListEntries(std::move(entries));
        });
    }
    std::u16string selectedListEntryText() const override { throw unanswerable(); }
    void setTitle(const std::u16string& caption) override
    {
        keep([caption](ViewerOperations& viewer) { viewer.setTitle(caption); });
    }
    void setTopicText(const std::u16string& text) override
    {
        keep([text](ViewerOperations& viewer) { viewer.setTopicText(text); });
    }
    bool setTextSize(float points) override
    {
        keep([points](ViewerOperations& viewer) { viewer.setTextSize(points); });
        return true;
    }
    void setTextBold(bool bold) override
    {
        keep([bold](ViewerOperations& viewer) { viewer.setTextBold(bold); });
    }
    double windowLeft() const override { throw unanswerable(); }
    double windowTop() const override { throw unanswerable(); }
    bool setWindowLeft(float twips) override
    {
        keep([twips](ViewerOperations& viewer) { viewer.setWindowLeft(twips); });
        return true;
    }
    bool setWindowTop(float twips) override
    {
        keep([twips](ViewerOperations& viewer) { viewer.setWindowTop(twips); });
        return true;
    }
    void ShowMissingFileNotice() override
    {
        keep([](ViewerOperations& viewer) { viewer.ShowMissingFileNotice(); });
    }

private:
    static std::logic_error unanswerable()
    {
        return std::logic_error("a pass read ahead asked the window something before it existed");
    }
    void keep(std::function<void(ViewerOperations&)> call) { m_calls.push_back(std::move(call)); }

    std::vector<std::function<void(ViewerOperations&)>> m_calls;
};

ContentsAhead::ContentsAhead(std::filesystem::path directory)
    : m_directory(std::move(directory))
    , m_recording(std::make_unique<Recording>())
{
    try {
        m_pass = std::async(std::launch::async, [this] {
            helpfile::ProcessHelpFile(HelpFileMode::Contents, *m_recording, m_directory);
        });
    } catch (const std::system_error&) {
        // No thread to be had: showOn reads the file itself.
    }
}

ContentsAhead::~ContentsAhead()
{
    // The worker uses the recording and the folder until it ends.
    if (m_pass.valid())
        m_pass.wait();
}

void ContentsAhead::showOn(ViewerOperations& viewer)
{
    if (!m_pass.valid()) {
        helpfile::ProcessHelpFile(HelpFileMode::Contents, viewer, m_directory);
        return;
    }
    m_pass.get();
    try {
        m_recording->replayOn(viewer);
    } catch (...) {
        // As in a pass run on the window itself: a failing operation ends the pass, and the
        // window stays usable with what was done before it.
    }
}
