#pragma once

#include "helpfile/HelpFile.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

// Stands in for the viewer window: keeps what a pass sets and records the order of the calls.
class FakeViewer : public helpfile::ViewerOperations {
public:
    void setListVisible(bool visible) override
    {
        calls.push_back("setListVisible");
        listVisible = visible;
    }
    bool writeListEntry(int index, const std::u16string& text) override
    {
        calls.push_back("writeListEntry");
        highestEntryIndexWritten = std::max(highestEntryIndexWritten, index);
        if (index < 0 || index > static_cast<int>(entries.size()) || index >= entryLimit)
            return false;
        if (index == static_cast<int>(entries.size()))
            entries.push_back(text);
        else
            entries[index] = text;
        return true;
    }
    std::u16string selectedListEntryText() const override { return selectedEntry; }
    void setTitle(const std::u16string& caption) override
    {
        calls.push_back("setTitle");
        title = caption;
    }
    void setTopicText(const std::u16string& text) override
    {
        calls.push_back("setTopicText");
        topicText = text;
        ++topicTextWrites;
    }
    bool setTextSize(float points) override
    {
        calls.push_back("setTextSize");
        if (refuseTextSizeAbove && points > *refuseTextSizeAbove)
            return false;
        textSize = points;
        return true;
    }
    void setTextBold(bool bold) override
    {
        calls.push_back("setTextBold");
        textBold = bold;
    }
    double windowLeft() const override { return left; }
    double windowTop() const override { return top; }
    bool setWindowLeft(float twips) override
    {
        calls.push_back("setWindowLeft");
        left = twips;
        return true;
    }
    bool setWindowTop(float twips) override
    {
        calls.push_back("setWindowTop");
        top = twips;
        return true;
    }
    void ShowMissingFileNotice() override
    {
        calls.push_back("ShowMissingFileNotice");
        ++noticeCount;
    }

    bool listVisible = false;
    std::vector<std::u16string> entries;
    int entryLimit = 1 << 30;
    int highestEntryIndexWritten = -1;
    std::u16string selectedEntry;
    std::u16string title = u"ヘルプ";
    std::u16string topicText = u"before the pass";
    int topicTextWrites = 0;
    std::optional<float> textSize;
    std::optional<float> refuseTextSizeAbove;
    std::optional<bool> textBold;
    double left = 0;
    double top = 0;
    int noticeCount = 0;
    std::vector<std::string> calls;
};
