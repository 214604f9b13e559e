// The pose deformer's per-point work on 100k points: 20 poses with one or two transform records
// each, every record holding deltas for a quarter of the points. The node's path (the gathered
// deltas added through the point set, then blended by paint weight and envelope) beside a plain
// loop over the same sparse deltas into flat coordinate arrays; and the whole node in the host
// (deltas read from the data block, carried by the joints' matrices, mesh points read and written)
// on a mesh of the same size and records.
#include "bench/benchHost.h"
#include "bench/benchRatios.h"
#include "pose/poseDeltas.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MFnMatrixData.h>
#include <maya/MGlobal.h>
#include <maya/MPlug.h>
#include <maya/MPoint.h>
#include <maya/MSelectionList.h>
#include <maya/MVector.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using tolvane::pose::GatheredRecord;
using tolvane::pose::PointSet;

constexpr int kPoses = 20;
constexpr float kEnvelope = 0.8f;

/// One geometry and its records, in the node's layout.
struct Fixture {
    PointSet points;
    std::vector<GatheredRecord> records;
    std::size_t deltaCount = 0;

    explicit Fixture(int n)
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<double> coordinate(-5.0, 5.0);
        std::uniform_real_distribution<double> offset(-0.1, 0.1);
        for (int i = 0; i < n; ++i) {
            // A few points painted out or half in, as a painted deformer has them.
            const float weight = i % 16 == 0 ? 0.0f : (i % 16 == 1 ? 0.5f : 1.0f);
            points.add(
                i, MPoint(coordinate(random), coordinate(random), coordinate(random)), weight);
        }
        std::vector<unsigned int> all(static_cast<std::size_t>(n));
        std::iota(all.begin(), all.end(), 0u);
        for (int pose = 0; pose < kPoses; ++pose) {
            const int recordsInPose = pose % 2 == 0 ? 1 : 2;
            for (int r = 0; r < recordsInPose; ++r) {
                GatheredRecord record;
                record.factor = 0.05 * (pose + 1) / recordsInPose;
                std::shuffle(all.begin(), all.end(), random);
                std::vector<unsigned int> chosen(all.begin(), all.begin() + n / 4);
                std::sort(chosen.begin(), chosen.end()); // array elements come in index order
                for (unsigned int index : chosen)
                    record.deltas.emplace_back(
                        index, MVector(offset(random), offset(random), offset(random)));
                deltaCount += chosen.size();
                records.push_back(std::move(record));
            }
        }
    }
};

Fixture& fixture(int n)
{
    static std::map<int, Fixture> fixtures;
    auto it = fixtures.find(n);
    if (it == fixtures.end())
        it = fixtures.emplace(n, Fixture(n)).first;
    return it->second;
}

/// The node's path: the moved positions start from the inputs, take every record's deltas, and
/// each point is blended and written out.
void NodePath(benchmark::State& state)
{
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    std::vector<MPoint> result(f.points.size());
    for (auto _ : state) {
        f.points.moved = f.points.input;
        tolvane::pose::addDeltas(f.records, f.points);
        for (std::size_t slot = 0; slot < f.points.size(); ++slot)
            if (f.points.weight[slot] > 0.0f)
                result[slot] = tolvane::pose::blendedPoint(f.points, slot, kEnvelope);
        benchmark::DoNotOptimize(result.data());
        benchmark::ClobberMemory();
    }
    state.counters["deltas"] = static_cast<double>(f.deltaCount);
}

/// The same sums written by hand: flat x, y, z arrays indexed by point index directly.
void PlainLoop(benchmark::State& state)
{
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    const std::size_t n = f.points.size();
    std::vector<double> input(3 * n);
    std::vector<double> moved(3 * n);
    std::vector<double> result(3 * n);
    for (std::size_t i = 0; i < n; ++i) {
        input[3 * i] = f.points.input[i].x;
        input[3 * i + 1] = f.points.input[i].y;
        input[3 * i + 2] = f.points.input[i].z;
    }
    const std::vector<float>& weight = f.points.weight;
    for (auto _ : state) {
        moved = input;
        for (const GatheredRecord& record : f.records) {
            const double factor = record.factor;
            for (const auto& [index, d] : record.deltas) {
                double* p = &moved[3 * static_cast<std::size_t>(index)];
                p[0] += d.x * factor;
                p[1] += d.y * factor;
                p[2] += d.z * factor;
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(weight[i] * kEnvelope);
            for (std::size_t k = 0; k < 3; ++k)
                result[3 * i + k] = t * moved[3 * i + k] + (1.0 - t) * input[3 * i + k];
        }
        benchmark::DoNotOptimize(result.data());
        benchmark::ClobberMemory();
    }
    state.counters["deltas"] = static_cast<double>(f.deltaCount);
}

/// A plane of about n points with a vnPoseDeformer driven by two joints, holding the fixture's
/// records (the same point indices and deltas, in the joints' frames); every iteration changes
/// one pose weight and pulls the deformer's output.
struct HostScene {
    MPlug weight;
    MPlug output;
    int points = 0;
};

HostScene& hostScene(int n)
{
    static std::map<int, HostScene> scenes;
    auto it = scenes.find(n);
    if (it != scenes.end())
        return it->second;
    HostScene& scene = scenes[n];
    const std::string name = "plane" + std::to_string(n);
    const int points = tolvane::bench::makePlane(n, name);
    MGlobal::executeCommand(("deformer -type vnPoseDeformer -n pose" + name + " " + name).c_str());
    MGlobal::executeCommand(("select -cl; joint -n a" + name + "; joint -p 0 1 0 -n b" + name
        + "; setAttr b" + name + ".rotateZ 30; select -cl")
                                .c_str());
    MGlobal::executeCommand(
        ("connectAttr a" + name + ".worldMatrix[0] pose" + name + ".worldMatrix[0]; connectAttr b"
            + name + ".worldMatrix[0] pose" + name + ".worldMatrix[1]")
            .c_str());
    MSelectionList list;
    list.add(("pose" + name).c_str());
    MObject node;
    list.getDependNode(0, node);
    MFnDependencyNode fn(node);
    scene.points = points;

    // The fixture's records, pose by pose: child 2 of a pose is poseXForm; of a record, child 0
    // is the strength, 1 the index and 5 the delta array.
    const Fixture& f = fixture(n);
    MPlug poses = fn.findPlug("pose", true);
    std::size_t r = 0;
    for (int pose = 0; pose < kPoses; ++pose) {
        MPlug element = poses.elementByLogicalIndex(static_cast<unsigned int>(pose));
        element.child(1).setValue(0.5);
        const int recordsInPose = pose % 2 == 0 ? 1 : 2;
        for (int x = 0; x < recordsInPose; ++x, ++r) {
            MPlug record = element.child(2).elementByLogicalIndex(static_cast<unsigned int>(x));
            record.child(0).setValue(f.records[r].factor);
            record.child(1).setValue(x);
            MPlug deltas = record.child(5);
            for (const auto& [index, d] : f.records[r].deltas) {
                if (static_cast<int>(index) >= scene.points)
                    continue;
                MPlug delta = deltas.elementByLogicalIndex(index);
                for (unsigned int k = 0; k < 3; ++k)
                    delta.child(k).setValue(d[k]);
            }
        }
    }
    scene.weight = poses.elementByLogicalIndex(0).child(1);
    scene.output = fn.findPlug("outputGeometry", true).elementByLogicalIndex(0);
    scene.output.asMObject();
    return scene;
}

void HostDeform(benchmark::State& state)
{
    HostScene& scene = hostScene(static_cast<int>(state.range(0)));
    double weight = 0.5;
    for (auto _ : state) {
        weight = weight > 0.9 ? 0.5 : weight + 0.01;
        scene.weight.setValue(weight);
        MObject mesh = scene.output.asMObject();
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["points"] = scene.points;
}

BENCHMARK(NodePath)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLoop)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(HostDeform)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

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
        {"delta sum and blend vs a plain loop, 100k", ns("NodePath/100000"), ns("PlainLoop/100000"),
            1, 2, "<= 2x the hand-written loop"},
        {"the node through the host vs its kernel, 100k", ns("HostDeform/100000/real_time"),
            ns("NodePath/100000"), 1, 2, "<= 2x its kernel"},
    });
    return 0;
}
