#pragma once

#include "helpfile/HelpFile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A stand-in for the window that a pass read away from the window's thread works on: it keeps,
// in order, what the pass does, and replayOn does the same to the window later. A pass only writes
// to the window, but for the selected entry, whose text is given at the start; asking anything
// else fails the pass, since the window's answer is not known here. Each write is answered as
// accepted and decided by the window when it is done.
class RecordedPass final : public helpfile::ViewerOperations {
public:
    // What a call does to the window, so that a caller can do only part of a pass.
    enum Effect : std::uint8_t {
        View = 1, // which of the list and the text shows, the title, the text, the missing-file notice
        List = 2, // the entries
        TextStyle = 4, // the text's size and weight
        Place = 8, // the window's position
        Everything = View | List | TextStyle | Place,
    };

    explicit RecordedPass(std::u16string selectedEntry = {});

    // Does to viewer, in order, the calls of the given effects.
    void replayOn(helpfile::ViewerOperations& viewer, unsigned effects = Everything) const;
    // The entries the pass wrote, and whether it found no file.
    const std::vector<std::u16string>& entries() const { return m_entries; }
    bool foundNoFile() const { return m_foundNoFile; }

    void setListVisible(bool visible) override;
    bool writeListEntry(int index, const std::u16string& text) override;
    void writeListEntries(std::vector<std::u16string> entries) override;
    std::u16string selectedListEntryText() const override { return m_selectedEntry; }
    void setTitle(const std::u16string& caption) override;
    void setTopicText(const std::u16string& text) override;
    bool setTextSize(float points) override;
    void setTextBold(bool bold) override;
    double windowLeft() const override;
    double windowTop() const override;
    bool setWindowLeft(float twips) override;
    bool setWindowTop(float twips) override;
    void ShowMissingFileNotice() override;

private:
    struct Call {
        Effect effect;
        std::function<void(helpfile::ViewerOperations&)> call;
    };
    void keep(Effect effect, std::function<void(helpfile::ViewerOperations&)> call);

    std::u16string m_selectedEntry;
    std::vector<Call> m_calls;
    std::vector<std::u16string> m_entries;
    bool m_foundNoFile = false;
};
