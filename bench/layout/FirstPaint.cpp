// Time to the first paint of the topic text for text of long lines against the same bytes in
// 80-character lines, measured in one run with the real viewer window (offscreen):
//   - the whole-text view of one 4 MB line and of one 50 MB line, without a blank;
//   - opening a topic whose text is one 1 MB line.
// Each case runs three times; the fastest counts. Prints the ratios; they should stay at or below 2.
//
//   layout_first_paint [--whole-mb 4,50] [--topic-mb 1]   (files are made under /tmp and removed)
#include "PaintWatch.h"
#include "helpfile/HelpFile.h"
#include "viewer/Form1.h"
#include "window/ListBox.h"
#include "window/TextBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRuns = 3;
constexpr size_t kShortLine = 80;

enum class Shape { OneLine, ShortLines };

// Letters and digits without a blank, as one line or cut into lines of 80 with CR LF.
std::string text(size_t bytes, Shape shape)
{
    static const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    out.reserve(bytes + bytes / kShortLine * 2);
    for (size_t i = 0; i < bytes; ++i) {
        if (shape == Shape::ShortLines && i > 0 && i % kShortLine == 0)
            out += "\r\n";
        out += letters[i % letters.size()];
    }
    return out;
}

double wholeTextView(const std::filesystem::path& folder)
{
    QElapsedTimer clock;
    clock.start();
    Form1 form(folder);
    form.load();
    return untilPainted(form.Text1->viewport(), clock);
}

double openTopic(const std::filesystem::path& folder)
{
    Form1 form(folder);
    form.load();
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(form.List1, &release);
    return untilPainted(form.Text1->viewport(), clock);
}

double fastest(double (*measure)(const std::filesystem::path&), const std::filesystem::path& folder)
{
    double best = 1e300;
    for (int run = 0; run < kRuns; ++run)
        best = std::min(best, measure(folder));
    return best;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<int> sizesFrom(const char* list)
{
    std::vector<int> sizes;
    for (const char* at = list; *at;) {
        sizes.push_back(std::atoi(at));
        const char* comma = std::strchr(at, ',');
        at = comma ? comma + 1 : at + std::strlen(at);
    }
    return sizes;
}

struct Row {
    std::string name;
    double longLines;
    double shortLines;
};

Row measureWhole(const std::filesystem::path& folder, int megabytes)
{
    Row row{"whole text, one line of " + std::to_string(megabytes) + " MB", 0, 0};
    writeFile(folder / "help.txt", text(static_cast<size_t>(megabytes) << 20, Shape::OneLine));
    row.longLines = fastest(wholeTextView, folder);
    writeFile(folder / "help.txt", text(static_cast<size_t>(megabytes) << 20, Shape::ShortLines));
    row.shortLines = fastest(wholeTextView, folder);
    return row;
}

Row measureTopic(const std::filesystem::path& folder, int megabytes)
{
    Row row{"topic with a line of " + std::to_string(megabytes) + " MB", 0, 0};
    const std::string head = "\x81\x9cGuide\r\n\x81\xa1Long topic\r\n";
    const std::string tail = "\r\n\x81\xa1Next topic\r\nshort\r\n";
    writeFile(folder / "help.txt", head + text(static_cast<size_t>(megabytes) << 20, Shape::OneLine) + tail);
    row.longLines = fastest(openTopic, folder);
    writeFile(folder / "help.txt", head + text(static_cast<size_t>(megabytes) << 20, Shape::ShortLines) + tail);
    row.shortLines = fastest(openTopic, folder);
    return row;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const char* wholeList = "4,50";
    const char* topicList = "1";
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--whole-mb") == 0)
            wholeList = argv[++i];
        else if (std::strcmp(argv[i], "--topic-mb") == 0)
            topicList = argv[++i];
    }
    QApplication application(argc, argv);
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("pallaview-first-paint-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::vector<Row> rows;
    for (const int megabytes : sizesFrom(wholeList))
        rows.push_back(measureWhole(folder, megabytes));
    for (const int megabytes : sizesFrom(topicList))
        rows.push_back(measureTopic(folder, megabytes));
    std::filesystem::remove_all(folder);

    std::printf("%-34s %14s %14s %7s %7s\n", "first paint", "one line ms", "80-char ms", "ratio", "target");
    for (const Row& row : rows)
        std::printf("%-34s %14.1f %14.1f %7.2f %7s\n", row.name.c_str(), row.longLines, row.shortLines,
            row.longLines / row.shortLines, "<= 2.0");
    return 0;
}
