// A save by another program, followed by the real viewer window (offscreen), in one run:
//   - on the bundled sample, with a topic open: from the editor's last write (a new file renamed
//     over help.txt) to the window's paint of the new text, the settling wait included; against
//     the Topic pass alone on the same file;
//   - on a generated 64 MB help.txt, in the contents: from an append to the paint of the new
//     contents, and the longest the window's event loop went without a turn meanwhile; against
//     the Contents pass alone, and the longest stall when that pass runs on the window's thread.
// The sample's case runs several times and the median counts. Prints the figures and ratios.
//
//   follow_save_shown [--runs N] [--large-mb N]
#include "GeneratedHelpFile.h"
#include "KeepingViewer.h"
#include "PaintWatch.h"
#include "viewer/Form1.h"
#include "window/ListBox.h"
#include "window/TextBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The longest gap between two turns of the event loop while it watches.
class StallWatch : public QObject {
public:
    StallWatch()
    {
        m_clock.start();
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            const double now = static_cast<double>(m_clock.nsecsElapsed()) / 1e6;
            longest = std::max(longest, now - m_last);
            m_last = now;
        });
        m_timer.start();
    }
    double longest = 0;

private:
    QElapsedTimer m_clock;
    QTimer m_timer;
    double m_last = 0;
};

void saveAsAnEditor(const fs::path& folder, const std::string& bytes)
{
    {
        std::ofstream out(folder / ".help.txt.new", std::ios::binary);
        out << bytes;
    }
    fs::rename(folder / ".help.txt.new", folder / "help.txt");
}

std::string readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits for the window to show a reading and paint it; milliseconds on clock by then. The paint
// may come in the same turn of the event loop as the reading, so it is watched from the start.
double untilShownAndPainted(Form1& form, const QElapsedTimer& clock, QWidget* painted)
{
    PaintWatch watch(painted);
    bool shown = false;
    const QMetaObject::Connection connection
        = QObject::connect(&form.documentRefresh(), &DocumentRefresh::shown, [&] {
              shown = true;
              watch.painted = false;
          });
    while (!shown || !watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    QObject::disconnect(connection);
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timed(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

void sample(const fs::path& folder, int runs)
{
    const std::string original = readAll(PALLAVIEW_SAMPLE_HELP);
    saveAsAnEditor(folder, original);
    Form1 form(folder);
    form.load();
    form.List1->setSelectedIndex(0);
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent enter(type, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(form.List1, &enter);
    }
    if (form.List1->isVisible())
        qFatal("Enter opened no topic");
    std::vector<double> shownAfter;
    std::vector<double> passAlone;
    for (int run = 0; run < runs; ++run) {
        std::string edited = original;
        edited.insert(edited.find("\r\n", edited.find("\x81\xa1")) + 2, "Edit " + std::to_string(run) + "\r\n");
        QElapsedTimer clock;
        saveAsAnEditor(folder, edited);
        clock.start();
        shownAfter.push_back(untilShownAndPainted(form, clock, form.Text1->viewport()));
        KeepingViewer alone;
        alone.selectedEntry = form.List1->selectedEntryText();
        passAlone.push_back(timed([&] { helpfile::ProcessHelpFile(helpfile::HelpFileMode::Topic, alone, folder); }));
    }
    const double shownMs = median(shownAfter);
    const double aloneMs = median(passAlone);
    std::printf("%-44s %9.1f ms  (Topic pass alone %.2f ms; target <= 300 ms: %s)\n",
        "sample, a topic open: save to new text shown", shownMs, aloneMs, shownMs <= 300 ? "met" : "MISSED");
}

void large(const fs::path& folder, size_t megabytes)
{
    const std::string bytes = bench::generateHelpFile(megabytes << 20);
    saveAsAnEditor(folder, bytes);
    Form1 form(folder);
    form.load();
    while (form.List1->entryCount() == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    KeepingViewer alone;
    const double passAlone = timed([&] { helpfile::ProcessHelpFile(helpfile::HelpFileMode::Contents, alone, folder); });
    double stallOnWindow = 0;
    {
        StallWatch watch;
        QTimer::singleShot(10, &form, [&] {
            helpfile::ProcessHelpFile(helpfile::HelpFileMode::Contents, form, folder);
        });
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < passAlone + 200)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        stallOnWindow = watch.longest;
    }

    StallWatch watch;
    QCoreApplication::processEvents();
    watch.longest = 0;
    QElapsedTimer clock;
    {
        std::ofstream out(folder / "help.txt", std::ios::binary | std::ios::app);
        out << "\x81\xa1" "Appended\r\nBy the author.\r\n";
    }
    clock.start();
    const double shownMs = untilShownAndPainted(form, clock, form.List1->viewport());
    std::printf("%-44s %9.1f ms  (Contents pass alone %.1f ms: %.2fx)\n",
        (std::to_string(megabytes) + " MB, the contents: append to new list shown").c_str(),
        shownMs, passAlone, shownMs / passAlone);
    std::printf("%-44s %9.1f ms  (the same pass on the window's thread: %.1f ms; target <= 100 ms: %s)\n",
        "  longest stall of the window's event loop", watch.longest, stallOnWindow,
        watch.longest <= 100 ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int runs = 9;
    size_t megabytes = 64;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--large-mb") == 0)
            megabytes = static_cast<size_t>(std::max(1, std::atoi(argv[++i])));
    }
    QApplication application(argc, argv);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QTemporaryDir sampleFolder;
    sample(fs::path(sampleFolder.path().toStdU16String()), runs);
    QTemporaryDir largeFolder;
    large(fs::path(largeFolder.path().toStdU16String()), megabytes);
    return 0;
}
