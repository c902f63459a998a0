// Going to a hit deep in a long topic against going to one near its start, in one run with the
// real viewer window (offscreen). The topic has 150,000 lines of prose that wrap; each case goes
// from the contents to the hit and ends at the text's next paint:
//   - near the start: the hit on the topic's second line (the baseline);
//   - the middle, and the last line: only the lines around the hit should be laid out;
//   - the last line with every line a hit: its 500 neighbours are marked as well, as the find
//     window marks them.
// Each case runs three times; the fastest counts. A hit deep in the topic needs the text before it
// handed to Qt, which the baseline hands over later, a slice at a time, after its first paint. So a
// last row times Qt alone holding the same text (a bare QPlainTextEdit given it at once, to its first
// paint), and each case's cost beyond the baseline is set against that: at or below 1, going to a hit
// costs no more than Qt's own holding of the text, which no way of showing it in Qt can save.
// Prints the ratios to the baseline too.
//
//   layout_go_to_hit [--lines 150000]   (the file is made under /tmp and removed)
#include "PaintWatch.h"
#include "search/DocumentSearch.h"
#include "viewer/Form1.h"
#include "window/ListBox.h"
#include "window/TextBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 3;
constexpr size_t kMarkedNeighbours = 500; // as many as the find window marks around a hit

// "Line <n> ..." lines of about 130 characters, which the viewer wraps; the words "first mark",
// "middle mark" and "last mark" stand on the second, the middle and the last line.
void writeHelpFile(const std::filesystem::path& path, int lines)
{
    std::ofstream out(path, std::ios::binary);
    out << "\x81\x9cGuide\r\n\x81\xa1Long topic\r\n";
    for (int line = 1; line <= lines; ++line) {
        out << "Line " << line << " of a long topic, with words enough to wrap at the viewer's width "
            << "as prose does, and a few more";
        if (line == 2)
            out << " first mark";
        else if (line == lines / 2)
            out << " middle mark";
        else if (line == lines)
            out << " last mark";
        out << ".\r\n";
    }
    out << "\x81\xa1Next topic\r\nshort\r\n";
}

// The topic's text as writeHelpFile writes it, in the lines a plain text edit takes.
QString topicText(int lines)
{
    QString text;
    for (int line = 1; line <= lines; ++line) {
        if (line > 1)
            text.append(u'\n');
        text.append(QStringLiteral("Line %1 of a long topic, with words enough to wrap at the viewer's width "
                                   "as prose does, and a few more")
                .arg(line));
        if (line == 2)
            text.append(u" first mark");
        else if (line == lines / 2)
            text.append(u" middle mark");
        else if (line == lines)
            text.append(u" last mark");
        text.append(u'.');
    }
    return text;
}

// A bare QPlainTextEdit of the topic text's size and face, given the whole text, to its first paint.
double qtHolding(const QString& text, const QWidget& like)
{
    double best = 1e300;
    for (int run = 0; run < kRuns; ++run) {
        QPlainTextEdit edit;
        edit.setFont(like.font());
        edit.resize(like.size());
        edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit.setUndoRedoEnabled(false);
        edit.show();
        untilPainted(edit.viewport(), QElapsedTimer());
        QElapsedTimer clock;
        clock.start();
        edit.setPlainText(text);
        best = std::min(best, untilPainted(edit.viewport(), clock));
    }
    return best;
}

std::vector<search::Hit> hitsOf(const std::filesystem::path& folder, const char16_t* query)
{
    const search::SearchResult result
        = search::searchDocument(folder, QStringView(query), search::KanaMatching::Distinct);
    std::vector<search::Hit> hits;
    for (qsizetype index = 0; index < result.hits.size(); ++index)
        hits.push_back(result.hits.hit(index));
    return hits;
}

// From the contents, shown and painted, to the text's paint with the hit in view.
double goTo(const std::filesystem::path& folder, const search::Hit& hit, const std::vector<search::Hit>& others)
{
    Form1 form(folder);
    form.load();
    untilPainted(form.List1, QElapsedTimer()); // the contents, shown first
    QElapsedTimer clock;
    clock.start();
    form.goToHit(hit, others);
    const double elapsed = untilPainted(form.Text1->viewport(), clock);
    if (form.Text1->textCursor().selectedText().isEmpty())
        std::fprintf(stderr, "the hit on line %d was not selected\n", hit.line);
    return elapsed;
}

double fastest(const std::filesystem::path& folder, const search::Hit& hit, const std::vector<search::Hit>& others)
{
    double best = 1e300;
    for (int run = 0; run < kRuns; ++run)
        best = std::min(best, goTo(folder, hit, others));
    return best;
}

struct Case {
    const char* name;
    const char16_t* query;
    bool othersMarked;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int lines = 150000;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--lines") == 0)
            lines = std::max(4, std::atoi(argv[++i]));
    }
    QApplication application(argc, argv);
    QTemporaryDir folder;
    const std::filesystem::path directory = folder.path().toStdU16String();
    writeHelpFile(directory / "help.txt", lines);

    const Case cases[] = {
        {"near the start (baseline)", u"first mark", false},
        {"the middle line", u"middle mark", false},
        {"the last line", u"last mark", false},
        {"the last line, every line a hit", u"line", true},
    };
    double qtAlone = 0;
    {
        Form1 form(directory);
        form.load();
        qtAlone = qtHolding(topicText(lines), *form.Text1);
    }
    double baseline = 0;
    std::printf("%-36s %10s %7s %14s %7s\n", "going to a hit", "ms", "ratio", "beyond / Qt's", "target");
    for (const Case& row : cases) {
        const std::vector<search::Hit> hits = hitsOf(directory, row.query);
        if (hits.empty()) {
            std::fprintf(stderr, "no hit for %s\n", row.name);
            return 1;
        }
        const search::Hit& hit = hits.back();
        // The find window marks the current hit's nearest neighbours in its topic.
        std::vector<search::Hit> others;
        if (row.othersMarked)
            std::copy_if(hits.end() - std::min<size_t>(hits.size(), kMarkedNeighbours), hits.end() - 1,
                std::back_inserter(others), [&](const search::Hit& other) { return other.topic == hit.topic; });
        const double ms = fastest(directory, hit, others);
        if (baseline == 0)
            baseline = ms;
        std::printf("%-36s %10.1f %7.2f %14.2f %7s\n", row.name, ms, ms / baseline, (ms - baseline) / qtAlone, "<= 1.0");
    }
    std::printf("%-36s %10.1f\n", "Qt alone holding the text", qtAlone);
    std::printf("topic: %d lines\n", lines);
    return 0;
}
