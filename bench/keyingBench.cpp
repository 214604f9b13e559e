// Keying one key at a time: setKeyframe commands (undoable, each its own step) and
// MFnAnimCurve::addKey calls (each with its own MAnimCurveChange, as a tool records them), adding
// keys in time order to one curve. The cost per key with 1,000 keys beside the cost per key with
// 10,000: linear keying costs the same per key however many the curve holds.
#include "bench/benchHost.h"
#include "bench/benchRatios.h"
#include "command/undoQueue.h"

#include <maya/MAnimCurveChange.h>
#include <maya/MFnAnimCurve.h>
#include <maya/MGlobal.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>
#include <maya/MTime.h>

#include <memory>
#include <string>
#include <vector>

namespace {

void run(const std::string& command)
{
    MGlobal::executeCommand(command.c_str(), false, true);
}

/// A fresh transform named `name` (the previous one and the undo queue cleared).
void freshTransform(const char* name)
{
    run("file -f -new");
    vnhost::UndoQueue::instance().flush();
    run(std::string("createNode transform -n ") + name);
}

void SetKeyframeOneAtATime(benchmark::State& state)
{
    const int keys = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        freshTransform("keyed");
        state.ResumeTiming();
        for (int k = 0; k < keys; ++k)
            run("setKeyframe -t " + std::to_string(k + 1) + " -v " + std::to_string(k % 7)
                + " keyed.tx");
    }
    state.counters["keys"] = keys;
}

void AddKeyOneAtATime(benchmark::State& state)
{
    const int keys = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<MAnimCurveChange>> changes;
    for (auto _ : state) {
        state.PauseTiming();
        changes.clear();
        freshTransform("added");
        MSelectionList list;
        list.add("added.tx");
        MPlug plug;
        list.getPlug(0, plug);
        MFnAnimCurve curve;
        curve.create(plug);
        changes.reserve(static_cast<std::size_t>(keys));
        state.ResumeTiming();
        for (int k = 0; k < keys; ++k) {
            changes.push_back(std::make_unique<MAnimCurveChange>());
            curve.addKey(MTime(k + 1.0, MTime::kFilm), k % 7, MFnAnimCurve::kTangentGlobal,
                MFnAnimCurve::kTangentGlobal, changes.back().get());
        }
    }
    state.counters["keys"] = keys;
}

BENCHMARK(SetKeyframeOneAtATime)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(AddKeyOneAtATime)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!tolvane::bench::startPluginSession())
        return 1;
    vnhost::UndoQueue::instance().setEnabled(true);
    benchmark::Initialize(&argc, argv);
    tolvane::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ns = [&](const char* name) { return reporter.nanoseconds(name); };
    // Per key: the run's time over its key count.
    reporter.printGoals({
        {"setKeyframe per key, 1,000 keys", ns("SetKeyframeOneAtATime/1000") / 1000},
        {"setKeyframe per key, 10,000 vs 1,000 keys", ns("SetKeyframeOneAtATime/10000") / 10000,
            ns("SetKeyframeOneAtATime/1000") / 1000, 1, 1.2, "<= 1.2x (linear)"},
        {"addKey per key, 1,000 keys", ns("AddKeyOneAtATime/1000") / 1000},
        {"addKey per key, 10,000 vs 1,000 keys", ns("AddKeyOneAtATime/10000") / 10000,
            ns("AddKeyOneAtATime/1000") / 1000, 1, 1.2, "<= 1.2x (linear)"},
    });
    return 0;
}
