// MotionGeom: component numbering and bounds, the build's key and sample counts in the three
// placement modes, the playback range, the speed ramp, the matrix caches, absent keys, ticks and
// the speed label units.
#include "trail/MotionGeom.h"

#include "tests/fixture/hostTestCase.h"

#include <maya/MDagPath.h>
#include <maya/MFnAnimCurve.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>

#include <cmath>
#include <random>
#include <string>

namespace tolvane::test {
namespace {

MTime frame(double value)
{
    return MTime(value, MTime::uiUnit());
}

/// A geometry with keys at the given frames; key k sits at (k, 2k, 0) with handles one unit to
/// each side in x.
MotionGeom geometryWithKeys(std::initializer_list<double> frames)
{
    MotionGeom geometry;
    int k = 0;
    for (double f : frames) {
        KeyData key;
        key.vertex = MPoint(k, 2.0 * k, 0.0);
        key.inTangent = MPoint(k - 1.0, 2.0 * k, 0.0);
        key.outTangent = MPoint(k + 1.0, 2.0 * k, 0.0);
        geometry.keys[frame(f)] = key;
        ++k;
    }
    return geometry;
}

TEST(MotionGeomComponents, NumberingFollowsKeysThenInThenOutHandles)
{
    const MotionGeom geometry = geometryWithKeys({1.0, 5.0, 10.0});
    EXPECT_EQ(geometry.getVertexCount(), 3);
    EXPECT_EQ(geometry.getVertexTangentCount(), 9);
    // Component 4: the in-tangent handle of the key at 5.
    EXPECT_EQ(geometry.getVertexTangent(4), MPoint(0.0, 2.0, 0.0));
    EXPECT_DOUBLE_EQ(geometry.getVertexTangentTime(4).as(MTime::uiUnit()), 5.0);
    EXPECT_EQ(geometry.getVertexTangentType(4), 1);
    // Component 8: the out-tangent handle of the key at 10.
    EXPECT_EQ(geometry.getVertexTangent(8), MPoint(3.0, 4.0, 0.0));
    EXPECT_EQ(geometry.getVertexTangentType(8), 2);
    EXPECT_DOUBLE_EQ(geometry.getVertexTangentTime(8).as(MTime::uiUnit()), 10.0);
    for (int outside : {-1, 3}) {
        EXPECT_EQ(geometry.getVertex(outside), MPoint()) << outside;
        EXPECT_EQ(geometry.getInTangent(outside), MPoint()) << outside;
        EXPECT_EQ(geometry.getVertexTime(outside), MTime()) << outside;
    }
    EXPECT_EQ(geometry.getVertexTangent(9), MPoint());
    EXPECT_EQ(geometry.getVertexTangent(-1), MPoint());
}

TEST(MotionGeomComponents, EmptyGeometryAnswersWithoutDividing)
{
    const MotionGeom geometry;
    EXPECT_EQ(geometry.getVertexTangentTime(4), MTime());
    EXPECT_EQ(geometry.getVertexTangentType(4), 0);
    const MBoundingBox box = geometry.boundingBox();
    EXPECT_EQ(box.min(), MPoint());
    EXPECT_EQ(box.max(), MPoint());
}

TEST(MotionGeomComponents, BoxOfKeysWithoutSamplesIsTheBoxOfTheComponents)
{
    MotionGeom geometry = geometryWithKeys({1.0, 5.0});
    const MBoundingBox box = geometry.boundingBox();
    EXPECT_EQ(box.min(), MPoint(-1.0, 0.0, 0.0));
    EXPECT_EQ(box.max(), MPoint(2.0, 2.0, 0.0));
    // A point that is not finite stays out of the box.
    geometry.keys.begin()->second.outTangent = MPoint(NAN, INFINITY, 0.0);
    geometry.curvePoints.push_back({5.0f, -3.0f, 1.0f});
    const MBoundingBox withSample = geometry.boundingBox();
    EXPECT_EQ(withSample.min(), MPoint(-1.0, -3.0, 0.0));
    EXPECT_EQ(withSample.max(), MPoint(5.0, 2.0, 1.0));
}

TEST(MotionGeomLabels, UnitFactorsAndLabels)
{
    struct Case {
        const char* unit;
        int display;
        float factor;
    };
    const Case cases[] = {{"cm", 12, 0.0240000002f}, {"m", 12, 0.239999995f},
        {"furlong", 12, 0.239999995f}, {"in", 12, 0.0944881886f}, {"mm", 16, 2.39999986f * 3.6f},
        {"ft", 20, 0.00787401572f * 3.28f}, {"mi", 24, 1.49136008e-06f * 2.24f},
        {"cm", 8, 0.0240000002f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(MotionGeom::speedLabelFactor(c.unit, c.display), c.factor) << c.unit;
    // A segment of 125 cm at the m/s factor: 3.00 (cut, not rounded, at the hundredths).
    EXPECT_DOUBLE_EQ(MotionGeom::speedLabel(-125.0f, 0.0240000002f), 3.0);
    EXPECT_DOUBLE_EQ(MotionGeom::speedLabel(-124.9f, 0.0240000002f), 2.99);
}

TEST(MotionGeomTicks, SamplesAtKeysAreLeftOutAndTheRestKeepTheirOrder)
{
    MotionGeom geometry;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-5.0f, 5.0f);
    for (int k = 0; k < 40; ++k) {
        KeyData key;
        key.vertex = MPoint(coordinate(random), coordinate(random), coordinate(random));
        geometry.keys[frame(k)] = key;
    }
    for (int i = 0; i < 400; ++i)
        geometry.curvePoints.push_back(
            {coordinate(random), coordinate(random), coordinate(random)});
    // Samples on keys, and ones whose sum of differences is within the tolerance either way.
    for (const auto& [time, key] : geometry.keys) {
        const float x = float(key.vertex.x), y = float(key.vertex.y), z = float(key.vertex.z);
        geometry.curvePoints.push_back({x, y, z});
        geometry.curvePoints.push_back({x + 0.0009f, y, z});
        geometry.curvePoints.push_back({x + 3.0f, y - 3.0f, z});
        geometry.curvePoints.push_back({x + 0.0011f, y, z});
    }
    // The rule tested against every key.
    std::vector<Vector3f> expected;
    for (const Vector3f& s : geometry.curvePoints) {
        bool atKey = false;
        for (const auto& [time, key] : geometry.keys) {
            const MPoint& v = key.vertex;
            atKey = atKey
                || std::fabs(static_cast<float>((v.x - s.x) + (v.y - s.y) + (v.z - s.z))) < 0.001f;
        }
        if (!atKey)
            expected.push_back(s);
    }
    const std::vector<Vector3f> ticks = geometry.tickPoints();
    ASSERT_EQ(ticks.size(), expected.size());
    ASSERT_LT(ticks.size(), geometry.curvePoints.size() - 2 * geometry.keys.size() + 1);
    for (size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(ticks[i].x, expected[i].x) << i;
        EXPECT_EQ(ticks[i].y, expected[i].y) << i;
        EXPECT_EQ(ticks[i].z, expected[i].z) << i;
    }
}

TEST(MotionGeomMatrix, CalcWorldMatrixRotatesXThenYThenZ)
{
    const MMatrix m
        = MotionGeom::calcWorldMatrix(MVector(1.0, 2.0, 3.0), MVector(M_PI / 2.0, 0.0, M_PI / 2.0));
    // X first: the y axis turns to z; then Z: x turns to y.
    const MPoint y = MPoint(0.0, 1.0, 0.0) * m;
    const MPoint x = MPoint(1.0, 0.0, 0.0) * m;
    EXPECT_NEAR(y.x, 1.0, 1e-6);
    EXPECT_NEAR(y.y, 2.0, 1e-6);
    EXPECT_NEAR(y.z, 4.0, 1e-6);
    EXPECT_NEAR(x.x, 1.0, 1e-6);
    EXPECT_NEAR(x.y, 3.0, 1e-6);
    EXPECT_NEAR(x.z, 3.0, 1e-6);
}

/// Builds from the curves of the transform "obj" (keyed by the test) and the matrices of
/// "obj", as a trail shape connected to it would.
class MotionGeomLoadTest : public HostTestCase {
protected:
    void SetUp() override
    {
        HostTestCase::SetUp();
        eval("createNode transform -n obj; createNode transform -n holder;"
             "addAttr -ln inWorld -at matrix holder; addAttr -ln inParentInverse -at matrix holder;"
             "addAttr -ln inParent -at matrix holder;"
             "connectAttr obj.worldMatrix[0] holder.inWorld;"
             "connectAttr obj.parentInverseMatrix[0] holder.inParentInverse;"
             "connectAttr obj.parentMatrix[0] holder.inParent;");
    }

    void key(const std::string& channel, double time, double value)
    {
        eval("setKeyframe -t " + std::to_string(time) + " -v " + std::to_string(value)
            + " -itt linear -ott linear obj." + channel);
    }

    MObject curve(const std::string& channel)
    {
        const std::string names[6] = {"tx", "ty", "tz", "rx", "ry", "rz"};
        const std::string longNames[6]
            = {"translateX", "translateY", "translateZ", "rotateX", "rotateY", "rotateZ"};
        for (int i = 0; i < 6; ++i)
            if (names[i] == channel)
                return node("obj_" + longNames[i]);
        return MObject();
    }

    MPlug holderPlug(const char* name)
    {
        return MFnDependencyNode(node("holder")).findPlug(name, false);
    }

    void build(MotionGeom& geometry, bool showTimeline, bool forceWorldSpace, bool adaptive,
        bool& dirty, bool addAbsentKeys = false, int speedDisplay = 0, double step = 1.0)
    {
        geometry.load(curve("tx"), curve("ty"), curve("tz"), curve("rx"), curve("ry"), curve("rz"),
            holderPlug("inWorld"), holderPlug("inParentInverse"), holderPlug("inParent"),
            frame(step), showTimeline, addAbsentKeys, 1.0, 5.0, forceWorldSpace, adaptive, dirty,
            false, speedDisplay);
    }
};

TEST_F(MotionGeomLoadTest, KeyAndSampleCountsOfTheThreeModes)
{
    key("tx", 1, 0);
    key("tx", 10, 9);
    struct Case {
        const char* mode;
        bool world, adaptive;
        size_t samples;
    };
    // Default mode closes the path with one more sample at the end of the range.
    for (const Case& c : {Case{"default", false, false, 11}, Case{"world space", true, false, 10},
             Case{"adaptive", false, true, 10}, Case{"both flags", true, true, 10}}) {
        MotionGeom geometry;
        bool dirty = true;
        build(geometry, false, c.world, c.adaptive, dirty);
        EXPECT_EQ(geometry.getVertexCount(), 2) << c.mode;
        ASSERT_EQ(geometry.curvePoints.size(), c.samples) << c.mode;
        EXPECT_EQ(geometry.speedColors.size(), c.samples) << c.mode;
        EXPECT_EQ(geometry.segmentSpeeds.size(), c.samples) << c.mode;
        EXPECT_FLOAT_EQ(geometry.curvePoints.front().x, 0.0f) << c.mode;
        EXPECT_FLOAT_EQ(geometry.curvePoints[4].x, 4.0f) << c.mode;
        EXPECT_FLOAT_EQ(geometry.curvePoints.back().x, 9.0f) << c.mode;
        // Segments of one unit, stored negated.
        EXPECT_FLOAT_EQ(geometry.segmentSpeeds[0].r, -1.0f) << c.mode;
        EXPECT_EQ(geometry.getVertex(1), MPoint(9.0, 0.0, 0.0)) << c.mode;
    }
}

TEST_F(MotionGeomLoadTest, KeyTimesOfTheThreeCurvesMerge)
{
    key("tx", 1, 0);
    key("ty", 1, 0);
    key("ty", 5, 2);
    MotionGeom geometry;
    bool dirty = true;
    build(geometry, false, false, true, dirty);
    ASSERT_EQ(geometry.getVertexCount(), 2);
    EXPECT_DOUBLE_EQ(geometry.getVertexTime(1).as(MTime::uiUnit()), 5.0);
    // tx has no key at 5: no tangent on that axis; ty's linear out-tangent at 1 rises 2 over 4
    // frames.
    const MPoint out = geometry.getOutTangent(0);
    EXPECT_NEAR(out.x, 0.0, 1e-9);
    EXPECT_GT(out.y, 0.0);
}

TEST_F(MotionGeomLoadTest, TimelineLimitsKeysAndSamplesToThePlaybackRange)
{
    key("tx", 5, 0);
    key("tx", 30, 10);
    key("rx", 30, 1);
    eval("playbackOptions -min 0 -max 20");
    MotionGeom geometry;
    bool dirty = true;
    build(geometry, true, true, false, dirty);
    EXPECT_EQ(geometry.getVertexCount(), 1);
    EXPECT_TRUE(geometry.rKeys.empty());
    ASSERT_EQ(geometry.curvePoints.size(), 21u);
}

TEST_F(MotionGeomLoadTest, SpeedRampBetweenTheFixedEnds)
{
    key("tx", 1, 0);
    key("tx", 2, 6);
    MotionGeom geometry;
    geometry.speedMax = 10.0;
    geometry.speedMin = 2.0;
    geometry.speedToColor[0] = 1.0;
    geometry.speedFromColor[2] = 1.0;
    geometry.transparency = 0.5;
    bool dirty = true;
    build(geometry, false, true, false, dirty, false, 4);
    ASSERT_EQ(geometry.speedColors.size(), 2u);
    // A segment of 6 between 2 and 10: half way.
    for (const MColor& color : geometry.speedColors) {
        EXPECT_NEAR(color.r, 0.5, 1e-6);
        EXPECT_NEAR(color.b, 0.5, 1e-6);
        EXPECT_FLOAT_EQ(color.a, 0.5f);
    }
    // Relative display divides by the maximum alone.
    build(geometry, false, true, false, dirty, false, 8);
    EXPECT_NEAR(geometry.speedColors[0].r, 0.4, 1e-6);
    EXPECT_NEAR(geometry.speedColors[0].b, 0.4, 1e-6);
}

TEST_F(MotionGeomLoadTest, CoincidingSamplesGiveFiniteColours)
{
    key("tx", 1, 3);
    key("tx", 5, 3);
    MotionGeom geometry;
    geometry.speedFromColor[1] = 1.0;
    bool dirty = true;
    for (int display : {0, 8}) {
        build(geometry, false, true, false, dirty, false, display);
        ASSERT_EQ(geometry.speedColors.size(), 5u);
        for (size_t i = 0; i < geometry.speedColors.size(); ++i) {
            EXPECT_FLOAT_EQ(geometry.segmentSpeeds[i].r, 0.0f);
            EXPECT_TRUE(std::isfinite(geometry.speedColors[i].r));
            EXPECT_TRUE(std::isfinite(geometry.speedColors[i].g));
        }
    }
    // Zero spread and zero speed range: the low end's colour.
    build(geometry, false, true, false, dirty, false, 0);
    EXPECT_FLOAT_EQ(geometry.speedColors[0].g, 1.0f);
}

TEST_F(MotionGeomLoadTest, NewKeyTimesRefillTheMatrixCaches)
{
    key("tx", 1, 0);
    key("tx", 4, 3);
    MotionGeom geometry;
    bool dirty = true;
    build(geometry, false, false, true, dirty);
    EXPECT_FALSE(dirty);
    EXPECT_EQ(geometry.keyMatrices.size(), 2u);
    EXPECT_EQ(geometry.sampleMatrices.size(), 4u);
    // Nothing changed: the caches are reused and the flag stays clear.
    build(geometry, false, false, true, dirty);
    EXPECT_FALSE(dirty);
    EXPECT_EQ(geometry.keyMatrices.size(), 2u);
    // A new key time on tz makes them stale: one matrix per key and per sample again.
    eval("setAttr obj.ry 30");
    key("tz", 7, 1);
    build(geometry, false, false, true, dirty);
    EXPECT_FALSE(dirty);
    EXPECT_EQ(geometry.keyMatrices.size(), 3u);
    EXPECT_EQ(geometry.sampleMatrices.size(), 7u);
    // Default and world-space modes leave the flag set and the key cache empty.
    dirty = true;
    build(geometry, false, false, false, dirty);
    EXPECT_TRUE(dirty);
    EXPECT_TRUE(geometry.keyMatrices.empty());
}

TEST_F(MotionGeomLoadTest, AbsentKeysAreAddedWithinEachGroup)
{
    key("tx", 1, 0);
    key("ty", 5, 2);
    key("tz", 9, 1);
    key("rx", 2, 0);
    key("rz", 6, 1);
    MotionGeom geometry;
    bool dirty = true;
    build(geometry, false, true, false, dirty, true);
    for (const char* channel : {"tx", "ty", "tz"}) {
        MFnAnimCurve fn(curve(channel));
        ASSERT_EQ(fn.numKeys(), 3u) << channel;
        unsigned int index = 0;
        for (double t : {1.0, 5.0, 9.0})
            EXPECT_TRUE(fn.find(frame(t), index)) << channel << " " << t;
    }
    for (const char* channel : {"rx", "rz"})
        EXPECT_EQ(MFnAnimCurve(curve(channel)).numKeys(), 2u) << channel;
    // The added key keeps the curve's value there: tx is constant 0.
    EXPECT_DOUBLE_EQ(MFnAnimCurve(curve("tx")).value(1), 0.0);
}

TEST_F(MotionGeomLoadTest, TriadsSitAtRotationKeys)
{
    key("tx", 1, 2);
    key("rz", 1, 90);
    MotionGeom geometry;
    bool dirty = true;
    build(geometry, false, true, false, dirty);
    ASSERT_EQ(geometry.rKeyPoints.size(), 1u);
    EXPECT_FLOAT_EQ(geometry.rKeyPoints[0].x, 2.0f);
    // 90 degrees about z: the x axis tip points along y, five units from the key.
    EXPECT_NEAR(geometry.rAxisX[0].x, 2.0f, 1e-5);
    EXPECT_NEAR(geometry.rAxisX[0].y, 5.0f, 1e-5);
    // Default mode places it by the world matrix at that time, the same here.
    build(geometry, false, false, false, dirty);
    EXPECT_NEAR(geometry.rAxisX[0].y, 5.0f, 1e-5);
}

TEST_F(MotionGeomLoadTest, NonFiniteKeyValuesKeepTheBoxFinite)
{
    key("tx", 1, 0);
    key("tx", 5, 1);
    // A number past a double's range is refused as text; a sum past it makes infinity.
    eval("keyframe -e -t 5 -vc 1e308 -a obj.tx");
    eval("keyframe -e -t 5 -vc 1e308 -r obj.tx");
    MotionGeom geometry;
    bool dirty = true;
    build(geometry, false, true, false, dirty);
    const MBoundingBox box = geometry.boundingBox();
    EXPECT_TRUE(std::isfinite(box.min().x) && std::isfinite(box.max().x));
    for (const Vector3f& p : geometry.curvePoints)
        EXPECT_TRUE(std::isfinite(p.x));
}

TEST_F(MotionGeomLoadTest, AnOverlongRangeIsSampledWithABoundedCount)
{
    key("tx", 1, 0);
    key("tx", 3000000, 10);
    MotionGeom geometry;
    bool dirty = true;
    build(geometry, false, true, false, dirty);
    EXPECT_TRUE(geometry.samplesBounded);
    EXPECT_EQ(geometry.curvePoints.size(), size_t(MotionGeom::kMaxSamples));
    EXPECT_NEAR(geometry.curvePoints.back().x, 10.0f, 1e-4);
}

TEST_F(MotionGeomLoadTest, NothingConnectedBuildsAnEmptyTrail)
{
    MotionGeom geometry;
    bool dirty = true;
    geometry.load(MObject(), MObject(), MObject(), MObject(), MObject(), MObject(), MPlug(),
        MPlug(), MPlug(), frame(1.0), false, false, 1.0, 5.0, false, true, dirty, false, 0);
    EXPECT_EQ(geometry.getVertexCount(), 0);
    EXPECT_TRUE(geometry.curvePoints.empty());
    // A curve of the wrong kind (a driven key) is no channel either.
    eval("createNode animCurveUL -n driven; setKeyframe -f 1 -v 3 driven;");
    geometry.load(node("driven"), MObject(), MObject(), MObject(), MObject(), MObject(), MPlug(),
        MPlug(), MPlug(), frame(1.0), false, false, 1.0, 5.0, false, false, dirty, false, 0);
    EXPECT_EQ(geometry.getVertexCount(), 0);
    EXPECT_TRUE(geometry.curvePoints.empty());
}

} // namespace
} // namespace tolvane::test
