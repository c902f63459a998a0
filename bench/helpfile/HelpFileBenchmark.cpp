// Times each pass over generated help files of 1, 16 and 64 MB next to a baseline measured in the
// same run: reading the file's bytes and decoding them (for a save: that plus writing the file
// once, synced). Prints the ratios at the end; a pass should stay within 1.5x of its baseline
// (2x for a save), and its time per MB should not grow with the file.
#include "FastestRunReporter.h"
#include "GeneratedHelpFile.h"
#include "KeepingViewer.h"
#include "helpfile/HelpFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using helpfile::HelpFileMode;

using bench::generateHelpFile;
using bench::kTopics;
using bench::readAll;
using bench::readAndDecode;

constexpr int kSizesMb[] = {1, 16, 64};

// Replaces the file's content and waits for fsync, so the baseline of a save includes the flush to
// disk. A short write counts as a failure; a failure is only printed, and the benchmark goes on.
void writeSynced(const std::filesystem::path& path, const std::string& bytes)
{
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0 || ::write(descriptor, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fsync(descriptor) != 0)
        std::perror("baseline write");
    if (descriptor >= 0)
        ::close(descriptor);
}

// What the summary needs to know about a registered benchmark, kept beside its name so that the
// name need not be parsed.
struct Measurement {
    std::string kind;
    int sizeMb;
};

class RatioReporter : public bench::FastestRunReporter {
public:
    void printSummary(const std::map<std::string, Measurement>& names) const
    {
        // Regroups the times by kind and size, so that a pass can be looked up next to its
        // baseline. Results whose name is not in the map are left out.
        std::map<std::pair<std::string, int>, double> byKind;
        for (const auto& [name, seconds] : fastestSeconds())
            if (const auto found = names.find(name); found != names.end())
                byKind[{found->second.kind, found->second.sizeMb}] = seconds;
        std::printf("\n%-13s %5s %10s %9s %12s %7s %7s\n", "pass", "MB", "ms", "ms/MB", "baseline ms", "ratio",
                    "target");
        for (const char* kind : {"Contents", "Topic", "WholeText", "SavePosition"}) {
            const bool save = std::string(kind) == "SavePosition";
            for (const int size : kSizesMb) {
                // Indexing adds a zero for a pair that has no time, which the check below takes as
                // not run.
                const double pass = byKind[{kind, size}];
                // A save also writes the file, so it is held against the baseline that writes; the
                // other passes only against reading and decoding.
                const double baseline = byKind[{save ? "BaselineWithWrite" : "Baseline", size}];
                if (pass == 0 || baseline == 0)
                    continue; // left out by --benchmark_filter
                // Times arrive in seconds and are printed in milliseconds: 0.096 s for 64 MB
                // against a baseline of 0.080 s shows 96.00 ms, 1.500 ms/MB and a ratio of 1.20.
                std::printf("%-13s %5d %10.2f %9.3f %12.2f %7.2f %7s\n", kind, size, pass * 1e3, pass * 1e3 / size,
                            baseline * 1e3, pass / baseline, save ? "<= 2.0" : "<= 1.5");
            }
        }
    }
};

// Owns the generated files for as long as the benchmarks run. The process id in the folder's name
// keeps simultaneous runs apart.
class BenchFiles {
public:
    BenchFiles() : m_root(std::filesystem::temp_directory_path() / (std::string("pallaview-bench-") + std::to_string(::getpid())))
    {
        // The passes are given a folder rather than a file, so each size has its own folder with a
        // help.txt in it.
        for (const int size : kSizesMb) {
            std::filesystem::create_directories(directory(size));
            const std::string bytes = generateHelpFile(static_cast<size_t>(size) << 20);
            std::ofstream(directory(size) / "help.txt", std::ios::binary).write(bytes.data(), bytes.size());
        }
    }
    ~BenchFiles() { std::filesystem::remove_all(m_root); }
    // A copy would share the folder, and the first destructor to run would delete the files under
    // the other.
    BenchFiles(const BenchFiles&) = delete;
    BenchFiles& operator=(const BenchFiles&) = delete;

    std::filesystem::path directory(int sizeMb) const { return m_root / (std::to_string(sizeMb) + "MB"); }

private:
    std::filesystem::path m_root;
};

void runPasses(benchmark::State& state, HelpFileMode mode, const std::filesystem::path& directory, int sizeMb)
{
    KeepingViewer viewer;
    viewer.keepTopicText = false;
    // Selects the highest-numbered topic, counting from 0: with 100 topics the entry is "■Topic
    // 99". The number is plain ASCII digits, so widening it char by char gives correct UTF-16.
    viewer.selectedEntry = u"■Topic " + [] {
        const std::string last = std::to_string(kTopics - 1);
        return std::u16string(last.begin(), last.end());
    }();
    for (auto _ : state) {
        // A save at the place the file already holds writes nothing; moving the window each time
        // keeps every measured save a real one.
        viewer.left = viewer.left == 1500 ? 1515 : 1500;
        helpfile::ProcessHelpFile(mode, viewer, directory);
        benchmark::DoNotOptimize(viewer.topicTextLength);
    }
    // Counts the nominal size once per iteration, which lets the library report a throughput.
    state.SetBytesProcessed(state.iterations() * (static_cast<int64_t>(sizeMb) << 20));
}

// Registers both baselines and the four passes for each size, and fills names with the same
// strings that are registered; printSummary finds its results through them.
void registerAll(const BenchFiles& files, std::map<std::string, Measurement>& names)
{
    const std::pair<const char*, HelpFileMode> modes[] = {{"Contents", HelpFileMode::Contents},
                                                         {"Topic", HelpFileMode::Topic},
                                                         {"WholeText", HelpFileMode::WholeText},
                                                         {"SavePosition", HelpFileMode::SavePosition}};
    for (const int size : kSizesMb) {
        const std::filesystem::path directory = files.directory(size);
        // The folder's name doubles as the suffix, giving names such as "Topic/16MB".
        const std::string suffix = std::string(1, '/').append(files.directory(size).filename().string());
        auto add = [&](const std::string& kind, auto&& function) {
            names[kind + suffix] = {kind, size};
            // Several runs of at least half a second each: a file of 64 MB otherwise runs once.
            benchmark::RegisterBenchmark((kind + suffix).c_str(), function)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(0.5)
                ->Repetitions(3);
        };
        // The lambdas hold their own copy of the path, because they run only after this function
        // has returned.
        add("Baseline", [directory](benchmark::State& state) {
            for (auto _ : state)
                benchmark::DoNotOptimize(readAndDecode(directory / "help.txt").data());
        });
        add("BaselineWithWrite", [directory](benchmark::State& state) {
            // Read once before the timed loop, so that an iteration measures one read with
            // decoding and one synced write, not a second read.
            const std::string bytes = readAll(directory / "help.txt");
            for (auto _ : state) {
                benchmark::DoNotOptimize(readAndDecode(directory / "help.txt").data());
                writeSynced(directory / "copy.txt", bytes);
            }
        });
        for (const auto& [kind, mode] : modes)
            add(kind, [directory, mode, size](benchmark::State& state) { runPasses(state, mode, directory, size); });
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Takes the library's own flags out of argv before anything is registered or run.
    benchmark::Initialize(&argc, argv);
    // Generated before any timing starts, and declared here so that the files outlive the runs
    // that read them.
    const BenchFiles files;
    std::map<std::string, Measurement> names;
    registerAll(files, names);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary(names);
    benchmark::Shutdown();
    return 0;
}
