// Times one search of a generated 64 MB help.txt next to a baseline measured in the same run:
// reading the file's bytes and decoding them. A search should stay within 2x of the baseline,
// for a query that is rare, one in every line, and one that folding must bring to the text.
#include "FastestRunReporter.h"
#include "GeneratedHelpFile.h"
#include "search/DocumentSearch.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace {

constexpr size_t kFileBytes = size_t(64) << 20;

struct Query {
    const char* name;
    const char16_t* text;
};

const Query kQueries[] = {
    {"RareAscii", u"Topic 32766"},            // one heading near the end
    {"EveryLineKatakana", u"ヘルプの使い方"}, // every body line: the list fills, the count goes on
    {"FullWidthToAscii", u"ＬＩＮＥ　１２３４５"}, // folding brings it to "line 12345"
};

class BenchFile {
public:
    BenchFile()
        : m_directory(std::filesystem::temp_directory_path() / ("pallaview-search-bench-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_directory);
        const std::string bytes = bench::generateHelpFile(kFileBytes);
        std::ofstream(m_directory / "help.txt", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~BenchFile() { std::filesystem::remove_all(m_directory); }
    BenchFile(const BenchFile&) = delete;
    BenchFile& operator=(const BenchFile&) = delete;

    const std::filesystem::path& directory() const { return m_directory; }

private:
    std::filesystem::path m_directory;
};

class RatioReporter : public bench::FastestRunReporter {
public:
    void printSummary() const
    {
        const auto& seconds = fastestSeconds();
        const auto baseline = seconds.find("Baseline");
        if (baseline == seconds.end())
            return;
        std::printf("\n%-20s %10s %12s %7s %7s\n", "search (64 MB)", "ms", "baseline ms", "ratio", "target");
        for (const Query& query : kQueries) {
            const auto found = seconds.find(std::string("Search/") + query.name);
            if (found != seconds.end())
                std::printf("%-20s %10.1f %12.1f %7.2f %7s\n", query.name, found->second * 1e3,
                            baseline->second * 1e3, found->second / baseline->second, "<= 2.0");
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const BenchFile file;
    const std::filesystem::path directory = file.directory();
    const auto configure = [](benchmark::internal::Benchmark* benchmark) {
        benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(3);
    };
    configure(benchmark::RegisterBenchmark("Baseline", [directory](benchmark::State& state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(bench::readAndDecode(directory / "help.txt").data());
    }));
    for (const Query& query : kQueries) {
        configure(benchmark::RegisterBenchmark((std::string("Search/") + query.name).c_str(),
            [directory, query](benchmark::State& state) {
                qsizetype count = 0;
                for (auto _ : state)
                    count = search::searchDocument(directory, QStringView(query.text), search::KanaMatching::Distinct).count;
                state.counters["hits"] = static_cast<double>(count);
            }));
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
