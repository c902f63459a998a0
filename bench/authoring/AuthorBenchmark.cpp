// Times `pallaview-author check` over the generated help files of 16 and 64 MB next to the file
// module's baseline measured in the same run: reading the file's bytes and decoding them. Prints
// the ratios at the end; check should stay within 1.5x of its baseline, and its time per MB should
// not grow from 16 to 64 MB.
#include "FastestRunReporter.h"
#include "GeneratedHelpFile.h"
#include "authoring/CommandLine.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int kSizesMb[] = {16, 64};

std::string runName(const char* kind, int sizeMb)
{
    return std::string(kind) + "/" + std::to_string(sizeMb) + "MB";
}

class RatioReporter : public bench::FastestRunReporter {
public:
    void printSummary() const
    {
        std::printf(
            "\n%-6s %5s %10s %9s %12s %7s %7s\n", "pass", "MB", "ms", "ms/MB", "baseline ms", "ratio", "target");
        for (const int size : kSizesMb) {
            const auto check = fastestSeconds().find(runName("Check", size));
            const auto baseline = fastestSeconds().find(runName("Baseline", size));
            if (check == fastestSeconds().end() || baseline == fastestSeconds().end())
                continue; // left out by --benchmark_filter
            std::printf("%-6s %5d %10.2f %9.3f %12.2f %7.2f %7s\n", "check", size, check->second * 1e3,
                check->second * 1e3 / size, baseline->second * 1e3, check->second / baseline->second, "<= 1.5");
        }
    }
};

class BenchFiles {
public:
    BenchFiles()
        : m_root(std::filesystem::temp_directory_path() / ("pallaview-author-bench-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_root);
        for (const int size : kSizesMb) {
            const std::string bytes = bench::generateHelpFile(static_cast<size_t>(size) << 20);
            std::ofstream(file(size), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    }
    ~BenchFiles() { std::filesystem::remove_all(m_root); }
    BenchFiles(const BenchFiles&) = delete;
    BenchFiles& operator=(const BenchFiles&) = delete;

    std::filesystem::path file(int sizeMb) const { return m_root / (std::to_string(sizeMb) + "MB.txt"); }

private:
    std::filesystem::path m_root;
};

// The whole command as a user runs it: read, check, place the findings, print them.
void runCheck(benchmark::State& state, const std::string& file)
{
    const char* argv[] = {"pallaview-author", "check", file.c_str()};
    for (auto _ : state) {
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        const int status = authoring::runCommandLine(3, argv, in, out, err);
        if (status != 0)
            state.SkipWithError(("check found something: " + out.str() + err.str()).c_str());
        benchmark::DoNotOptimize(out.str().size());
    }
}

void registerAll(const BenchFiles& files)
{
    for (const int size : kSizesMb) {
        const std::string file = files.file(size).string();
        const auto add = [](const std::string& name, auto&& function) {
            benchmark::RegisterBenchmark(name.c_str(), function)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(0.5)
                ->Repetitions(3);
        };
        add(runName("Baseline", size), [file](benchmark::State& state) {
            for (auto _ : state)
                benchmark::DoNotOptimize(bench::readAndDecode(file).data());
        });
        add(runName("Check", size), [file](benchmark::State& state) { runCheck(state, file); });
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const BenchFiles files;
    registerAll(files);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
