// Runs the registered benchmarks and prints, for each pair, how our code compares to its
// hand-written baseline.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tolvane::bench {

/// Collects each run's time per iteration (ns) by benchmark name while printing as usual.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_nanoseconds[run.benchmark_name()]
                    = run.GetAdjustedRealTime() * nanosecondsPer(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }

    /// Prints "ours / baseline" for each pair whose both runs were measured.
    void printRatios(const std::vector<std::pair<std::string, std::string>>& pairs) const
    {
        std::printf(
            "\n%-52s %14s %14s %9s\n", "ours vs baseline", "ours (ns)", "base (ns)", "ratio");
        for (const auto& [ours, baseline] : pairs) {
            auto a = m_nanoseconds.find(ours);
            auto b = m_nanoseconds.find(baseline);
            if (a == m_nanoseconds.end() || b == m_nanoseconds.end())
                continue;
            std::printf("%-52s %14.2f %14.2f %8.2fx\n", ours.c_str(), a->second, b->second,
                a->second / b->second);
        }
    }

    double nanoseconds(const std::string& name) const
    {
        auto it = m_nanoseconds.find(name);
        return it == m_nanoseconds.end() ? 0.0 : it->second;
    }

private:
    static double nanosecondsPer(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond: return 1.0;
        case benchmark::kMicrosecond: return 1e3;
        case benchmark::kMillisecond: return 1e6;
        case benchmark::kSecond: return 1e9;
        }
        return 1.0;
    }

    std::map<std::string, double> m_nanoseconds;
};

} // namespace tolvane::bench
