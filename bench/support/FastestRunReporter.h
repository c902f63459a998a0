#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Prints the runs as the console reporter does and keeps, per benchmark, the time of its fastest
// repetition: other work on a shared machine only ever adds time.
class FastestRunReporter : public benchmark::ConsoleReporter {
public:
    FastestRunReporter()
        : ConsoleReporter(OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            const auto [entry, added] = m_seconds.emplace(run.run_name.function_name, seconds);
            if (!added)
                entry->second = std::min(entry->second, seconds);
        }
    }

protected:
    // Seconds per iteration of each benchmark's fastest repetition, by benchmark name.
    const std::map<std::string, double>& fastestSeconds() const { return m_seconds; }

private:
    std::map<std::string, double> m_seconds;
};

} // namespace bench
