// Runs the registered benchmarks and prints, for each pair, how our code compares to its
// hand-written baseline; says first which build and compiler flags the figures come from.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tolvane::bench {

/// The build the benchmarks were compiled in (set by bench/CMakeLists.txt).
#ifndef TOLVANE_BENCH_BUILD
#define TOLVANE_BENCH_BUILD "unknown"
#endif
#ifndef TOLVANE_BENCH_FLAGS
#define TOLVANE_BENCH_FLAGS "unknown"
#endif

/// Prints the build type, the compiler and the flags the benchmarks were compiled with.
inline void printBuild()
{
#if defined(__clang__)
    const char* compiler = "Clang " __clang_version__;
#elif defined(__GNUC__)
    const char* compiler = "GCC " __VERSION__;
#else
    const char* compiler = "unknown compiler";
#endif
    std::printf("build: %s, %s, flags: %s\n", TOLVANE_BENCH_BUILD, compiler, TOLVANE_BENCH_FLAGS);
}

/// One figure with its goal: ours (and the baseline's) time divided by `per` (the nodes or
/// edges it covers), and the largest ratio to the baseline the goal allows, or (when that is
/// 0) the longest time per unit.
struct Goal {
    std::string figure;
    double ours = 0.0; ///< ns per run
    double baseline = 0.0; ///< ns per run of the baseline
    double per = 1.0;
    double maxRatio = 0.0;
    std::string goal; ///< the goal in words
    double maxNanoseconds = 0.0;
};

/// Collects each run's time per iteration (ns) by benchmark name. Prints the runs as Google
/// Benchmark's console table unless `quiet`, in which case only the figures printed by
/// printGoals() and printRatios() appear (each figure once).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(bool quiet = false) : m_quiet(quiet) { }

    bool ReportContext(const Context& context) override
    {
        printBuild();
        return m_quiet ? true : ConsoleReporter::ReportContext(context);
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_nanoseconds[run.benchmark_name()]
                    = run.GetAdjustedRealTime() * nanosecondsPer(run.time_unit);
        if (!m_quiet)
            ConsoleReporter::ReportRuns(runs);
    }

    /// Prints each figure once: ours and the baseline per unit, their ratio, the goal and
    /// whether it is met.
    void printGoals(const std::vector<Goal>& goals) const
    {
        std::printf("\n%-44s %12s %12s %9s  %-34s %s\n", "figure", "ours (ns)", "base (ns)",
            "ratio", "goal", "met");
        for (const Goal& g : goals) {
            const double ours = g.ours / g.per;
            const double base = g.baseline / g.per;
            const double ratio
                = base > 0.0 ? ours / base : std::numeric_limits<double>::quiet_NaN();
            std::printf("%-44s %12.2f %12.2f %8.2fx  %-34s %s\n", g.figure.c_str(), ours, base,
                ratio, g.goal.c_str(),
                (g.maxRatio > 0.0 ? ratio <= g.maxRatio : ours <= g.maxNanoseconds) ? "yes" : "NO");
        }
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
    bool m_quiet = false;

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
