// A zoom step's redraw against a first paint, in one run with the real viewer window (offscreen)
// on the bundled sample help.txt:
//   - first paint: from making the viewer to its picture's first paint;
//   - zoom step: from Ctrl+= (100 % to 110 %) to the window's paint at the new size (the picture
//     made exactly for the new size on another thread follows once it is done).
// Each case runs several times; the fastest counts. Prints the ratio; it should stay at or below 1.
// The zoom it leaves behind goes to a settings folder of its own under /tmp, removed at the end.
//
//   layout_zoom_step [--help-txt PATH] [--runs N]
#include "PaintWatch.h"
#include "viewer/Form1.h"
#include "window/ListBox.h"
#include "window/Picture.h"
#include "window/Zoom.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

double firstPaint(const std::filesystem::path& folder)
{
    QElapsedTimer clock;
    clock.start();
    Form1 form(folder);
    form.load();
    return untilPainted(form.Image1, clock);
}

double zoomStep(const std::filesystem::path& folder)
{
    Form1 form(folder);
    form.load();
    PaintWatch shown(form.Image1);
    while (!shown.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // What the window does once it is seen (its icons, the hand pointer) is done before the step.
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QElapsedTimer clock;
    clock.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Equal, Qt::ControlModifier);
    QApplication::sendEvent(form.List1, &press);
    const double elapsed = untilPainted(form.Image1, clock);
    window::Zoom::instance().step(window::ZoomCommand::Reset);
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const char* helpTxt = PALLAVIEW_SAMPLE_HELP;
    int runs = 9;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--help-txt") == 0)
            helpTxt = argv[++i];
        else if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[++i]));
    }
    QApplication application(argc, argv);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QTemporaryDir folder;
    const std::filesystem::path directory = folder.path().toStdU16String();
    std::filesystem::copy_file(helpTxt, directory / "help.txt");

    double first = 1e300;
    double step = 1e300;
    for (int run = 0; run < runs; ++run) {
        first = std::min(first, firstPaint(directory));
        step = std::min(step, zoomStep(directory));
    }
    std::printf("%-34s %10s %10s %7s %7s\n", "redraw", "ms", "first ms", "ratio", "target");
    std::printf("%-34s %10.2f %10.2f %7.2f %7s\n", "zoom step 100 % -> 110 %", step, first, step / first, "<= 1.0");
    return 0;
}
