// Another program appends a line to help.txt every 1, 10 and 100 ms while the viewer saves its
// position in a loop, 10 s each. Counts the lines appended and the lines the file still holds at
// the end, and how many saves got their position into the file (a save that keeps meeting new
// writes leaves the file to the other program). Not a timed test: the counts are the result.
//
//   helpfile_concurrent_writers [--seconds N] [--open-once]
//
// --open-once: the appender keeps one descriptor open for the whole run instead of opening the
// file for every line; its lines after a replacement land in the replaced file and are lost,
// which every replace-by-rename has in common.
#include "KeepingViewer.h"
#include "helpfile/HelpFile.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

const std::string kStart = "\x81\x9e"
                           "1-12\r\n\x81\x9cGuide\r\n\x81\xa1Topic\r\nText.\r\n";

struct Counts {
    long appended = 0;
    long kept = 0;
    long saves = 0;
    long positionsWritten = 0;
};

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool appendLine(int descriptor, long number)
{
    const std::string line = "appended " + std::to_string(number) + "\r\n";
    return ::write(descriptor, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

// Appends numbered lines until told to stop; returns how many it wrote.
long appendUntil(
    const std::filesystem::path& file, std::chrono::milliseconds interval, bool openOnce, const std::atomic<bool>& stop)
{
    long written = 0;
    const int kept = openOnce ? ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC) : -1;
    auto next = Clock::now();
    while (!stop) {
        const int descriptor = openOnce ? kept : ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (descriptor >= 0 && appendLine(descriptor, written))
            ++written;
        if (!openOnce && descriptor >= 0)
            ::close(descriptor);
        next += interval;
        std::this_thread::sleep_until(next);
    }
    if (kept >= 0)
        ::close(kept);
    return written;
}

long countKept(const std::string& bytes, long appended)
{
    long kept = 0;
    for (long number = 0; number < appended; ++number)
        kept += bytes.find("appended " + std::to_string(number) + "\r\n") != std::string::npos;
    return kept;
}

Counts run(std::chrono::milliseconds interval, std::chrono::seconds duration, bool openOnce)
{
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("pallaview-writers-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "help.txt", std::ios::binary) << kStart;
    std::atomic<bool> stop{false};
    long appended = 0;
    std::thread appender([&] { appended = appendUntil(folder / "help.txt", interval, openOnce, stop); });
    Counts counts;
    KeepingViewer viewer;
    viewer.keepTopicText = false;
    const auto end = Clock::now() + duration;
    while (Clock::now() < end) {
        viewer.left = static_cast<double>(counts.saves % 100000);
        helpfile::ProcessHelpFile(helpfile::HelpFileMode::SavePosition, viewer, folder);
        ++counts.saves;
        const std::string leftLine = "\x81\x9e"
                                     "4- "
            + std::to_string(static_cast<long>(viewer.left)) + "\r\n";
        counts.positionsWritten += readFile(folder / "help.txt").find(leftLine) != std::string::npos;
    }
    stop = true;
    appender.join();
    counts.appended = appended;
    counts.kept = countKept(readFile(folder / "help.txt"), appended);
    std::filesystem::remove_all(folder);
    return counts;
}

} // namespace

int main(int argc, char** argv)
{
    std::chrono::seconds duration{10};
    bool openOnce = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            duration = std::chrono::seconds(std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--open-once") == 0)
            openOnce = true;
    }
    std::printf("%-10s %8s %10s %10s %10s %6s\n", "interval", "saves", "positioned", "appended", "kept", "lost");
    for (const int milliseconds : {1, 10, 100}) {
        const Counts counts = run(std::chrono::milliseconds(milliseconds), duration, openOnce);
        std::printf("%6d ms  %8ld %10ld %10ld %10ld %6ld\n", milliseconds, counts.saves, counts.positionsWritten,
            counts.appended, counts.kept, counts.appended - counts.kept);
    }
    return 0;
}
