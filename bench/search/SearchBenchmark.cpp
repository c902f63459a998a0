// Times searches of a generated help.txt next to a baseline measured in the same run: reading the
// file's bytes and decoding them. A search should stay within 2x of the baseline, for a query that
// is rare, one in every line (millions of hits, every one of them kept for the list), and one that
// folding must bring to the text. The memory a search needs is measured in a child process of its
// own (its peak resident size), against the file's size: within 1.5x even with millions of hits.
// The file is generated here, 200 MB by default (PALLAVIEW_SEARCH_BENCH_MB to change it), and
// removed at the end.
#include "FastestRunReporter.h"
#include "GeneratedHelpFile.h"
#include "search/DocumentSearch.h"

#include <benchmark/benchmark.h>

#if defined(__unix__)
#include <sys/resource.h>
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

struct Query {
    const char* name;
    const char16_t* text;
};

const Query kQueries[] = {
    {"RareAscii", u"Topic 32766"}, // one heading near the end
    {"EveryLineKatakana", u"ヘルプの使い方"}, // every body line: millions of hits
    {"FullWidthToAscii", u"ＬＩＮＥ　１２３４５"}, // folding brings it to "line 12345"
};

size_t fileBytes()
{
    const char* megabytes = std::getenv("PALLAVIEW_SEARCH_BENCH_MB");
    return (megabytes ? std::strtoull(megabytes, nullptr, 10) : 200) << 20;
}

// Written a topic at a time, so the benchmark itself never holds the file. Lines of about a
// hundred bytes: 200 MB give two million body lines.
void writeHelpFile(const std::filesystem::path& path, size_t targetBytes)
{
    std::ofstream out(path, std::ios::binary);
    const std::string head = "\x81\x9e"
                             "1-12\r\n\x81\x9c\x83\x77\x83\x8b\x83\x76 Benchmark Guide\r\nIntroduction.\r\n";
    out << head;
    size_t written = head.size();
    int line = 0;
    std::string topicText;
    for (int topic = 0; topic < bench::kTopics; ++topic) {
        topicText = "\x81\xa1Topic " + std::to_string(topic) + "\r\n";
        const size_t topicEnd = targetBytes * static_cast<size_t>(topic + 1) / bench::kTopics;
        while (written + topicText.size() < topicEnd) {
            std::string body = bench::bodyLine(line++);
            body.insert(body.size() - 2, " More words, as long as a line of prose.");
            topicText += body;
        }
        out << topicText;
        written += topicText.size();
    }
}

class BenchFile {
public:
    BenchFile()
        : m_directory(std::filesystem::temp_directory_path() / ("pallaview-search-bench-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_directory);
        writeHelpFile(m_directory / "help.txt", fileBytes());
    }
    ~BenchFile() { std::filesystem::remove_all(m_directory); }
    BenchFile(const BenchFile&) = delete;
    BenchFile& operator=(const BenchFile&) = delete;

    const std::filesystem::path& directory() const { return m_directory; }
    std::uintmax_t size() const { return std::filesystem::file_size(m_directory / "help.txt"); }

private:
    std::filesystem::path m_directory;
};

struct MemoryUse {
    double peakBytes = 0;
    double hits = 0;
};

// The peak resident size of a child that searches and keeps every hit, as the find window does.
// Measured where a child can be forked (not on Windows, where it reads as 0).
MemoryUse measureInChild(const std::filesystem::path& directory, const Query& query)
{
#if !defined(__unix__)
    Q_UNUSED(directory);
    Q_UNUSED(query);
    return {};
#else
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        const search::SearchResult result
            = search::searchDocument(directory, QStringView(query.text), search::KanaMatching::Distinct);
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const MemoryUse use{static_cast<double>(usage.ru_maxrss) * 1024.0, static_cast<double>(result.hits.size())};
        [[maybe_unused]] const auto sent = ::write(channel[1], &use, sizeof use);
        ::_exit(0);
    }
    MemoryUse use;
    [[maybe_unused]] const auto received = ::read(channel[0], &use, sizeof use);
    ::waitpid(child, nullptr, 0);
    ::close(channel[0]);
    ::close(channel[1]);
    return use;
#endif
}

class RatioReporter : public bench::FastestRunReporter {
public:
    void printSummary(double fileBytes, const std::map<std::string, MemoryUse>& memory) const
    {
        const auto& seconds = fastestSeconds();
        const auto baseline = seconds.find("Baseline");
        if (baseline == seconds.end())
            return;
        std::printf("\n%-20s %9s %9s %7s %7s %10s %8s %7s\n", "search", "ms", "base ms", "ratio", "target", "hits",
            "peak MB", "x file");
        for (const Query& query : kQueries) {
            const auto found = seconds.find(std::string("Search/") + query.name);
            if (found == seconds.end())
                continue;
            const MemoryUse& use = memory.at(query.name);
            std::printf("%-20s %9.1f %9.1f %7.2f %7s %10.0f %8.1f %7.2f (target <= 1.5)\n", query.name,
                found->second * 1e3, baseline->second * 1e3, found->second / baseline->second, "<= 2.0", use.hits,
                use.peakBytes / 1048576.0, use.peakBytes / fileBytes);
        }
        std::printf("file: %.1f MB\n", fileBytes / 1048576.0);
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const BenchFile file;
    const std::filesystem::path directory = file.directory();
    std::map<std::string, MemoryUse> memory;
    for (const Query& query : kQueries)
        memory[query.name] = measureInChild(directory, query);
    const auto configure = [](benchmark::internal::Benchmark* benchmark) {
        benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(3);
    };
    configure(benchmark::RegisterBenchmark("Baseline", [directory](benchmark::State& state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(bench::readAndDecode(directory / "help.txt").data());
    }));
    for (const Query& query : kQueries) {
        configure(benchmark::RegisterBenchmark(
            (std::string("Search/") + query.name).c_str(), [directory, query](benchmark::State& state) {
                qsizetype count = 0;
                for (auto _ : state)
                    count = search::searchDocument(directory, QStringView(query.text), search::KanaMatching::Distinct)
                                .hits.size();
                state.counters["hits"] = static_cast<double>(count);
            }));
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary(static_cast<double>(file.size()), memory);
    benchmark::Shutdown();
    return 0;
}
