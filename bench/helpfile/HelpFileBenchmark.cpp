// Times each pass over generated help files of 1, 16 and 64 MB next to a baseline measured in the
// same run: reading the file's bytes and decoding them (for a save: that plus writing the file
// once, synced). Prints the ratios at the end; a pass should stay within 1.5x of its baseline
// (2x for a save), and its time per MB should not grow with the file.
#include "helpfile/Cp932Codec.h"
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

constexpr int kTopics = 32767;
constexpr int kSizesMb[] = {1, 16, 64};


// About 40 characters a line: Japanese text (two bytes a character) mixed with ASCII.
std::string bodyLine(int number)
{
    std::string line = "\x83\x77\x83\x8b\x83\x76\x82\xcc\x8e\x67\x82\xa2\x95\xfb\x81\x40" "line ";
    line += std::to_string(number);
    line += " of the topic text, with words.\r\n";
    return line;
}

std::string generateHelpFile(size_t targetBytes)
{
    std::string file = "\x81\x9e" "1-12\r\n\x81\x9c\x83\x77\x83\x8b\x83\x76 Benchmark Guide\r\nIntroduction.\r\n";
    file.reserve(targetBytes + 256);
    int line = 0;
    for (int topic = 0; topic < kTopics; ++topic) {
        file += "\x81\xa1Topic ";
        file += std::to_string(topic);
        file += "\r\n";
        const size_t topicEnd = targetBytes * static_cast<size_t>(topic + 1) / kTopics;
        while (file.size() < topicEnd)
            file += bodyLine(line++);
    }
    file += "\x81\x9e" "2-1\r\n\x81\x9e" "4- 1500\r\n\x81\x9e" "5- 600\r\n";
    return file;
}

std::string readAll(const std::filesystem::path& path)
{
    std::string bytes(std::filesystem::file_size(path), '\0');
    std::ifstream(path, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void writeSynced(const std::filesystem::path& path, const std::string& bytes)
{
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0 || ::write(descriptor, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fsync(descriptor) != 0)
        std::perror("baseline write");
    if (descriptor >= 0)
        ::close(descriptor);
}

// The baseline: the least any pass must do, read every byte and decode it.
std::u16string readAndDecode(const std::filesystem::path& path)
{
    const std::string bytes = readAll(path);
    return helpfile::Cp932Codec::decode(bytes);
}

struct Measurement {
    std::string kind;
    int sizeMb;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            // The fastest repetition: other work on a shared machine only ever adds time.
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            const auto [entry, added] = m_seconds.emplace(run.run_name.function_name, seconds);
            if (!added)
                entry->second = std::min(entry->second, seconds);
        }
    }

    void printSummary(const std::map<std::string, Measurement>& names) const
    {
        std::map<std::pair<std::string, int>, double> byKind;
        for (const auto& [name, seconds] : m_seconds)
            if (const auto found = names.find(name); found != names.end())
                byKind[{found->second.kind, found->second.sizeMb}] = seconds;
        std::printf("\n%-13s %5s %10s %9s %12s %7s %7s\n", "pass", "MB", "ms", "ms/MB", "baseline ms", "ratio",
                    "target");
        for (const char* kind : {"Contents", "Topic", "WholeText", "SavePosition"}) {
            const bool save = std::string(kind) == "SavePosition";
            for (const int size : kSizesMb) {
                const double pass = byKind[{kind, size}];
                const double baseline = byKind[{save ? "BaselineWithWrite" : "Baseline", size}];
                if (pass == 0 || baseline == 0)
                    continue; // left out by --benchmark_filter
                std::printf("%-13s %5d %10.2f %9.3f %12.2f %7.2f %7s\n", kind, size, pass * 1e3, pass * 1e3 / size,
                            baseline * 1e3, pass / baseline, save ? "<= 2.0" : "<= 1.5");
            }
        }
    }

private:
    std::map<std::string, double> m_seconds;
};

class BenchFiles {
public:
    BenchFiles() : m_root(std::filesystem::temp_directory_path() / (std::string("pallaview-bench-") + std::to_string(::getpid())))
    {
        for (const int size : kSizesMb) {
            std::filesystem::create_directories(directory(size));
            const std::string bytes = generateHelpFile(static_cast<size_t>(size) << 20);
            std::ofstream(directory(size) / "help.txt", std::ios::binary).write(bytes.data(), bytes.size());
        }
    }
    ~BenchFiles() { std::filesystem::remove_all(m_root); }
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
    viewer.selectedEntry = u"■Topic " + [] {
        const std::string last = std::to_string(kTopics - 1);
        return std::u16string(last.begin(), last.end());
    }();
    for (auto _ : state) {
        helpfile::ProcessHelpFile(mode, viewer, directory);
        benchmark::DoNotOptimize(viewer.topicTextLength);
    }
    state.SetBytesProcessed(state.iterations() * (static_cast<int64_t>(sizeMb) << 20));
}

void registerAll(const BenchFiles& files, std::map<std::string, Measurement>& names)
{
    const std::pair<const char*, HelpFileMode> modes[] = {{"Contents", HelpFileMode::Contents},
                                                         {"Topic", HelpFileMode::Topic},
                                                         {"WholeText", HelpFileMode::WholeText},
                                                         {"SavePosition", HelpFileMode::SavePosition}};
    for (const int size : kSizesMb) {
        const std::filesystem::path directory = files.directory(size);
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
        add("Baseline", [directory](benchmark::State& state) {
            for (auto _ : state)
                benchmark::DoNotOptimize(readAndDecode(directory / "help.txt").data());
        });
        add("BaselineWithWrite", [directory](benchmark::State& state) {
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
    benchmark::Initialize(&argc, argv);
    const BenchFiles files;
    std::map<std::string, Measurement> names;
    registerAll(files, names);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary(names);
    benchmark::Shutdown();
    return 0;
}
