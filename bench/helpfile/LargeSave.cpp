// The save of a large help.txt (500 MB by default) against a baseline measured in the same run:
// reading the file, decoding it and writing it once, synced. Each runs in a child process of its
// own, so its peak resident memory is its own. Prints time and peak memory with their ratios:
// the save should take at most 2x the baseline's time, at most 2.2x the file's size in memory,
// and give its memory back after the pass.
//
//   helpfile_large_save [--mb N] [--folder DIR]   (the file is made in DIR, /tmp by default, and removed)
#include "KeepingViewer.h"
#include "helpfile/Cp932Codec.h"
#include "helpfile/HelpFile.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct ChildResult {
    double seconds = 0;
    double peakMb = 0;
    double residentAfterMb = 0;
};

// Japanese text mixed with ASCII, about 60 bytes a line, topics every 50 lines.
void generate(const std::filesystem::path& file, size_t bytes)
{
    std::ofstream out(file, std::ios::binary);
    out << "\x81\x9e"
           "1-12\r\n\x81\x9c"
           "Large Guide\r\n";
    std::string chunk;
    size_t written = 0;
    for (long line = 0; written < bytes; ++line) {
        chunk.clear();
        if (line % 50 == 0)
            chunk += "\x81\xa1Topic " + std::to_string(line / 50) + "\r\n";
        chunk += "\x83\x77\x83\x8b\x83\x76\x82\xcc\x8e\x67\x82\xa2\x95\xfb line " + std::to_string(line)
            + " of the text, with some words.\r\n";
        out << chunk;
        written += chunk.size();
    }
    out << "\x81\x9e"
           "4- 1500\r\n\x81\x9e"
           "5- 600\r\n";
}

double residentMb()
{
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1 << 20);
}

void baseline(const std::filesystem::path& folder)
{
    const std::filesystem::path file = folder / "help.txt";
    std::string bytes(std::filesystem::file_size(file), '\0');
    std::ifstream(file, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const std::u16string text = helpfile::Cp932Codec::decode(bytes);
    const int out = ::open((folder / "copy.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0 || ::write(out, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(out) != 0)
        std::perror("baseline write");
    ::close(out);
    std::printf("%s", text.empty() ? " " : ""); // keeps the decoding from being optimised away
}

void save(const std::filesystem::path& folder)
{
    KeepingViewer viewer;
    viewer.left = 1234;
    viewer.top = 567;
    helpfile::ProcessHelpFile(helpfile::HelpFileMode::SavePosition, viewer, folder);
}

// Runs work in a child; its time and peak memory come back through a pipe and the rusage.
template <typename Work> ChildResult inChild(Work work)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const auto start = std::chrono::steady_clock::now();
        work();
        ChildResult result;
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.residentAfterMb = residentMb();
        [[maybe_unused]] const ssize_t sent = ::write(channel[1], &result, sizeof result);
        ::_exit(0);
    }
    ::close(channel[1]);
    ChildResult result;
    if (::read(channel[0], &result, sizeof result) != sizeof result)
        std::fprintf(stderr, "the child failed\n");
    ::close(channel[0]);
    struct rusage usage { };
    int status = 0;
    ::wait4(child, &status, 0, &usage);
    result.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    size_t megabytes = 500;
    std::filesystem::path root = std::filesystem::temp_directory_path();
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--mb") == 0)
            megabytes = static_cast<size_t>(std::atol(argv[++i]));
        else if (std::strcmp(argv[i], "--folder") == 0)
            root = argv[++i];
    }
    const std::filesystem::path folder = root / ("pallaview-large-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    generate(folder / "help.txt", megabytes << 20);
    const double fileMb = static_cast<double>(std::filesystem::file_size(folder / "help.txt")) / (1 << 20);

    // Warm the page cache once so that neither side pays for the first read alone.
    inChild([&] { baseline(folder); });
    const ChildResult base = inChild([&] { baseline(folder); });
    const ChildResult saved = inChild([&] { save(folder); });
    std::filesystem::remove_all(folder);

    std::printf("file %.0f MB\n", fileMb);
    std::printf("%-22s %9s %12s %16s\n", "", "seconds", "peak MB", "resident after");
    std::printf("%-22s %9.2f %12.0f %16.0f\n", "read+decode+write", base.seconds, base.peakMb, base.residentAfterMb);
    std::printf("%-22s %9.2f %12.0f %16.0f\n", "save", saved.seconds, saved.peakMb, saved.residentAfterMb);
    std::printf("time ratio %.2f (target <= 2.0), peak memory / file size %.2f (target <= 2.2)\n",
        saved.seconds / base.seconds, saved.peakMb / fileMb);
    return 0;
}
