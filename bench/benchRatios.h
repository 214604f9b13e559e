// What every benchmark prints: first the build, compiler and flags its figures come from and the
// machine's load, then each figure once, beside its baseline and its goal.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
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

/// Prints the build type, the compiler and the flags the benchmarks were compiled with, and the
/// machine's processors and load (the figures move with it).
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
    double load[3] = {0.0, 0.0, 0.0};
    if (getloadavg(load, 3) == 3)
        std::printf("machine: %u processors, load average %.2f %.2f %.2f\n",
            std::thread::hardware_concurrency(), load[0], load[1], load[2]);
    std::fflush(stdout);
}

/// What a figure counts.
enum class Unit {
    kTime, ///< nanoseconds, printed in the unit that suits them
    kBytes,
    kCount, ///< a plain number (of differences, of points)
};

/// One figure: ours (and the baseline's) value divided by `per` (the nodes, edges or fields it
/// covers), with its goal: the largest ratio to the baseline the goal allows, or (when that is
/// 0) the largest value per unit. A figure with an empty `goal` is printed for information.
struct Goal {
    std::string figure;
    double ours = 0.0; ///< per run: nanoseconds (kTime), bytes or a count
    double baseline = 0.0; ///< of the baseline, in the same unit; 0 when there is none
    double per = 1.0;
    double maxRatio = 0.0;
    std::string goal; ///< the goal in words
    double maxValue = 0.0; ///< per unit, in the figure's unit
    Unit unit = Unit::kTime;
    /// Whether a figure of 0 is a measurement (a count of differences) rather than a run that
    /// did not take place.
    bool zeroIsMeasured = false;

    Goal(std::string figure, double ours, double baseline = 0.0, double per = 1.0,
        double maxRatio = 0.0, std::string goal = {}, double maxValue = 0.0,
        Unit unit = Unit::kTime, bool zeroIsMeasured = false)
        : figure(std::move(figure))
        , ours(ours)
        , baseline(baseline)
        , per(per)
        , maxRatio(maxRatio)
        , goal(std::move(goal))
        , maxValue(maxValue)
        , unit(unit)
        , zeroIsMeasured(zeroIsMeasured)
    {
    }
};

/// `value` in the figure's unit, e.g. "62.24 ms", "9.2 KB", "3".
inline std::string formatValue(double value, Unit unit)
{
    char text[48];
    if (unit == Unit::kCount) {
        std::snprintf(text, sizeof text, "%.6g", value);
        return text;
    }
    const char* const timeUnits[] = {"ns", "us", "ms", "s"};
    const char* const byteUnits[] = {"B", "KB", "MB", "GB"};
    const char* const* units = unit == Unit::kTime ? timeUnits : byteUnits;
    const double step = unit == Unit::kTime ? 1000.0 : 1024.0;
    int at = 0;
    while (at < 3 && value >= step * 0.9995) {
        value /= step;
        ++at;
    }
    std::snprintf(
        text, sizeof text, "%.*f %s", value < 10.0 ? 2 : (value < 100.0 ? 1 : 0), value, units[at]);
    return text;
}

/// Prints each figure once: ours and the baseline per unit, their ratio, the goal and whether
/// it is met ("-" for a figure without a goal, "not run" for one that was filtered out).
inline void printGoals(const std::vector<Goal>& goals)
{
    std::size_t width = 6;
    for (const Goal& g : goals)
        width = std::max(width, g.figure.size());
    std::size_t goalWidth = 4;
    for (const Goal& g : goals)
        goalWidth = std::max(goalWidth, g.goal.size());
    std::printf("\n%-*s %11s %11s %9s  %-*s %s\n", static_cast<int>(width), "figure", "ours",
        "baseline", "ratio", static_cast<int>(goalWidth), "goal", "met");
    for (const Goal& g : goals) {
        const bool measured = g.ours > 0.0 || g.zeroIsMeasured;
        const bool hasBaseline = g.baseline > 0.0;
        const double ours = g.ours / g.per;
        const double base = g.baseline / g.per;
        const double ratio = hasBaseline ? ours / base : 0.0;
        char ratioText[24] = "-";
        if (measured && hasBaseline)
            std::snprintf(ratioText, sizeof ratioText, ratio < 0.1 ? "%.2gx" : "%.2fx", ratio);
        const char* met = "-";
        if (!measured || (g.maxRatio > 0.0 && !hasBaseline))
            met = g.goal.empty() ? "-" : "not run";
        else if (g.maxRatio > 0.0)
            met = ratio <= g.maxRatio ? "yes" : "NO";
        else if (!g.goal.empty())
            met = ours <= g.maxValue ? "yes" : "NO";
        std::printf("%-*s %11s %11s %9s  %-*s %s\n", static_cast<int>(width), g.figure.c_str(),
            measured ? formatValue(ours, g.unit).c_str() : "-",
            hasBaseline ? formatValue(base, g.unit).c_str() : "-", ratioText,
            static_cast<int>(goalWidth), g.goal.empty() ? "-" : g.goal.c_str(), met);
    }
    std::fflush(stdout);
}

/// Collects each run's time per iteration (ns) and counters by benchmark name, for
/// printGoals(). Google Benchmark's own table (and its context lines) are printed only when
/// `quiet` is false or TOLVANE_BENCH_TABLE is set in the environment: they repeat the figures,
/// and the Debian library's context says "Library was built as DEBUG", which concerns the
/// benchmark library's own build, not the code measured (printBuild() says what that is).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(bool quiet = true)
        : m_table(!quiet || std::getenv("TOLVANE_BENCH_TABLE") != nullptr)
    {
    }

    void printGoals(const std::vector<Goal>& goals) const { tolvane::bench::printGoals(goals); }

    bool ReportContext(const Context& context) override
    {
        printBuild();
        return m_table ? ConsoleReporter::ReportContext(context) : true;
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                m_nanoseconds[run.benchmark_name()]
                    = run.GetAdjustedRealTime() * nanosecondsPer(run.time_unit);
                for (const auto& [name, counter] : run.counters)
                    m_counters[run.benchmark_name() + "#" + name] = counter.value;
            }
        if (m_table)
            ConsoleReporter::ReportRuns(runs);
    }

    /// The time per iteration of a run, in nanoseconds; 0 when it did not run.
    double nanoseconds(const std::string& name) const
    {
        auto it = m_nanoseconds.find(name);
        return it == m_nanoseconds.end() ? 0.0 : it->second;
    }

    /// A counter a run set, or -1 when it did not run.
    double counter(const std::string& name, const std::string& counterName) const
    {
        auto it = m_counters.find(name + "#" + counterName);
        return it == m_counters.end() ? -1.0 : it->second;
    }

    /// Whether the run took place (not filtered out).
    bool ran(const std::string& name) const { return m_nanoseconds.count(name) != 0; }

private:
    bool m_table = false;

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
    std::map<std::string, double> m_counters;
};

} // namespace tolvane::bench
