// Motion trail editing: one transformUsing of all 3n components of a trail with 500 keys (a move
// of every key and handle), beside the same key value and tangent writes made directly on the
// three translate curves through MFnAnimCurve in the same run (goal: at most 3x). The rebuild
// that follows the move happens once, outside the timed part, in both.
#include "bench/benchHost.h"
#include "bench/benchRatios.h"

#include <maya/MAngle.h>
#include <maya/MFnAnimCurve.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MGlobal.h>
#include <maya/MMatrix.h>
#include <maya/MObjectArray.h>
#include <maya/MPlug.h>
#include <maya/MPointArray.h>
#include <maya/MPxSurfaceShape.h>
#include <maya/MSelectionList.h>
#include <maya/MTime.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int kKeys = 500;

MObject nodeNamed(const char* name)
{
    MSelectionList list;
    MObject node;
    if (list.add(name) && list.getDependNode(0, node))
        return node;
    return MObject();
}

/// "obj" under the turned "grp", keyed on tx, ty and tz at the same 500 frames, with
/// "trail1Shape" on it.
struct EditScene {
    MObject curves[3];
    MPxSurfaceShape* shape = nullptr;
    MObjectArray everyComponent;

    EditScene()
    {
        MGlobal::executeCommand(
            "source \"" TOLVANE_SOURCE_DIR "/module/scripts/vnMotionTrail.mel\";"
            "createNode transform -n grp; setAttr grp.rotate 20 30 0;"
            "createNode transform -n obj -p grp;");
        MFnDependencyNode obj(nodeNamed("obj"));
        const char* channels[3] = {"tx", "ty", "tz"};
        for (int c = 0; c < 3; ++c) {
            MFnAnimCurve fn;
            curves[c] = fn.create(obj.findPlug(channels[c], false), MFnAnimCurve::kAnimCurveTL);
            for (int k = 0; k < kKeys; ++k)
                fn.addKey(MTime(1.0 + 2.0 * k, MTime::uiUnit()), std::sin(0.05 * k + c) * 10.0);
        }
        // The parent-inverse matrix comes from the parent's own world inverse, the same matrix
        // as obj's parentInverseMatrix[0]: the host's timed evaluation of obj's own plug
        // re-evaluates obj's curves each time, which would measure the host, not the trail.
        MGlobal::executeCommand(
            "vnMotionTrail({\"obj\"}); select -cl;"
            "connectAttr -f grp.worldInverseMatrix[0] trail1Shape.inputPIMatrix;");
        shape = dynamic_cast<MPxSurfaceShape*>(
            MFnDependencyNode(nodeNamed("trail1Shape")).userNode());
        MFnSingleIndexedComponent fn;
        MObject component = fn.create(MFn::kMeshVertComponent);
        for (int i = 0; i < 3 * kKeys; ++i)
            fn.addElement(i);
        everyComponent.append(component);
        shape->boundingBox();
    }
};

EditScene& scene()
{
    static EditScene s_scene;
    return s_scene;
}

/// Every key and handle moved a little up, through the shape.
void TransformEveryComponent(benchmark::State& state)
{
    EditScene& s = scene();
    MMatrix up;
    up.matrix[3][1] = 0.001;
    for (auto _ : state) {
        MPointArray cache;
        s.shape->transformUsing(up, s.everyComponent, MPxSurfaceShape::kSavePoints, &cache);
        state.PauseTiming();
        s.shape->boundingBox();
        state.ResumeTiming();
    }
}

/// The same writes made directly: each key's value, then its in- and out-tangent, on each of
/// the three curves.
void DirectCurveWrites(benchmark::State& state)
{
    EditScene& s = scene();
    for (auto _ : state) {
        for (const MObject& curve : s.curves) {
            MFnAnimCurve fn(curve);
            for (unsigned int k = 0; k < static_cast<unsigned int>(kKeys); ++k)
                fn.setValue(k, fn.value(k) + 0.001);
            for (bool in : {true, false})
                for (unsigned int k = 0; k < static_cast<unsigned int>(kKeys); ++k) {
                    MAngle angle;
                    double weight = 0.0;
                    fn.getTangent(k, angle, weight, in);
                    fn.setTangent(k, angle, weight, in, nullptr, true);
                }
        }
        state.PauseTiming();
        s.shape->boundingBox();
        state.ResumeTiming();
    }
}

BENCHMARK(TransformEveryComponent)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectCurveWrites)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!tolvane::bench::startPluginSession(MGlobal::kInteractive))
        return 1;
    benchmark::Initialize(&argc, argv);
    tolvane::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printGoals({{"transformUsing of 3n components (500 keys)",
        reporter.nanoseconds("TransformEveryComponent"), reporter.nanoseconds("DirectCurveWrites"),
        1.0, 3.0, "<= 3x the direct curve writes"}});
    return 0;
}
