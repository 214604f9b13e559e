// MotionGeom's write-back onto the translate curves (key moves with and without keys, tangent
// drags, deletion, indices outside the components) and the trail shape's transformUsing in its
// caching modes, with one rebuild per edit.
#include "geometry/surfaceShapeAccess.h"
#include "tests/fixture/hostTestCase.h"
#include "trail/MotionGeom.h"

#include <maya/MAngle.h>
#include <maya/MFnAnimCurve.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MPointArray.h>
#include <maya/MPxSurfaceShape.h>

#include <cmath>
#include <string>

namespace tolvane::test {
namespace {

MTime frame(double value)
{
    return MTime(value, MTime::uiUnit());
}

/// A locator "ball" keyed on tx at 1, 5, 10 (linear) and on ty and tz at 1 only, with a
/// geometry whose keys sit at those frames.
class MotionGeomEditTest : public HostTestCase {
protected:
    void SetUp() override
    {
        HostTestCase::SetUp();
        eval("spaceLocator -n ball;"
             "setKeyframe -t 1 -v 0 -itt linear -ott linear ball.tx;"
             "setKeyframe -t 5 -v 4 -itt linear -ott linear ball.tx;"
             "setKeyframe -t 10 -v 9 -itt linear -ott linear ball.tx;"
             "setKeyframe -t 1 -v 2 ball.ty;"
             "setKeyframe -t 1 -v 3 ball.tz;"
             "setKeyframe -t 1 -v 0 ball.rx;"
             "setKeyframe -t 5 -v 10 ball.rx;");
        cx = node("ball_translateX");
        cy = node("ball_translateY");
        cz = node("ball_translateZ");
        for (double f : {1.0, 5.0, 10.0}) {
            KeyData key;
            key.vertex = MPoint(f, 0.0, 0.0);
            geometry.keys[frame(f)] = key;
        }
        geometry.tangentScale = 1.0;
    }

    static unsigned int keyCount(const MObject& curve) { return MFnAnimCurve(curve).numKeys(); }

    static double outAngle(const MObject& curve, double at, bool in = false)
    {
        MFnAnimCurve fn(curve);
        unsigned int index = 0;
        EXPECT_TRUE(fn.find(frame(at), index));
        MAngle angle;
        double weight = 0.0;
        fn.getTangent(index, angle, weight, in);
        return angle.asRadians();
    }

    MotionGeom geometry;
    MObject cx, cy, cz;
};

TEST_F(MotionGeomEditTest, MovingAVertexShiftsKeysOrKeysTheCurvesWithout)
{
    geometry.updateVertexTangent(1, MVector(1.0, 0.5, -1.0), cx, cy, cz);
    // X had a key at 5: its value moves. Y and Z had none: they are keyed at their value + d.
    EXPECT_EQ(keyCount(cx), 3u);
    EXPECT_DOUBLE_EQ(MFnAnimCurve(cx).evaluate(frame(5)), 5.0);
    EXPECT_EQ(keyCount(cy), 2u);
    EXPECT_DOUBLE_EQ(MFnAnimCurve(cy).evaluate(frame(5)), 2.5);
    EXPECT_DOUBLE_EQ(MFnAnimCurve(cz).evaluate(frame(5)), 2.0);
    unsigned int index = 0;
    ASSERT_TRUE(MFnAnimCurve(cy).find(frame(5), index));
    EXPECT_EQ(MFnAnimCurve(cy).inTangentType(index), MFnAnimCurve::kTangentAuto);
    // The model reads back its new place before any rebuild.
    EXPECT_EQ(geometry.getVertex(1), MPoint(6.0, 0.5, -1.0));
}

TEST_F(MotionGeomEditTest, TangentDragsSetTheAngleFromTheHandleOffset)
{
    struct Case {
        int component;
        double tangentScale;
        bool in;
        double angle;
    };
    // Out-tangent of key 1 (component 7) and in-tangent of key 1 (component 4) dragged to
    // vertex + (2, 0, 0).
    for (const Case& c : {Case{7, 1.0, false, std::atan(2.0)}, Case{4, 1.0, true, std::atan(-2.0)},
             Case{7, 2.0, false, std::atan(1.0)}}) {
        eval("keyTangent -t 5 -itt linear -ott linear ball_translateX;");
        geometry.tangentScale = c.tangentScale;
        geometry.updateVertexTangent(c.component, MVector(2.0, 0.0, 0.0), cx, cy, cz);
        EXPECT_NEAR(outAngle(cx, 5, c.in), c.angle, 1e-9) << c.component << " " << c.tangentScale;
    }
    // Y and Z have no key at 5: their tangents are left alone, nothing is keyed.
    EXPECT_EQ(keyCount(cy), 1u);
    EXPECT_EQ(keyCount(cz), 1u);
    EXPECT_DOUBLE_EQ(MFnAnimCurve(cx).value(1), 4.0);
}

TEST_F(MotionGeomEditTest, DeletingAVertexRemovesItsTranslateKeysOnly)
{
    geometry.deleteVertex(1, cx, cy, cz);
    EXPECT_EQ(keyCount(cx), 2u);
    EXPECT_EQ(keyCount(node("ball_rotateX")), 2u);
    // The model keeps its entry until the next build.
    EXPECT_EQ(geometry.getVertexCount(), 3);
    geometry.deleteVertex(0, cx, cy, cz);
    EXPECT_EQ(keyCount(cy), 0u);
    EXPECT_EQ(keyCount(cz), 0u);
}

TEST_F(MotionGeomEditTest, IndicesOutsideTheComponentsChangeNothing)
{
    for (int i : {-1, 9, 100}) {
        geometry.updateVertexTangent(i, MVector(1.0, 1.0, 1.0), cx, cy, cz);
        geometry.deleteVertex(i, cx, cy, cz);
    }
    EXPECT_EQ(keyCount(cx), 3u);
    EXPECT_EQ(keyCount(cy), 1u);
    EXPECT_DOUBLE_EQ(MFnAnimCurve(cx).value(1), 4.0);
    // Null curves are left alone too.
    geometry.updateVertexTangent(0, MVector(1.0, 1.0, 1.0), MObject(), MObject(), MObject());
    EXPECT_DOUBLE_EQ(MFnAnimCurve(cx).value(0), 0.0);
}

/// The trail shape on the ball, through the host.
class TrailComponentEditTest : public MotionGeomEditTest {
protected:
    void SetUp() override
    {
        MotionGeomEditTest::SetUp();
        eval("source \"" TOLVANE_SOURCE_DIR "/module/scripts/vnMotionTrail.mel\";"
             "vnMotionTrail({\"ball\"}); select -cl;");
        shape = dynamic_cast<MPxSurfaceShape*>(MFnDependencyNode(node("trail1Shape")).userNode());
        ASSERT_NE(shape, nullptr);
        shape->boundingBox();
    }

    static MObjectArray components(int first, int last)
    {
        MFnSingleIndexedComponent fn;
        MObject component = fn.create(MFn::kMeshVertComponent);
        for (int i = first; i <= last; ++i)
            fn.addElement(i);
        MObjectArray list;
        list.append(component);
        return list;
    }

    MPxSurfaceShape* shape = nullptr;
};

TEST_F(TrailComponentEditTest, SavedPointsBringKeysAndTangentsBack)
{
    MMatrix up;
    up.matrix[3][1] = 2.0;
    MPointArray cache;
    const MObjectArray keysAndHandles = components(0, 8);
    shape->transformUsing(up, keysAndHandles, MPxSurfaceShape::kSavePoints, &cache);
    EXPECT_EQ(cache.length(), 9u);
    EXPECT_DOUBLE_EQ(MFnAnimCurve(cy).evaluate(frame(5)), 4.0);
    shape->transformUsing(MMatrix(), keysAndHandles, MPxSurfaceShape::kRestorePoints, &cache);
    const double xValues[3] = {0.0, 4.0, 9.0};
    for (unsigned int k = 0; k < 3; ++k) {
        EXPECT_NEAR(MFnAnimCurve(cx).value(k), xValues[k], 1e-9) << k;
        EXPECT_NEAR(MFnAnimCurve(cy).value(k), 2.0, 1e-9) << k;
    }
    // A restore with fewer cached points than components restores only those.
    MPointArray one;
    one.append(MPoint(0.0, 7.0, 3.0));
    shape->transformUsing(MMatrix(), keysAndHandles, MPxSurfaceShape::kRestorePoints, &one);
    EXPECT_NEAR(MFnAnimCurve(cy).evaluate(frame(1)), 7.0, 1e-9);
    EXPECT_NEAR(MFnAnimCurve(cy).evaluate(frame(10)), 2.0, 1e-9);
}

TEST_F(TrailComponentEditTest, OneRebuildPerEditHoweverManyComponents)
{
    const MObject trail = node("trail1Shape");
    const unsigned int before = MPxSurfaceShapeAccess::boundingBoxChanges(trail);
    MMatrix up;
    up.matrix[3][1] = 1.0;
    MPointArray cache;
    shape->transformUsing(up, components(0, 8), MPxSurfaceShape::kSavePoints, &cache);
    shape->boundingBox();
    shape->boundingBox();
    EXPECT_EQ(MPxSurfaceShapeAccess::boundingBoxChanges(trail), before + 1);
    const MPlug point
        = MFnDependencyNode(trail).findPlug("controlPoints", false).elementByLogicalIndex(2);
    EXPECT_NEAR(point.child(1).asDouble(), 3.0, 1e-9);
}

TEST_F(TrailComponentEditTest, NotANumberMovesNothing)
{
    expectError("not a finite matrix");
    MMatrix bad;
    bad.matrix[3][1] = std::nan("");
    MPointArray cache;
    shape->transformUsing(bad, components(0, 2), MPxSurfaceShape::kSavePoints, &cache);
    EXPECT_EQ(cache.length(), 0u);
    EXPECT_EQ(keyCount(cy), 1u);
}

TEST_F(TrailComponentEditTest, ShowNumbersPlugForcesOneFullRebuildAndOtherPlugsNone)
{
    const MObject trail = node("trail1Shape");
    const auto builds = [&] { return MPxSurfaceShapeAccess::boundingBoxChanges(trail); };
    const unsigned int before = builds();
    const double x1 = MFnAnimCurve(cx).value(1);
    // Another plug of the trail: nothing to rebuild, nothing keyed.
    eval("AnimCurveThreeDShapeTransform \"trail1Shape.timeStep\"");
    shape->boundingBox();
    EXPECT_EQ(builds(), before);
    // showNumbers: the next look at the geometry builds it from scratch, once.
    eval("AnimCurveThreeDShapeTransform \"trail1Shape.showNumbers\"");
    shape->boundingBox();
    shape->boundingBox();
    EXPECT_EQ(builds(), before + 1);
    EXPECT_EQ(MFnAnimCurve(cx).value(1), x1);
    EXPECT_EQ(keyCount(cy), 1u);
}

} // namespace
} // namespace tolvane::test
