// Times the start-up's file pass alone: one Contents pass over <directory>/help.txt, into a viewer
// that only keeps what the pass gives it. Prints the median of RUNS passes in milliseconds.
//
//   startup_filepass DIRECTORY RUNS
#include "KeepingViewer.h"
#include "helpfile/HelpFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>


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
        entries = viewer.entries.size();
    }
    std::sort(times.begin(), times.end());
    std::printf("%.1f %zu\n", times[times.size() / 2], entries);
    return 0;
}
