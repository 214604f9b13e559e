// Motion trail: building a trail of a transform animated on all six channels over 10,000 frames
// with 500 keys a channel, and one refresh of a panel showing it.
//
// Baselines, in the same run:
// - build: a bare loop that evaluates the six curves at every sample and multiplies the
//   translation by a fixed parent matrix (world-space and adaptive mode must stay within 3x;
//   default mode, which evaluates the world matrix through the graph at every sample, is
//   printed beside it);
// - refresh: the same refresh with the trail hidden and its line strip and key points drawn by
//   a post-render callback (the whole trail drawing must stay within 2x).
#include "bench/benchHost.h"
#include "bench/benchRatios.h"
#include "scene/session.h"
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

#include <cmath>
#include <cstdio>
#include <string>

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

/// The line strip and key points of the trail, as the baseline's post-render callback draws
/// them.
MotionGeom& baselineGeometry()
{
    static MotionGeom s_geometry;
    return s_geometry;
}

void drawStripAndKeys(const MString&, void*)
{
    // As the trail draws these two: a blended, smoothed strip at its line width and smoothed
    // key points at its key size, in the host's current matrices (the trail's transform is the
    // identity).
    const MotionGeom& geometry = baselineGeometry();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POINT_SMOOTH);
    glLineWidth(static_cast<float>(geometry.lineWidth));
    glColor4f(0.0f, 0.0f, 0.8f, 1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, geometry.curvePoints.data());
    glDrawArrays(GL_LINE_STRIP, 0, static_cast<GLsizei>(geometry.curvePoints.size()));
    glDisableClientState(GL_VERTEX_ARRAY);
    glPointSize(static_cast<float>(geometry.keySize));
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

void RefreshTrail(benchmark::State& state)
{
    scene();
    MGlobal::executeCommand("setAttr trail1.visibility 1");
    refreshPanel(); // builds the trail once
    for (auto _ : state)
        refreshPanel();
}

void RefreshStripOnly(benchmark::State& state)
{
    const TrailScene& s = scene();
    bool dirty = true;
    baselineGeometry().lineWidth = 2.0;
    baselineGeometry().keySize = 10.0;
    s.build(baselineGeometry(), false, true, dirty);
    MGlobal::executeCommand("setAttr trail1.visibility 0");
    MStatus status;
    const MCallbackId id = MUiMessage::add3dViewPostRenderMsgCallback(
        "modelPanel4", drawStripAndKeys, nullptr, &status);
    for (auto _ : state)
        refreshPanel();
    MMessage::removeCallback(id);
    MGlobal::executeCommand("setAttr trail1.visibility 1");
}

BENCHMARK(BareLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildWorldSpace)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildAdaptive)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(RefreshTrail)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RefreshStripOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    reporter.printGoals({
        {"world-space build vs a bare curve loop", ns("BuildWorldSpace"), ns("BareLoop"), 1, 3,
            "<= 3x the bare loop"},
        {"adaptive build vs a bare curve loop", ns("BuildAdaptive"), ns("BareLoop"), 1, 3,
            "<= 3x the bare loop"},
        {"default build vs a bare curve loop", ns("BuildDefault"), ns("BareLoop")},
        {"one refresh vs the strip and keys alone", ns("RefreshTrail/real_time"),
            ns("RefreshStripOnly/real_time"), 1, 2, "<= 2x the strip and keys"},
    });
    return 0;
}
