// Times `pallaview-author check` over the generated help files of 16 and 64 MB next to the file
// module's baseline measured in the same run: reading the file's bytes and decoding them. Prints
// the ratios at the end; check should stay within 1.5x of its baseline, and its time per MB should
// not grow from 16 to 64 MB.
//
// Then the memory of convert (both ways) and fix on a file of 200 MB, each pass's peak resident
// memory over what the process held before it, as a ratio to the file's size, next to the same
// ratio for only reading the file, in the same run: each should stay within 3x. (Linux: the peak
// is reset between passes through /proc/self/clear_refs.)
#include "FastestRunReporter.h"
#include "GeneratedHelpFile.h"
#include "authoring/CommandLine.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>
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
    const std::filesystem::path& root() const { return m_root; }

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

constexpr std::size_t kMemoryFileMb = 200;

// A kilobyte count from /proc/self/status ("VmRSS", "VmHWM").
std::size_t statusKilobytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(key + ":"))
            return std::stoul(line.substr(key.size() + 1));
    return 0;
}

// The peak resident memory a pass adds to what the process holds when it starts, in bytes; no
// value where the system cannot reset the peak.
std::optional<double> peakBytesOf(const std::function<int()>& pass, int& status)
{
    if (!(std::ofstream("/proc/self/clear_refs") << "5"))
        return std::nullopt;
    const std::size_t before = statusKilobytes("VmRSS");
    status = pass();
    return static_cast<double>(statusKilobytes("VmHWM") - before) * 1024.0;
}

int runQuietly(std::vector<std::string> args)
{
    args.insert(args.begin(), "pallaview-author");
    std::vector<const char*> argv;
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    return authoring::runCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err);
}

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Convert both ways and fix an LF-only copy, each on the file of 200 MB, against reading it.
void printMemory(const std::filesystem::path& root)
{
    const std::filesystem::path codePage = root / "memory.txt";
    const std::filesystem::path utf8 = root / "memory-utf8.txt";
    const std::filesystem::path lineFeeds = root / "memory-lf.txt";
    {
        std::string bytes = bench::generateHelpFile(kMemoryFileMb << 20);
        writeFile(codePage, bytes);
        std::erase(bytes, '\r');
        writeFile(lineFeeds, bytes);
    }
    runQuietly({"convert", "--to=utf-8", codePage.string(), "-o", utf8.string()});
    struct Pass {
        const char* name;
        std::filesystem::path file;
        std::function<int()> run; // the exit status
    };
    const Pass passes[] = {
        {"read", codePage,
            [&] {
                benchmark::DoNotOptimize(bench::readAll(codePage).data());
                return 0;
            }},
        {"convert --to utf-8", codePage,
            [&] { return runQuietly({"convert", "--to=utf-8", codePage.string(), "-o", (root / "out.txt").string()}); }},
        {"convert --from utf-8", utf8,
            [&] { return runQuietly({"convert", "--from=utf-8", utf8.string(), "-o", (root / "out.txt").string()}); }},
        {"fix (LF to CR LF)", lineFeeds, [&] { return runQuietly({"fix", lineFeeds.string()}); }},
    };
    std::printf("\n%-22s %8s %10s %12s %7s\n", "memory of", "file MB", "peak MB", "peak / file", "target");
    for (const Pass& pass : passes) {
        const double fileBytes = static_cast<double>(std::filesystem::file_size(pass.file));
        int status = 0;
        const std::optional<double> peak = peakBytesOf(pass.run, status);
        if (!peak) {
            std::printf("%-22s the system cannot reset the peak memory; not measured\n", pass.name);
            continue;
        }
        std::printf("%-22s %8.1f %10.1f %12.2f %7s%s\n", pass.name, fileBytes / 1048576.0, *peak / 1048576.0,
            *peak / fileBytes, "<= 3", status == 0 ? "" : "  (did not run cleanly)");
    }
}

} // namespace

// --memory_only skips the timings; --no_memory skips the 200 MB memory passes.
int main(int argc, char** argv)
{
    bool memory = true;
    bool timings = true;
    std::vector<char*> rest;
    for (int index = 0; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (argument == "--memory_only")
            timings = false;
        else if (argument == "--no_memory")
            memory = false;
        else
            rest.push_back(argv[index]);
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    const BenchFiles files;
    if (timings) {
        registerAll(files);
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.printSummary();
    }
    if (memory)
        printMemory(files.root());
    benchmark::Shutdown();
    return 0;
}
