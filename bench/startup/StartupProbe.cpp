// Starts a program and watches the X server from outside: when its window of the given size is
// mapped, when that window first holds a picture (not one flat colour: the probe expects a server
// whose root is black, Xvfb -br), and the program's peak resident memory once it has settled.
// The probe looks at the window only when the server reports that something was drawn into it
// (the DAMAGE extension), never on a timer: read every half millisecond, the window took the
// probe most of a processor, and on a machine of two that slowed the program it timed, the more
// the longer that program took to draw.
// Prints "map_ms paint_ms peak_rss_kb cpu_ms" and ends the program with SIGKILL, so that it writes
// nothing. cpu_ms, the processor time the program used in all (an idle program adds none while it
// settles), holds up on a busy machine, where the times on the clock mostly measure the waiting.
//
//   startup_probe WIDTH HEIGHT SETTLE_MS PROGRAM [ARGS...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int ignoreXErrors(Display*, XErrorEvent*)
{
    return 0; // a window may vanish between the event and the query
}

bool childEnded(pid_t child)
{
    int status = 0;
    return waitpid(child, &status, WNOHANG) == child;
}

// Waits for the MapNotify of a top-level window of the size asked for; 0 on timeout or exit.
Window waitForMap(Display* display, pid_t child, int width, int height, Clock::time_point start)
{
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (millisecondsSince(start) < 30000) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify)
                continue;
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, event.xmap.window, &attributes)
                && attributes.width == width && attributes.height == height)
                return event.xmap.window;
        }
        if (childEnded(child))
            return 0;
        poll(&connection, 1, 1);
    }
    return 0;
}

bool holdsPicture(Display* display, Window window, int width, int height)
{
    XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image)
        return false;
    const unsigned long first = XGetPixel(image, 0, 0);
    bool varied = false;
    for (int y = 0; y < height && !varied; y += 2) {
        for (int x = 0; x < width && !varied; x += 2)
            varied = XGetPixel(image, x, y) != first;
    }
    XDestroyImage(image);
    return varied;
}

// Waits until the window holds a picture: looks at it straight away (it may have been drawn before
// the probe asked to hear of drawing), then after each report of drawing. The reports are cleared
// before each look, so drawing during a look brings another report. False on timeout.
bool waitForPicture(Display* display, int damageEvent, Window window, int width, int height,
    Clock::time_point start)
{
    const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    bool pictured = holdsPicture(display, window, width, height);
    while (!pictured && millisecondsSince(start) < 30000) {
        bool drawn = false;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            drawn = drawn || event.type == damageEvent + XDamageNotify;
        }
        if (!drawn) {
            poll(&connection, 1, 10);
            continue;
        }
        XDamageSubtract(display, damage, None, None);
        pictured = holdsPicture(display, window, width, height);
    }
    XDamageDestroy(display, damage);
    return pictured;
}

long peakResidentKb(pid_t child)
{
    std::ifstream status("/proc/" + std::to_string(child) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT SETTLE_MS PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const int settleMs = std::atoi(argv[3]);

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreXErrors);
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "the X server has no DAMAGE extension\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[4], argv + 4);
        _exit(127);
    }

    const Window window = waitForMap(display, child, width, height, start);
    if (!window) {
        std::fprintf(stderr, "%s: no %d x %d window appeared\n", argv[4], width, height);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return 1;
    }
    const double mapMs = millisecondsSince(start);

    waitForPicture(display, damageEvent, window, width, height, start);
    const double paintMs = millisecondsSince(start);

    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    const long peakKb = peakResidentKb(child);
    kill(child, SIGKILL);
    rusage usage{};
    wait4(child, nullptr, 0, &usage);
    XCloseDisplay(display);
    const double cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;

    std::printf("%.1f %.1f %ld %.1f\n", mapMs, paintMs, peakKb, cpuMs);
    return 0;
}
