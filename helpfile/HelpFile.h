#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace helpfile {

// The work of one pass over help.txt.
enum class HelpFileMode : std::int16_t {
    Contents = 0,     // show the list, set the title and entries, apply the directives
    Topic = 1,        // hide the list, show the selected topic's heading and body
    SavePosition = 2, // hide the list, rewrite help.txt with the window's position lines
    WholeText = 3     // hide the list, show every line of the file
};

// What a pass may do to the viewer. Texts are UTF-16, one code unit per character.
class ViewerOperations {
public:
    virtual ~ViewerOperations() = default;
    virtual void setListVisible(bool visible) = 0;
    virtual bool writeListEntry(int index, const std::u16string& text) = 0;  // replace, or append at count; false = not written
    // Writes entries[k] into entry k for every k, as writeListEntry would, in one step where the
    // list allows; an entry that cannot be written keeps what it had.
    virtual void writeListEntries(std::vector<std::u16string> entries)
    {
        for (size_t k = 0; k < entries.size(); ++k)
            writeListEntry(static_cast<int>(k), entries[k]);
    }
    virtual std::u16string selectedListEntryText() const = 0;               // empty when nothing is selected
    virtual void setTitle(const std::u16string& caption) = 0;
    virtual void setTopicText(const std::u16string& text) = 0;
    virtual bool setTextSize(float points) = 0;                             // false = refused, size unchanged
    virtual void setTextBold(bool bold) = 0;
    virtual double windowLeft() const = 0;                                   // twips
    virtual double windowTop() const = 0;                                    // twips
    virtual bool setWindowLeft(float twips) = 0;                             // false = refused, unchanged
    virtual bool setWindowTop(float twips) = 0;
    virtual void ShowMissingFileNotice() = 0;
};

// One pass over <directory>/help.txt in the given mode; reports a missing file through the viewer,
// never throws, and leaves help.txt byte-for-byte as it was unless a save fully succeeds.
void ProcessHelpFile(HelpFileMode mode, ViewerOperations& viewer, const std::filesystem::path& directory);

} // namespace helpfile
