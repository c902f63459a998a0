#pragma once

#include "helpfile/HelpFile.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

// Stands in for the viewer window wherever a pass runs without one (unit tests, the fuzzer, the
// benchmarks): keeps what the pass sets and, when asked, the order of its calls.
class KeepingViewer : public helpfile::ViewerOperations {
public:
    void setListVisible(bool visible) override
    {
        note("setListVisible");
        listVisible = visible;
    }
    bool writeListEntry(int index, const std::u16string& text) override
    {
        note("writeListEntry");
        return keepEntry(index, std::u16string(text));
    }
    // Takes the entries as the window does, by moving them: a copy would be the viewer's cost, not the pass's.
    void writeListEntries(std::vector<std::u16string> written) override
    {
        note("writeListEntries");
        for (size_t k = 0; k < written.size(); ++k)
            keepEntry(static_cast<int>(k), std::move(written[k]));
    }
    std::u16string selectedListEntryText() const override { return selectedEntry; }
    void setTitle(const std::u16string& caption) override
    {
        note("setTitle");
        title = caption;
    }
    void setTopicText(const std::u16string& text) override
    {
        note("setTopicText");
        // A benchmark keeps only the length: copying the text is the window's cost, not the pass's.
        if (keepTopicText)
            topicText = text;
        topicTextLength = text.size();
        ++topicTextWrites;
    }
    bool setTextSize(float points) override
    {
        note("setTextSize");
        if ((refuseTextSizeAbove && points > *refuseTextSizeAbove) || (refuseTextSizeBelow && points < *refuseTextSizeBelow))
            return false;
        textSize = points;
        return true;
    }
    void setTextBold(bool bold) override
    {
        note("setTextBold");
        textBold = bold;
    }
    double windowLeft() const override { return left; }
    double windowTop() const override { return top; }
    bool setWindowLeft(float twips) override
    {
        note("setWindowLeft");
        left = twips;
        return true;
    }
    bool setWindowTop(float twips) override
    {
        note("setWindowTop");
        top = twips;
        return true;
    }
    void ShowMissingFileNotice() override
    {
        note("ShowMissingFileNotice");
        ++noticeCount;
    }

    bool listVisible = false;
    std::vector<std::u16string> entries;
    int entryLimit = 1 << 30;
    int highestEntryIndexWritten = -1;
    std::u16string selectedEntry;
    std::u16string title = u"ヘルプ";
    std::u16string topicText = u"before the pass";
    bool keepTopicText = true;
    size_t topicTextLength = 0;
    int topicTextWrites = 0;
    std::optional<float> textSize;
    std::optional<float> refuseTextSizeAbove;
    std::optional<float> refuseTextSizeBelow;
    std::optional<bool> textBold;
    double left = 0;
    double top = 0;
    int noticeCount = 0;
    bool recordCalls = false;
    std::vector<std::string> calls;

private:
    bool keepEntry(int index, std::u16string&& text)
    {
        highestEntryIndexWritten = std::max(highestEntryIndexWritten, index);
        if (index < 0 || index > static_cast<int>(entries.size()) || index >= entryLimit)
            return false;
        if (index == static_cast<int>(entries.size()))
            entries.push_back(std::move(text));
        else
            entries[static_cast<size_t>(index)] = std::move(text);
        return true;
    }

    void note(const char* call)
    {
        if (recordCalls)
            calls.emplace_back(call);
    }
};
