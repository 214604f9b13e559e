// Motion trail: building a trail of a transform animated on all six channels over 10,000 frames
// with 500 keys a channel, and one refresh of a panel showing it.
//
// Baselines, in the same run:
// - build: a bare loop that evaluates the six curves at every sample and multiplies the
//   translation by a fixed parent matrix (world-space and adaptive mode must stay within 3x;
//   default mode, which evaluates the world matrix through the graph at every sample, is
//   printed beside it);
// - refresh: the same refresh with the trail hidden and its line strip and key points drawn by
//   a post-render callback, from the trail's own geometry as the trail draws them (the whole
//   trail drawing must stay within 2x), with the line in speed colours and in the line colour.
//   The two refreshes are timed in interleaved pairs on one pinned thread and the figure is the
//   median of the pairs' ratios, so the load of a shared machine shifts both alike.
#include "bench/benchHost.h"
#include "bench/benchRatios.h"
#include "scene/session.h"
#include "trail/AnimCurveThreeDShapeNode.h"
#include "trail/MotionGeom.h"

#include <maya/M3dView.h>
#include <maya/MFnAnimCurve.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MGlobal.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>
#include <maya/MTime.h>
#include <maya/MUiMessage.h>

#include <GL/gl.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 10000;
constexpr int kKeysPerChannel = 500;
const char* const kChannels[6] = {"tx", "ty", "tz", "rx", "ry", "rz"};

MObject nodeNamed(const char* name)
{
    MSelectionList list;
    MObject node;
    if (list.add(name) && list.getDependNode(0, node))
        return node;
    return MObject();
}

/// "obj" under the turned and moved "grp", keyed on its six channels, with "trail1Shape" on it.
struct TrailScene {
    MObject curves[6];
    MPlug world, parentInverse, parent;
    MMatrix parentMatrix;

    TrailScene()
    {
        MGlobal::executeCommand(
            "source \"" TOLVANE_SOURCE_DIR "/module/scripts/vnMotionTrail.mel\";"
            "createNode transform -n grp; setAttr grp.rotate 20 30 0;"
            "setAttr grp.translate 1 2 3; createNode transform -n obj -p grp;");
        MFnDependencyNode obj(nodeNamed("obj"));
        for (int c = 0; c < 6; ++c) {
            MFnAnimCurve fn;
            const MPlug plug = obj.findPlug(kChannels[c], false);
            curves[c]
                = fn.create(plug, c < 3 ? MFnAnimCurve::kAnimCurveTL : MFnAnimCurve::kAnimCurveTA);
            for (int k = 0; k < kKeysPerChannel; ++k) {
                const double frame = 1.0 + k * (kFrames - 1.0) / (kKeysPerChannel - 1.0);
                fn.addKey(MTime(frame, MTime::uiUnit()), std::sin(0.05 * k + c) * 10.0);
            }
        }
        // Wired as vnMotionTrail wires every trail: obj's worldMatrix[0], parentInverseMatrix[0]
        // and parentMatrix[0] feed the three matrix inputs.
        MGlobal::executeCommand("vnMotionTrail({\"obj\"}); setAttr trail1Shape.speedDisplay 4;"
                                "select -cl;");
        MFnDependencyNode shape(nodeNamed("trail1Shape"));
        world = shape.findPlug("inputMatrix", false);
        parentInverse = shape.findPlug("inputPIMatrix", false);
        parent = shape.findPlug("inputPMatrix", false);
        parentMatrix = MotionGeom::matrixAt(parent, MTime(1.0, MTime::uiUnit()));
    }

    void build(MotionGeom& geometry, bool forceWorldSpace, bool adaptive, bool& dirty) const
    {
        geometry.load(curves[0], curves[1], curves[2], curves[3], curves[4], curves[5], world,
            parentInverse, parent, MTime(1.0, MTime::uiUnit()), false, false, 1.0, 5.0,
            forceWorldSpace, adaptive, dirty, false, 4);
    }
};

TrailScene& scene()
{
    static TrailScene s_scene;
    return s_scene;
}

void BareLoop(benchmark::State& state)
{
    const TrailScene& s = scene();
    MFnAnimCurve fn[6];
    for (int c = 0; c < 6; ++c)
        fn[c].setObject(s.curves[c]);
    for (auto _ : state) {
        double sum = 0.0;
        for (int frame = 1; frame <= kFrames; ++frame) {
            const MTime t(frame, MTime::uiUnit());
            const MPoint p
                = MPoint(fn[0].evaluate(t), fn[1].evaluate(t), fn[2].evaluate(t)) * s.parentMatrix;
            sum += p.x + p.y + p.z + fn[3].evaluate(t) + fn[4].evaluate(t) + fn[5].evaluate(t);
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BuildMode(benchmark::State& state, bool forceWorldSpace, bool adaptive)
{
    const TrailScene& s = scene();
    MotionGeom geometry;
    bool dirty = true;
    s.build(geometry, forceWorldSpace, adaptive, dirty); // fills the adaptive caches
    for (auto _ : state) {
        s.build(geometry, forceWorldSpace, adaptive, dirty);
        benchmark::DoNotOptimize(geometry.curvePoints.data());
    }
    state.counters["samples"] = double(geometry.curvePoints.size());
}

void BuildWorldSpace(benchmark::State& state)
{
    BuildMode(state, true, false);
}

void BuildAdaptive(benchmark::State& state)
{
    BuildMode(state, false, true);
}

void BuildDefault(benchmark::State& state)
{
    BuildMode(state, false, false);
}

/// The trail's shape, whose own geometry the baseline draws part of, and whose build count
/// shows that no refresh of the measurement rebuilt it.
const AnimCurveThreeDShape& trailShape()
{
    MFnDependencyNode fn(nodeNamed("trail1Shape"));
    return *static_cast<const AnimCurveThreeDShape*>(fn.userNode());
}

/// Whether the baseline's post-render callback draws (it stays installed through the whole
/// measurement, so both cases run the same callback machinery).
bool s_drawBaseline = false;

/// The trail's line strip and key points, drawn from its own geometry as its draw does them:
/// the blended, smoothed strip in the line colour (in the speed colours when they are shown) at
/// the line width, then the smoothed key points in the key colour at the key size, in the
/// host's current matrices (the trail's transform is the identity).
void drawStripAndKeys(const MString&, void*)
{
    if (!s_drawBaseline)
        return;
    const MotionGeom& geometry = trailShape().getCachedGeometry();
    const auto alpha = static_cast<float>(geometry.transparency);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glColor4f(static_cast<float>(geometry.lineColor[0]), static_cast<float>(geometry.lineColor[1]),
        static_cast<float>(geometry.lineColor[2]), alpha);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(static_cast<float>(geometry.lineWidth));
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, geometry.curvePoints.data());
    const bool coloured
        = geometry.speedColors.size() == geometry.curvePoints.size() && geometry.speedDisplay > 0;
    if (coloured) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, geometry.speedColors.data());
    }
    glDrawArrays(GL_LINE_STRIP, 0, static_cast<GLsizei>(geometry.curvePoints.size()));
    if (coloured)
        glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_BLEND);
    glDisable(GL_POINT_SMOOTH);
    glDisable(GL_LINE_SMOOTH);
    glPointSize(static_cast<float>(geometry.keySize));
    glColor4f(static_cast<float>(geometry.keyColor[0]), static_cast<float>(geometry.keyColor[1]),
        static_cast<float>(geometry.keyColor[2]), alpha);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POINT_SMOOTH);
    glBegin(GL_POINTS);
    for (const auto& [time, key] : geometry.keys)
        glVertex3d(key.vertex.x, key.vertex.y, key.vertex.z);
    glEnd();
    glPopAttrib();
}

void refreshPanel()
{
    M3dView view;
    M3dView::getM3dViewFromModelPanel("modelPanel4", view);
    view.refresh(false, true);
    glFinish();
}

/// Shows the whole trail, or hides it and lets the callback draw its strip and keys.
void showWholeTrail(bool whole)
{
    MGlobal::executeCommand(whole ? "setAttr trail1.visibility 1" : "setAttr trail1.visibility 0");
    s_drawBaseline = !whole;
}

/// Wall time of one refresh (the drawing finished) in ns.
double timedRefresh()
{
    const auto start = std::chrono::steady_clock::now();
    refreshPanel();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
        .count();
}

double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const double at = q * double(values.size() - 1);
    const auto below = static_cast<size_t>(at);
    const size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (at - double(below)) * (values[above] - values[below]);
}

/// One refresh figure: medians over many pairs of refreshes, each pair one refresh of the whole
/// trail and one of the baseline back to back (in alternating order), so a change of the
/// machine's load during the run falls on both cases alike; the ratio is the median of the
/// pairs' own ratios.
struct RefreshFigure {
    int speedDisplay = 0;
    int pairs = 0;
    double trail = 0.0; ///< median ns
    double strip = 0.0; ///< median ns
    double ratio = 0.0; ///< median of the pairs' ratios
    double ratioLow = 0.0, ratioHigh = 0.0; ///< their first and third quartiles
    unsigned int rebuilds = 0; ///< rebuilds of the trail during the measurement (must be 0)
};

std::vector<RefreshFigure> s_refreshFigures;

/// Keeps the calling thread on the processor it runs on until destroyed: the refreshes are
/// timed on one core, not across migrations. Only this thread is pinned; the renderer's own
/// threads (started with the GL device, before) keep the whole machine.
class PinnedThread {
public:
    PinnedThread()
    {
        CPU_ZERO(&m_saved);
        m_pinned = pthread_getaffinity_np(pthread_self(), sizeof m_saved, &m_saved) == 0;
        const int cpu = sched_getcpu();
        if (!m_pinned || cpu < 0) {
            m_pinned = false;
            return;
        }
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        m_pinned = pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
    }
    ~PinnedThread()
    {
        if (m_pinned)
            pthread_setaffinity_np(pthread_self(), sizeof m_saved, &m_saved);
    }
    PinnedThread(const PinnedThread&) = delete;
    PinnedThread& operator=(const PinnedThread&) = delete;

private:
    cpu_set_t m_saved;
    bool m_pinned = false;
};

/// Arguments: the number of pairs, and the trail's speedDisplay (4 shows the speed colours on
/// the line, 0 draws it in the line colour; the baseline's strip follows).
void Refresh(benchmark::State& state)
{
    scene();
    const int pairs = static_cast<int>(state.range(0));
    const int speedDisplay = static_cast<int>(state.range(1));
    MGlobal::executeCommand(MString("setAttr trail1Shape.speedDisplay ")
        + MString(std::to_string(speedDisplay).c_str()));
    MStatus status;
    const MCallbackId id = MUiMessage::add3dViewPostRenderMsgCallback(
        "modelPanel4", drawStripAndKeys, nullptr, &status);
    showWholeTrail(true);
    refreshPanel(); // (re)builds the trail, and starts the renderer
    const unsigned int builds = trailShape().buildCount();
    constexpr int kWarmUpPairs = 5;
    std::vector<double> trail, strip, ratios;
    double total = 0.0;
    for (auto _ : state) {
        PinnedThread pinned;
        for (int pair = -kWarmUpPairs; pair < pairs; ++pair) {
            double times[2] = {0.0, 0.0}; // whole trail, baseline
            for (int step = 0; step < 2; ++step) {
                const bool whole = (step == 0) == (pair % 2 == 0);
                showWholeTrail(whole);
                times[whole ? 0 : 1] = timedRefresh();
            }
            if (pair < 0)
                continue;
            trail.push_back(times[0]);
            strip.push_back(times[1]);
            ratios.push_back(times[0] / times[1]);
            total += times[0] + times[1];
        }
        state.SetIterationTime(total * 1e-9);
    }
    MMessage::removeCallback(id);
    showWholeTrail(true);
    RefreshFigure figure;
    figure.speedDisplay = speedDisplay;
    figure.pairs = pairs;
    figure.trail = quantile(trail, 0.5);
    figure.strip = quantile(strip, 0.5);
    figure.ratio = quantile(ratios, 0.5);
    figure.ratioLow = quantile(ratios, 0.25);
    figure.ratioHigh = quantile(ratios, 0.75);
    figure.rebuilds = trailShape().buildCount() - builds;
    s_refreshFigures.push_back(figure);
    state.counters["trail_ms"] = figure.trail * 1e-6;
    state.counters["strip_ms"] = figure.strip * 1e-6;
    state.counters["ratio"] = figure.ratio;
}

/// The figure measured with the trail's speedDisplay at `speedDisplay` (zeros when not run).
RefreshFigure refreshFigure(int speedDisplay)
{
    for (const RefreshFigure& figure : s_refreshFigures)
        if (figure.speedDisplay == speedDisplay)
            return figure;
    return RefreshFigure();
}

/// How the refresh figures were taken: the medians above are of each case's refreshes; the
/// median of the pairs' own ratios and its quartiles show how far the load moved them.
void printRefreshDetails()
{
    for (const RefreshFigure& f : s_refreshFigures) {
        std::printf("refresh, %s: %d interleaved pairs, median of the pairs' ratios %.2fx "
                    "(quartiles %.2fx to %.2fx)\n",
            f.speedDisplay > 0 ? "speed colours" : "line colour", f.pairs, f.ratio, f.ratioLow,
            f.ratioHigh);
        if (f.rebuilds != 0)
            std::printf(
                "warning: the trail was rebuilt %u times during these refreshes\n", f.rebuilds);
    }
    std::fflush(stdout);
}

BENCHMARK(BareLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildWorldSpace)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildAdaptive)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(Refresh)->Args({201, 4})->Args({201, 0})->Iterations(1)->UseManualTime()->Unit(
    benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    vnhost::startSession({MGlobal::kInteractive});
    std::string name;
    if (!vnhost::PluginLoader::instance().load("tolvane", &name)) {
        std::fprintf(stderr, "cannot load the tolvane plug-in\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    tolvane::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ns = [&](const char* name) { return reporter.nanoseconds(name); };
    const RefreshFigure coloured = refreshFigure(4);
    const RefreshFigure plain = refreshFigure(0);
    reporter.printGoals({
        {"world-space build vs a bare curve loop", ns("BuildWorldSpace"), ns("BareLoop"), 1, 3,
            "<= 3x the bare loop"},
        {"adaptive build vs a bare curve loop", ns("BuildAdaptive"), ns("BareLoop"), 1, 3,
            "<= 3x the bare loop"},
        {"default build vs a bare curve loop", ns("BuildDefault"), ns("BareLoop")},
        {"one refresh vs the strip and keys alone, speed colours", coloured.trail, coloured.strip,
            1, 2, "<= 2x the strip and keys"},
        {"one refresh vs the strip and keys alone, line colour", plain.trail, plain.strip, 1, 2,
            "<= 2x the strip and keys"},
    });
    printRefreshDetails();
    return 0;
}
