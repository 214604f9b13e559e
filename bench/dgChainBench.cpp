// The dependency graph's costs: a clean plug pull, dirty propagation and recompute along a chain
// of vnMultiTrigger nodes, and pulling the same chain unchanged, each beside a plain function
// chain doing the same arithmetic.
#include "bench/benchRatios.h"
#include "dg/scene.h"
#include "scene/pluginLoader.h"
#include "scene/session.h"

#include <maya/MDGModifier.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A chain of n triggers in "lowest" mode: node i takes node i-1's outWeight and a constant.
struct Chain {
    std::vector<MObject> nodes;
    MPlug head; // inputValues[0] of the first node
    MPlug tail; // outWeight of the last node
};

Chain buildChain(int length)
{
    vnhost::Scene::instance().clear();
    Chain chain;
    MDGModifier modifier;
    for (int i = 0; i < length; ++i) {
        MFnDependencyNode fn;
        MObject node = fn.create("vnMultiTrigger");
        fn.findPlug("inputValues", true).elementByLogicalIndex(1).setValue(0.5 + 1e-6 * i);
        if (!chain.nodes.empty()) {
            MFnDependencyNode previous(chain.nodes.back());
            modifier.connect(previous.findPlug("outWeight", true),
                fn.findPlug("inputValues", true).elementByLogicalIndex(0));
        }
        chain.nodes.push_back(node);
    }
    modifier.doIt();
    chain.head = MFnDependencyNode(chain.nodes.front())
                     .findPlug("inputValues", true)
                     .elementByLogicalIndex(0);
    chain.tail = MFnDependencyNode(chain.nodes.back()).findPlug("outWeight", true);
    chain.head.setValue(0.25);
    chain.tail.asDouble();
    return chain;
}

// The same chain as plain code: each stage keeps its constant and its last result.
struct PlainStage {
    double constant;
    double result;
};

double plainPull(std::vector<PlainStage>& stages, double headValue)
{
    double value = headValue;
    for (PlainStage& stage : stages) {
        stage.result = std::min(value, stage.constant);
        value = stage.result;
    }
    return value;
}

std::vector<PlainStage> plainChain(int length)
{
    std::vector<PlainStage> stages(length);
    for (int i = 0; i < length; ++i)
        stages[i] = {0.5 + 1e-6 * i, 0.0};
    return stages;
}

void CleanPull(benchmark::State& state)
{
    Chain chain = buildChain(1);
    double value = 0.0;
    for (auto _ : state) {
        chain.tail.getValue(value);
        benchmark::DoNotOptimize(value);
    }
}

void CleanPullBaseline(benchmark::State& state)
{
    auto stage = std::make_unique<PlainStage>(PlainStage{0.5, 0.25});
    PlainStage* volatile cached = stage.get();
    for (auto _ : state) {
        double value = cached->result;
        benchmark::DoNotOptimize(value);
    }
}

void DirtyChain(benchmark::State& state)
{
    Chain chain = buildChain(static_cast<int>(state.range(0)));
    double head = 0.25;
    for (auto _ : state) {
        head = head == 0.25 ? 0.125 : 0.25;
        chain.head.setValue(head);
        benchmark::DoNotOptimize(chain.tail.asDouble());
    }
}

void DirtyChainBaseline(benchmark::State& state)
{
    std::vector<PlainStage> stages = plainChain(static_cast<int>(state.range(0)));
    double head = 0.25;
    for (auto _ : state) {
        head = head == 0.25 ? 0.125 : 0.25;
        benchmark::DoNotOptimize(plainPull(stages, head));
    }
}

void UnchangedChain(benchmark::State& state)
{
    Chain chain = buildChain(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(chain.tail.asDouble());
}

void UnchangedChainBaseline(benchmark::State& state)
{
    std::vector<PlainStage> stages = plainChain(static_cast<int>(state.range(0)));
    plainPull(stages, 0.25);
    PlainStage* volatile last = &stages.back();
    for (auto _ : state)
        benchmark::DoNotOptimize(last->result);
}

BENCHMARK(CleanPull);
BENCHMARK(CleanPullBaseline);
BENCHMARK(DirtyChain)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(DirtyChainBaseline)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(UnchangedChain)->Arg(1000)->Arg(10000);
BENCHMARK(UnchangedChainBaseline)->Arg(1000)->Arg(10000);

} // namespace

int main(int argc, char** argv)
{
    vnhost::startSession({MGlobal::kBatch});
    std::string name;
    if (!vnhost::PluginLoader::instance().load("tolvane", &name)) {
        std::fprintf(stderr, "cannot load the tolvane plug-in\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    tolvane::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios({
        {"CleanPull", "CleanPullBaseline"},
        {"DirtyChain/1000", "DirtyChainBaseline/1000"},
        {"DirtyChain/10000", "DirtyChainBaseline/10000"},
        {"UnchangedChain/1000", "UnchangedChainBaseline/1000"},
        {"UnchangedChain/10000", "UnchangedChainBaseline/10000"},
    });
    std::printf("\nper edge, dirty + recompute: %.2f ns (1,000 nodes), %.2f ns (10,000 nodes)\n",
        reporter.nanoseconds("DirtyChain/1000") / 1000.0,
        reporter.nanoseconds("DirtyChain/10000") / 10000.0);
    vnhost::endSession();
    return 0;
}
