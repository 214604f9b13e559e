// The dependency graph's costs: a clean plug pull, dirty propagation alone, dirty propagation
// and recompute along a chain of vnMultiTrigger nodes, and pulling the same chain unchanged, each
// beside plain code doing the same work; and a read at another time (a timed context) of a
// transform keyed on six channels, beside going to that time and reading it there.
#include "bench/benchHost.h"
#include "bench/benchRatios.h"
#include "dg/node.h"
#include "dg/scene.h"

#include <maya/MAnimControl.h>
#include <maya/MDGContext.h>
#include <maya/MDGModifier.h>
#include <maya/MFnAnimCurve.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MGlobal.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>
#include <maya/MTime.h>

#include <algorithm>
#include <cmath>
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
    bool dirty;
};

double plainPull(std::vector<PlainStage>& stages, double headValue)
{
    double value = headValue;
    for (PlainStage& stage : stages) {
        stage.result = std::min(value, stage.constant);
        stage.dirty = false;
        value = stage.result;
    }
    return value;
}

// Marks the stages dirty from the head, stopping at one already dirty (as the graph does).
void plainDirty(std::vector<PlainStage>& stages)
{
    for (PlainStage& stage : stages) {
        if (stage.dirty)
            break;
        stage.dirty = true;
    }
}

// Marks every value stored on the chain's nodes clean without computing anything, so the next
// set walks the whole chain again.
void markClean(vnhost::Slot& slot)
{
    slot.state().dirty = 0;
    if (!slot.elements)
        return;
    for (auto& element : slot.elements->items) {
        markClean(element->value);
        for (vnhost::Slot& child : element->slots)
            markClean(child);
    }
}

void markChainClean(const Chain& chain)
{
    for (const MObject& object : chain.nodes) {
        // Every value gets a slot of its own: one still at its default would stay dirty.
        vnhost::Node* node = vnhost::Node::from(object);
        for (size_t i = 0; i < node->attributeCount(); ++i)
            markClean(node->slot(static_cast<int>(i)));
    }
}

std::vector<PlainStage> plainChain(int length)
{
    std::vector<PlainStage> stages(length);
    for (int i = 0; i < length; ++i)
        stages[i] = {0.5 + 1e-6 * i, 0.0, false};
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
    auto stage = std::make_unique<PlainStage>(PlainStage{0.5, 0.25, false});
    PlainStage* volatile cached = stage.get();
    for (auto _ : state) {
        double value = cached->result;
        benchmark::DoNotOptimize(value);
    }
}

// Dirty propagation alone: the chain is marked clean (untimed) and its head set, which dirties
// every plug down to the tail.
void PropagateChain(benchmark::State& state)
{
    Chain chain = buildChain(static_cast<int>(state.range(0)));
    double head = 0.25;
    for (auto _ : state) {
        state.PauseTiming();
        markChainClean(chain);
        head = head == 0.25 ? 0.125 : 0.25;
        state.ResumeTiming();
        chain.head.setValue(head);
    }
}

void PropagateChainBaseline(benchmark::State& state)
{
    std::vector<PlainStage> stages = plainChain(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        for (PlainStage& stage : stages)
            stage.dirty = false;
        state.ResumeTiming();
        plainDirty(stages);
        benchmark::DoNotOptimize(stages.back().dirty);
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

// "obj" under the turned and moved "grp", keyed on its six channels with 500 keys each (as a
// motion trail's transform); gives obj's parentMatrix[0], which a trail reads at every sample.
MPlug keyedParentMatrix()
{
    vnhost::Scene::instance().clear();
    MGlobal::executeCommand("createNode transform -n grp; setAttr grp.rotate 20 30 0;"
                            "setAttr grp.translate 1 2 3; createNode transform -n obj -p grp;");
    MSelectionList list;
    MObject obj;
    list.add("obj");
    list.getDependNode(0, obj);
    MFnDependencyNode fn(obj);
    const char* const channels[6] = {"tx", "ty", "tz", "rx", "ry", "rz"};
    for (int c = 0; c < 6; ++c) {
        MFnAnimCurve curve;
        curve.create(fn.findPlug(channels[c], false),
            c < 3 ? MFnAnimCurve::kAnimCurveTL : MFnAnimCurve::kAnimCurveTA);
        for (int k = 0; k < 500; ++k)
            curve.addKey(MTime(1.0 + 20.0 * k, MTime::uiUnit()), 10.0 * std::sin(0.05 * k + c));
    }
    return fn.findPlug("parentMatrix", false).elementByLogicalIndex(0);
}

void TimedKeyedRead(benchmark::State& state)
{
    const MPlug plug = keyedParentMatrix();
    double frame = 1.0;
    for (auto _ : state) {
        frame = frame >= 9000.0 ? 1.0 : frame + 3.0;
        MObject matrix;
        MDGContext context(MTime(frame, MTime::uiUnit()));
        plug.getValue(matrix, context);
        benchmark::DoNotOptimize(matrix);
    }
}

void TimedKeyedReadBaseline(benchmark::State& state)
{
    const MPlug plug = keyedParentMatrix();
    double frame = 1.0;
    for (auto _ : state) {
        frame = frame >= 9000.0 ? 1.0 : frame + 3.0;
        MAnimControl::setCurrentTime(MTime(frame, MTime::uiUnit()));
        MObject matrix;
        plug.getValue(matrix);
        benchmark::DoNotOptimize(matrix);
    }
}

BENCHMARK(CleanPull);
BENCHMARK(CleanPullBaseline);
BENCHMARK(PropagateChain)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PropagateChainBaseline)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(DirtyChain)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(DirtyChainBaseline)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(UnchangedChain)->Arg(1000)->Arg(10000);
BENCHMARK(UnchangedChainBaseline)->Arg(1000)->Arg(10000);
BENCHMARK(TimedKeyedRead);
BENCHMARK(TimedKeyedReadBaseline);

} // namespace

int main(int argc, char** argv)
{
    if (!tolvane::bench::startPluginSession())
        return 1;
    benchmark::Initialize(&argc, argv);
    tolvane::bench::RatioReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ns = [&](const char* name) { return reporter.nanoseconds(name); };
    reporter.printGoals({
        {"clean pull (MPlug::getValue)", ns("CleanPull"), ns("CleanPullBaseline"), 1, 10,
            "<= 10x a plain read"},
        {"dirty propagation per edge, 1,000 nodes", ns("PropagateChain/1000"),
            ns("PropagateChainBaseline/1000"), 1000, 10, "<= 10x the plain chain"},
        {"dirty propagation per edge, 10,000 nodes", ns("PropagateChain/10000"),
            ns("PropagateChainBaseline/10000"), 10000, 10, "<= 10x the plain chain"},
        {"dirty + recompute per node, 1,000 nodes", ns("DirtyChain/1000"),
            ns("DirtyChainBaseline/1000"), 1000, 100, "<= 100x the plain chain"},
        {"dirty + recompute per node, 10,000 nodes", ns("DirtyChain/10000"),
            ns("DirtyChainBaseline/10000"), 10000, 100, "<= 100x the plain chain"},
        {"propagation per edge, 10,000 vs 1,000", ns("PropagateChain/10000") / 10,
            ns("PropagateChain/1000"), 1000, 1.2, "<= 1.2x (flat as the graph grows)"},
        {"recompute per node, 10,000 vs 1,000", ns("DirtyChain/10000") / 10, ns("DirtyChain/1000"),
            1000, 1.2, "<= 1.2x (flat as the graph grows)"},
        {"unchanged pull, 1,000 nodes", ns("UnchangedChain/1000"),
            ns("UnchangedChainBaseline/1000"), 1, 0, "<= 10 us", 10000},
        {"unchanged pull, 10,000 nodes", ns("UnchangedChain/10000"),
            ns("UnchangedChainBaseline/10000"), 1, 0, "<= 10 us", 10000},
        {"timed read of a keyed parentMatrix", ns("TimedKeyedRead"), ns("TimedKeyedReadBaseline"),
            1, 2, "<= 2x going to the time"},
    });
    vnhost::endSession();
    return 0;
}
