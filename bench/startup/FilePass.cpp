// Times the start-up's file pass alone: one Contents pass over <directory>/help.txt, into a viewer
// that only keeps what the pass gives it. Prints the median of RUNS passes in milliseconds.
//
//   startup_filepass DIRECTORY RUNS
#include "helpfile/HelpFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class KeepingViewer : public helpfile::ViewerOperations {
public:
    void setListVisible(bool) override {}
    bool writeListEntry(int index, const std::u16string& text) override
    {
        if (index == static_cast<int>(m_entries.size()))
            m_entries.push_back(text);
        else
            m_entries.at(index) = text;
        return true;
    }
    std::u16string selectedListEntryText() const override { return {}; }
    void setTitle(const std::u16string& caption) override { m_title = caption; }
    void setTopicText(const std::u16string& text) override { m_text = text; }
    bool setTextSize(float) override { return true; }
    void setTextBold(bool) override {}
    double windowLeft() const override { return 0; }
    double windowTop() const override { return 0; }
    bool setWindowLeft(float) override { return true; }
    bool setWindowTop(float) override { return true; }
    void ShowMissingFileNotice() override {}

    size_t entryCount() const { return m_entries.size(); }

private:
    std::vector<std::u16string> m_entries;
    std::u16string m_title;
    std::u16string m_text;
};

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DIRECTORY RUNS\n", argv[0]);
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[2]));
    std::vector<double> times;
    size_t entries = 0;
    for (int run = 0; run < runs; ++run) {
        KeepingViewer viewer;
        const auto start = std::chrono::steady_clock::now();
        helpfile::ProcessHelpFile(helpfile::HelpFileMode::Contents, viewer, argv[1]);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        entries = viewer.entryCount();
    }
    std::sort(times.begin(), times.end());
    std::printf("%.1f %zu\n", times[times.size() / 2], entries);
    return 0;
}
