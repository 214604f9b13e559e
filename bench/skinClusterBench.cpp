// The skin cluster's evaluation, 4 influences per point among 64, in one run: our task body
// beside a plain scalar loop of the formula (one thread), the task region on 1, 2 and all
// cores, the region beside a STREAM-style triad over the same bytes, and deform through the
// dependency graph beside the region alone on the same points.
#include "bench/benchHost.h"
#include "bench/benchRatios.h"
#include "rig/skinKernel.h"
#include "rig/vnSkinClusterNode.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MFnMatrixData.h>
#include <maya/MGlobal.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>
#include <maya/MThreadPool.h>

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/info.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using tolvane::skin::SharedData;
using tolvane::skin::ThreadData;
using tolvane::skin::WeightTable;

// Must be above 21 so that the four influences of a point, which sit at offsets 0, 7, 14 and 21
// modulo this count, stay distinct.
constexpr int kJoints = 64;
constexpr int kInfluencesPerPoint = 4;
constexpr int kTasks = 32; // the node's default

// Turns by a about z and puts the translation in the fourth row, as Maya's row-vector convention
// (point times matrix) expects. MMatrix starts as the identity, so the entries left unset are
// already right, and the result can be inverted whatever the arguments. Joint 2 at phase 0.3 turns
// by 0.4 radians and moves by (0.2, 0.08, -0.3).
MMatrix jointMatrix(int joint, double phase)
{
    MMatrix m;
    const double a = 0.05 * joint + phase;
    m(0, 0) = std::cos(a);
    m(0, 1) = std::sin(a);
    m(1, 0) = -std::sin(a);
    m(1, 1) = std::cos(a);
    m(3, 0) = 0.1 * joint;
    m(3, 1) = 0.02 * joint * joint;
    m(3, 2) = -0.3 * joint + phase;
    return m;
}

/// One skinned geometry in both layouts: the node's shared block and weight table, and the
/// plain layout (one weight and one influence array per point).
struct Fixture {
    // The shared block points at the table beside it, and the records are set up with the block's
    // address, so a Fixture has to stay where it was built.
    SharedData shared;
    WeightTable table;
    std::vector<std::vector<double>> plainWeights;
    std::vector<std::vector<int>> plainInfluences;
    std::vector<ThreadData> one; // a single record over every point
    std::vector<ThreadData> tasks; // kTasks records
    std::size_t bytes = 0; // what one evaluation reads and writes

    explicit Fixture(int n)
    {
        // The fixed seed gives the same points and influences on each run of one build, so timings
        // can be compared between runs.
        std::mt19937 random(11);
        std::uniform_real_distribution<double> coordinate(-5.0, 5.0);
        std::uniform_int_distribution<int> joint(0, kJoints - 1);
        shared.weights = &table;
        for (int k = 0; k < kJoints; ++k)
            shared.skinTable.push_back(jointMatrix(k, 0.3));
        MMatrix geom = jointMatrix(3, 0.1);
        shared.inverseGeomMatrix = geom.inverse();
        plainWeights.resize(n);
        plainInfluences.resize(n);
        shared.inputPoints.setLength(n);
        for (int i = 0; i < n; ++i) {
            shared.inputPoints[i]
                = MPoint(coordinate(random), coordinate(random), coordinate(random));
            const int first = joint(random);
            for (int j = 0; j < kInfluencesPerPoint; ++j) {
                // Wraps past the last joint: first = 60 gives joints 60, 3, 10 and 17.
                const int k = (first + j * 7) % kJoints;
                // The weights are 0.1, 0.3, 0.5 and 0.7, which add up to 1.6, not 1. Both layouts
                // receive the same values, so their results stay comparable.
                const double w = 0.1 + 0.2 * j;
                table.add(k, w);
                plainWeights[i].push_back(w);
                plainInfluences[i].push_back(k);
            }
            // Closes the point after its four weights; the table is told where a point ends, not
            // how many weights to expect.
            table.endPoint();
        }
        shared.outputPoints.setLength(n);
        one.resize(1);
        tolvane::skin::splitTasks(one.data(), 1, n, &shared);
        tasks.resize(kTasks);
        tolvane::skin::splitTasks(tasks.data(), kTasks, n, &shared);
        // Points in and out, the weights with their influences, and the offsets where points
        // differ in their weight counts (with four each, the kernel does not read them).
        bytes = std::size_t(n) * 2 * sizeof(MPoint)
            + table.weights().size() * (sizeof(double) + sizeof(std::uint16_t))
            + (table.uniformCount() < 0 ? std::size_t(n) * sizeof(std::size_t) : 0);
    }
};

// Builds the geometry for n points on first use and keeps it until exit. The benchmark library may
// call a benchmark function several times while it settles the iteration count, and those calls
// then share one build. Callers fetch it before their timed loop, so the building is not measured.
Fixture& fixture(int n)
{
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    // A new n inserts an empty pointer, which is what the next test looks for. The Fixture lives
    // on the heap, so references handed out earlier stay valid as the map grows.
    auto& slot = fixtures[n];
    if (!slot)
        slot = std::make_unique<Fixture>(n);
    return *slot;
}

/// The formula as the plain order writes it, point by point on the plain layout: w × skin
/// matrix, the point times it, x, y, z summed, then (sum, 1) × G⁻¹.
void plainLoop(const Fixture& f, MPointArray& out)
{
    const SharedData& s = f.shared;
    const unsigned int n = s.inputPoints.length();
    for (unsigned int i = 0; i < n; ++i) {
        // w starts at 1 and is not touched by the sum, so the translation of the inverse geometry
        // matrix applies once, in full, whatever the weights add up to.
        MPoint sum(0, 0, 0, 1);
        const std::vector<double>& weights = f.plainWeights[i];
        const std::vector<int>& influences = f.plainInfluences[i];
        for (std::size_t j = 0; j < weights.size(); ++j) {
            // The matrix is scaled again for each influence of each point, which is the cost of
            // the plain order. The w of q is dropped.
            const MPoint q = s.inputPoints[i] * (s.skinTable[influences[j]] * weights[j]);
            sum.x += q.x;
            sum.y += q.y;
            sum.z += q.z;
        }
        // Writes by index and does not grow the array, so the caller must size out to the number
        // of input points first.
        out[i] = sum * s.inverseGeomMatrix;
    }
}

// Largest absolute difference on x, y or z over the points of a; w is not compared. b must be at
// least as long as a, and an empty a gives 0.
double largestDifference(const MPointArray& a, const MPointArray& b)
{
    double largest = 0.0;
    for (unsigned int i = 0; i < a.length(); ++i)
        largest = std::max({largest, std::abs(a[i].x - b[i].x), std::abs(a[i].y - b[i].y),
            std::abs(a[i].z - b[i].z)});
    return largest;
}

// Calls the task body directly on the single record that spans the points, so no pool or
// scheduling cost enters the comparison with the plain loop.
void TaskBodyOneThread(benchmark::State& state)
{
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        vnSkinCluster::ThreadEvaluate(f.one.data());
        benchmark::DoNotOptimize(&f.shared.outputPoints[0]);
    }
    // Runs after the timed loop, on the output the last iteration left. The difference is reported
    // as a counter and does not stop the run.
    MPointArray plain(f.shared.inputPoints.length());
    plainLoop(f, plain);
    state.counters["maxDiff"] = largestDifference(plain, f.shared.outputPoints);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.bytes));
}

void PlainScalarLoop(benchmark::State& state)
{
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    // A separate output array keeps the shared block's output as the task body wrote it.
    MPointArray out(f.shared.inputPoints.length());
    for (auto _ : state) {
        plainLoop(f, out);
        benchmark::DoNotOptimize(&out[0]);
    }
    // Uses the same byte count as the task body although the plain layout stores its influences
    // differently, so the two rates differ only by time.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.bytes));
}

int allThreads()
{
    return oneapi::tbb::info::default_concurrency();
}

// Maps a benchmark's thread argument to a count: 0 stands for the default concurrency, another
// value is used as it is.
int threadsOf(int argument)
{
    return argument == 0 ? allThreads() : argument;
}

/// The node's parallel region on kTasks records, limited to `threads` threads.
void TaskRegion(benchmark::State& state)
{
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    // The cap lasts as long as this object, so it covers the whole timed loop and is lifted on
    // return, before the next benchmark. The calling thread counts towards it.
    oneapi::tbb::global_control limit(
        oneapi::tbb::global_control::max_allowed_parallelism, threadsOf(state.range(1)));
    for (auto _ : state) {
        // The split stays at 32 records whatever the cap, so runs on different thread counts do
        // the same work in the same pieces.
        MThreadPool::newParallelRegion(vnSkinCluster::CreateTasks, f.tasks.data());
        benchmark::DoNotOptimize(&f.shared.outputPoints[0]);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.bytes));
    state.counters["threads"] = threadsOf(state.range(1));
}

/// a = b + s·c over arrays whose traffic equals one skinning evaluation's, split into kTasks
/// tasks on the same pool.
struct Triad {
    std::vector<double> a, b, c;
    // One half-open range [begin, end). It holds the address of its Triad, so a Triad must not be
    // copied or moved once built.
    struct Task {
        Triad* triad;
        std::size_t begin, end;
    };
    std::vector<Task> tasks;

    explicit Triad(std::size_t bytes)
    {
        // Each element moves three doubles, 24 bytes, and a remainder is dropped: 104,000,000
        // bytes give 4,333,333 elements.
        const std::size_t n = bytes / (3 * sizeof(double));
        a.assign(n, 0.0);
        b.assign(n, 1.0);
        c.assign(n, 2.0);
        // Rounds up so that kTasks chunks cover the arrays, and the clamping below shortens the
        // last ones. With 4,333,333 elements a chunk is 135,417 and the last task gets 135,406;
        // with 33 elements a chunk is 2 and tasks from the 18th on are empty.
        const std::size_t chunk = (n + kTasks - 1) / kTasks;
        for (std::size_t i = 0; i < kTasks; ++i)
            tasks.push_back({this, std::min(n, i * chunk), std::min(n, (i + 1) * chunk)});
    }

    // Tasks write disjoint ranges of a and only read b and c, so they need no locking.
    static MThreadRetVal run(void* data)
    {
        const Task& task = *static_cast<Task*>(data);
        double* a = task.triad->a.data();
        const double* b = task.triad->b.data();
        const double* c = task.triad->c.data();
        for (std::size_t i = task.begin; i < task.end; ++i)
            a[i] = b[i] + 3.0 * c[i];
        return nullptr;
    }

    // Queues the tasks, then waits for them. The pool gets pointers into the task vector, so it
    // must not change before the join returns.
    static void region(void* data, MThreadRootTask* root)
    {
        Triad& triad = *static_cast<Triad*>(data);
        for (Task& task : triad.tasks)
            MThreadPool::createTask(run, &task, root);
        MThreadPool::executeAndJoin(root);
    }
};

void TriadSameBytes(benchmark::State& state)
{
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    Triad triad(f.bytes);
    oneapi::tbb::global_control limit(
        oneapi::tbb::global_control::max_allowed_parallelism, threadsOf(state.range(1)));
    for (auto _ : state) {
        MThreadPool::newParallelRegion(Triad::region, &triad);
        benchmark::DoNotOptimize(triad.a.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.bytes));
}

/// A plane of about n points skinned by a vnSkinCluster in the host, 4 of 64 influences each;
/// every iteration moves one influence and pulls the deformer's output (the input mesh copied,
/// all points read, skinned on the pool and written back).
struct HostScene {
    // The input that an iteration changes, and the output it then pulls.
    MPlug matrix0;
    MPlug output;
    int points = 0;
};

// Builds the scene once for each n and keeps it. The node names contain n, so scenes of different
// sizes can stand side by side in one session.
HostScene& hostScene(int n)
{
    static std::map<int, HostScene> scenes;
    auto it = scenes.find(n);
    if (it != scenes.end())
        return it->second;
    HostScene& scene = scenes[n];
    const std::string name = "plane" + std::to_string(n);
    const int points = tolvane::bench::makePlane(n, name);
    MGlobal::executeCommand(("deformer -type vnSkinCluster -n skin" + name + " " + name).c_str());
    MSelectionList list;
    list.add(("skin" + name).c_str());
    MObject skin;
    list.getDependNode(0, skin);
    MFnDependencyNode fn(skin);
    MPlug bindPre = fn.findPlug("bindPreMatrix", true);
    MPlug matrix = fn.findPlug("matrix", true);
    for (int k = 0; k < kJoints; ++k) {
        MFnMatrixData data;
        // The bind matrices are taken at phase 0 and the joint matrices at 0.3, so each joint has
        // moved away from its bind pose; equal phases would cancel out to the identity.
        bindPre.elementByLogicalIndex(k).setMObject(data.create(jointMatrix(k, 0.0).inverse()));
        matrix.elementByLogicalIndex(k).setMObject(data.create(jointMatrix(k, 0.3)));
    }
    // The plane has only about n points, so the weights below follow the count that makePlane
    // returned.
    scene.points = points;
    MPlug weightList = fn.findPlug("skinWeightList", true);
    for (int i = 0; i < scene.points; ++i) {
        MPlug weights = weightList.elementByLogicalIndex(i).child(0);
        // Sets just four sparse elements a point: point 0 gets joints 0, 7, 14 and 21, point 60
        // gets 60, 3, 10 and 17.
        for (int j = 0; j < kInfluencesPerPoint; ++j)
            weights.elementByLogicalIndex((i + j * 7) % kJoints).setValue(0.1 + 0.2 * j);
    }
    scene.matrix0 = matrix.elementByLogicalIndex(0);
    scene.output = fn.findPlug("outputGeometry", true).elementByLogicalIndex(0);
    scene.output.asMObject(); // builds the caches
    return scene;
}

void HostDeform(benchmark::State& state)
{
    HostScene& scene = hostScene(static_cast<int>(state.range(0)));
    double phase = 0.0;
    for (auto _ : state) {
        // The phase grows on each pass, so joint 0 gets a new matrix and the output has to be
        // computed again, not served from the cache.
        phase += 1e-3;
        MFnMatrixData data;
        scene.matrix0.setMObject(data.create(jointMatrix(0, phase)));
        // Asking for the value is what triggers the evaluation; setting the matrix alone only
        // marks the output dirty.
        MObject mesh = scene.output.asMObject();
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["points"] = scene.points;
}

BENCHMARK(TaskBodyOneThread)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainScalarLoop)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
// Arguments are the point count and the thread count, 0 for the default concurrency. Real time is
// needed because the calling thread's CPU time would miss work done on pool threads. It also adds
// "/real_time" to the names that main looks up.
BENCHMARK(TaskRegion)
    ->Args({100000, 1})
    ->Args({100000, 2})
    ->Args({100000, 0})
    ->Args({1000000, 1})
    ->Args({1000000, 2})
    ->Args({1000000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(TriadSameBytes)
    ->Args({1000000, 1})
    ->Args({1000000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(HostDeform)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (!tolvane::bench::startPluginSession())
        return 1;
    // Needed before the first parallel region, and paired with the release at the end. The early
    // return above comes before it, so it has nothing to release.
    MThreadPool::init();

    benchmark::Initialize(&argc, argv);
    tolvane::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Looks a result up by its full registered name, so a change to a benchmark's name, arguments
    // or real-time setting must be repeated in the strings below.
    auto ns = [&](const char* name) { return reporter.nanoseconds(name); };
    // Limits are time ratios, so a wanted speed-up appears as its inverse: 1.8 times faster is 1 /
    // 1.8, about 0.56. The entries for the region on all threads against one carry no limit.
    reporter.printGoals({
        {"threads available", double(allThreads()), 0, 1, 0, "", 0, tolvane::bench::Unit::kCount},
        {"task body vs a plain scalar loop, 100k, one thread", ns("TaskBodyOneThread/100000"),
            ns("PlainScalarLoop/100000"), 1, 1 / 3.0, "<= 0.33x (3x faster)"},
        {"task body vs a plain scalar loop, 1M, one thread", ns("TaskBodyOneThread/1000000"),
            ns("PlainScalarLoop/1000000"), 1, 1 / 3.0, "<= 0.33x (3x faster)"},
        {"task region on 2 threads vs 1, 100k", ns("TaskRegion/100000/2/real_time"),
            ns("TaskRegion/100000/1/real_time"), 1, 1 / 1.8, "<= 0.56x (1.8x faster)"},
        {"task region on 2 threads vs 1, 1M", ns("TaskRegion/1000000/2/real_time"),
            ns("TaskRegion/1000000/1/real_time"), 1, 1 / 1.8, "<= 0.56x (1.8x faster)"},
        {"task region on all threads vs 1, 100k", ns("TaskRegion/100000/0/real_time"),
            ns("TaskRegion/100000/1/real_time")},
        {"task region on all threads vs 1, 1M", ns("TaskRegion/1000000/0/real_time"),
            ns("TaskRegion/1000000/1/real_time")},
        {"task region vs a triad of the same bytes, 1M, 1 thread",
            ns("TaskRegion/1000000/1/real_time"), ns("TriadSameBytes/1000000/1/real_time"), 1, 1.25,
            "<= 1.25x (0.8x its speed)"},
        {"task region vs a triad of the same bytes, 1M, all threads",
            ns("TaskRegion/1000000/0/real_time"), ns("TriadSameBytes/1000000/0/real_time"), 1, 1.25,
            "<= 1.25x (0.8x its speed)"},
        {"deform through the host vs the task region, 1M", ns("HostDeform/1000000/real_time"),
            ns("TaskRegion/1000000/0/real_time"), 1, 1.5, "<= 1.5x the region alone"},
    });
    MThreadPool::release();
    return 0;
}
