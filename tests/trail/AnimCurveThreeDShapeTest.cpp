// The trail shape through the host: its attributes, control points, lazy rebuilds, bad inputs,
// its drawing (through the feedback capture) and picking with vnhostClick.
#include "geometry/surfaceShapeAccess.h"
#include "tests/fixture/attributeExpectations.h"
#include "tests/fixture/hostTestCase.h"
#include "viewport/feedbackCapture.h"

#include <maya/M3dView.h>
#include <maya/MDagPath.h>
#include <maya/MFnAttribute.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MPlug.h>
#include <maya/MPxSurfaceShape.h>
#include <maya/MSelectionList.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

namespace tolvane::test {
namespace {

using vnhost::viewport::Capture;
using vnhost::viewport::CapturedPrimitive;

/// A locator "ball" keyed on tx (0 at 1, 4 at 5, 9 at 10, linear) and ty (0, 3, 0) with the
/// trail "trail1Shape" on it.
class TrailShapeTest : public HostTestCase {
protected:
    void SetUp() override
    {
        HostTestCase::SetUp();
        eval("source \"" TOLVANE_SOURCE_DIR "/module/scripts/vnMotionTrail.mel\";"
             "spaceLocator -n ball;"
             "setKeyframe -t 1 -v 0 -itt linear -ott linear ball.tx;"
             "setKeyframe -t 5 -v 4 -itt linear -ott linear ball.tx;"
             "setKeyframe -t 10 -v 9 -itt linear -ott linear ball.tx;"
             "setKeyframe -t 1 -v 0 -itt linear -ott linear ball.ty;"
             "setKeyframe -t 5 -v 3 -itt linear -ott linear ball.ty;"
             "setKeyframe -t 10 -v 0 -itt linear -ott linear ball.ty;"
             "vnMotionTrail({\"ball\"}); select -cl;");
    }

    MPxSurfaceShape* shape()
    {
        return dynamic_cast<MPxSurfaceShape*>(MFnDependencyNode(node("trail1Shape")).userNode());
    }

    /// Brings the geometry up to date the way the host does: through the bounding box.
    MBoundingBox box() { return shape()->boundingBox(); }

    MPoint controlPoint(int i, const std::string& shapeName = "trail1Shape")
    {
        const MPlug plug = MFnDependencyNode(node(shapeName))
                               .findPlug("controlPoints", false)
                               .elementByLogicalIndex(static_cast<unsigned int>(i));
        return MPoint(plug.child(0).asDouble(), plug.child(1).asDouble(), plug.child(2).asDouble());
    }

    MDagPath path(const std::string& name)
    {
        MSelectionList list;
        list.add(name.c_str());
        MDagPath result;
        list.getDagPath(0, result);
        return result;
    }

    Capture capture()
    {
        Capture result;
        // Wide enough for the tangent handles, whose lengths follow the curves' per-second
        // tangents.
        vnhost::viewport::CaptureBox box;
        box.minimum = MPoint(-100.0, -100.0, -100.0);
        box.maximum = MPoint(100.0, 100.0, 100.0);
        EXPECT_TRUE(vnhost::viewport::captureObjectDrawing(path("trail1Shape"), box, result));
        EXPECT_FALSE(result.overflowed);
        return result;
    }

    static std::vector<std::string> texts(const Capture& c)
    {
        std::vector<std::string> result;
        for (const auto& text : c.texts)
            result.push_back(text.text);
        return result;
    }
};

TEST_F(TrailShapeTest, AttributesAndTheirDefaults)
{
    const MFnDependencyNode fn(node("trail1Shape"));
    const NumericExpectation numbers[] = {{"timeStep", 1.0, true, 0.0, true, 20.0},
        {"showNumbers", 0.0, false, 0, false, 0}, {"adaptiveUpdate", 1.0, false, 0, false, 0},
        {"forceWorldSpace", 0.0, false, 0, false, 0}, {"scaleTangents", 1.0, true, 0.1, false, 0},
        {"speedMax", 30.0, true, 0.0, false, 0}, {"speedMin", 0.0, true, 0.0, false, 0},
        {"keySize", 10.0, true, 1.0, true, 20.0}, {"tickSize", 6.0, true, 1.0, true, 20.0},
        {"lineWidth", 2.0, true, 1.0, true, 20.0}, {"scaleRotTriad", 5.0, true, 0.1, false, 0},
        {"drawOver", 0.0, false, 0, false, 0}, {"tangentsAlways", 0.0, false, 0, false, 0}};
    for (const NumericExpectation& expected : numbers)
        expectNumeric(fn.attribute(expected.name), expected);
    expectChildren(fn.attribute("lineColor"), {"color1R", "color1G", "color1B"});
    expectChildren(fn.attribute("transparency"), {"transR", "transG", "transB"});
    EXPECT_EQ(eval("getAttr trail1Shape.c1b"), "0.8");
    EXPECT_EQ(eval("getAttr trail1Shape.c3g"), "0.63");
    EXPECT_EQ(eval("getAttr trail1Shape.ro"), "4");
    EXPECT_TRUE(MFnAttribute(fn.attribute("inputMatrix")).isHidden());
    EXPECT_FALSE(MFnAttribute(fn.attribute("inputMatrix")).isStorable());
    EXPECT_TRUE(MFnAttribute(fn.attribute("inputCurveRX")).isKeyable());
    EXPECT_TRUE(MFnAttribute(fn.attribute("timeStep")).isKeyable());
    EXPECT_TRUE(MFnAttribute(fn.attribute("lineColor")).isUsedAsColor());
    MFnEnumAttribute speed(fn.attribute("speedDisplay"));
    for (const auto& [field, expected] :
        std::vector<std::pair<const char*, short>>{{"off", 0}, {"on", 4}, {"relative", 8},
            {"m/s", 12}, {"km/h", 16}, {"ft/s", 20}, {"miles/h", 24}}) {
        EXPECT_EQ(speed.fieldIndex(field), expected) << field;
    }
}

TEST_F(TrailShapeTest, ControlPointsAreTheKeysAndHandles)
{
    box();
    // Keys at 1, 5, 10: the second key, its in-handle (component 4) and the last out-handle
    // (component 8, the last key's, which is never drawn but still numbered).
    EXPECT_EQ(controlPoint(1), MPoint(4.0, 3.0, 0.0));
    const MPoint in = controlPoint(4);
    // The linear in-tangent at 5 climbs 4 in x over 4 frames: the handle points back down it.
    EXPECT_LT(in.x, 4.0);
    EXPECT_LT(in.y, 3.0);
    EXPECT_EQ(controlPoint(9), MPoint(0.0, 0.0, 0.0));
}

TEST_F(TrailShapeTest, RebuildsOnlyWhenItsCurvesOrAttributesChange)
{
    // Each rebuild tells the host the box changed; the host counts those.
    const MObject trail = node("trail1Shape");
    const auto builds = [&] { return MPxSurfaceShapeAccess::boundingBoxChanges(trail); };
    box();
    const unsigned int first = builds();
    EXPECT_GE(first, 1u);
    // Asking again, or redrawing, with nothing changed does not rebuild.
    box();
    eval("refresh; refresh;");
    EXPECT_EQ(builds(), first);
    // An unrelated curve's edit redraws but does not rebuild.
    eval("spaceLocator -n other; setKeyframe -t 1 -v 2 other.tz; setKeyframe -t 3 -v 1 other.tz;");
    box();
    EXPECT_EQ(builds(), first);
    // An edit of one of its curves does, once.
    eval("keyframe -e -t 10 -vc 8 -a ball.tx");
    box();
    eval("refresh");
    EXPECT_EQ(builds(), first + 1);
    EXPECT_NEAR(controlPoint(2).x, 8.0, 1e-9);
    // So does any attribute change of the node, even of one nothing reads.
    eval("setAttr trail1Shape.rotateOrder 2;");
    box();
    EXPECT_EQ(builds(), first + 2);
}

TEST_F(TrailShapeTest, KeyAttributesSetAsPlugsRebuildIt)
{
    const MObject trail = node("trail1Shape");
    const auto builds = [&] { return MPxSurfaceShapeAccess::boundingBoxChanges(trail); };
    box();
    // setAttr on a key's value, through the command and its undo, then through MPlug.
    unsigned int before = builds();
    eval("setAttr ball_translateX.ktv[2].kv 7");
    box();
    EXPECT_EQ(builds(), before + 1);
    EXPECT_NEAR(controlPoint(2).x, 7.0, 1e-9);
    eval("undo");
    box();
    EXPECT_EQ(builds(), before + 2);
    EXPECT_NEAR(controlPoint(2).x, 9.0, 1e-9);
    MPlug value = MFnDependencyNode(node("ball_translateX"))
                      .findPlug("keyTimeValue", false)
                      .elementByLogicalIndex(1)
                      .child(1);
    ASSERT_TRUE(value.setValue(2.5));
    box();
    EXPECT_EQ(builds(), before + 3);
    EXPECT_NEAR(controlPoint(1).x, 2.5, 1e-9);
    // Moving a key in time through its keyTime, and an unrelated curve's keys: only the first
    // rebuilds.
    eval("setAttr ball_translateY.ktv[1].kt 6; spaceLocator -n other;"
         "setKeyframe -t 1 -v 2 other.tz;");
    box();
    EXPECT_EQ(builds(), before + 4);
    // Keys at 1, 5, 6 (ty's, moved from 5) and 10.
    EXPECT_NEAR(controlPoint(2).y, 3.0, 1e-9);
    EXPECT_NEAR(controlPoint(3).x, 9.0, 1e-9);
    box(); // reading a control point for the first time adds its element: a change of the node
    before = builds();
    eval("setAttr other_translateZ.ktv[0].kv 5");
    box();
    EXPECT_EQ(builds(), before);
}

TEST_F(TrailShapeTest, ItsParentsMovesAndKeysRebuildIt)
{
    const MObject trail = node("trail1Shape");
    const auto builds = [&] { return MPxSurfaceShapeAccess::boundingBoxChanges(trail); };
    const auto key0 = [&] { return controlPoint(0); };
    eval("createNode transform -n grp; parent ball grp;");
    box();
    for (const char* mode : {"adaptive", "world space", "default"}) {
        SCOPED_TRACE(mode);
        const std::string m = mode;
        eval("setAttr trail1Shape.adaptiveUpdate " + std::string(m == "adaptive" ? "1" : "0")
            + "; setAttr trail1Shape.forceWorldSpace " + std::string(m == "world space" ? "1" : "0")
            + "; setAttr grp.translate 0 0 0;" + "currentTime 1;");
        box();
        EXPECT_EQ(key0(), MPoint(0.0, 0.0, 0.0));
        // A move of the parent, also after a change of time, and its undo.
        eval("setAttr grp.tx 5");
        box();
        EXPECT_EQ(key0(), MPoint(5.0, 0.0, 0.0));
        eval("currentTime 4; setAttr grp.tz 2");
        box();
        EXPECT_EQ(key0(), MPoint(5.0, 0.0, 2.0));
        eval("undo");
        box();
        EXPECT_EQ(key0(), MPoint(5.0, 0.0, 0.0));
        // Changing the time alone changes nothing the trail shows.
        box();
        const unsigned int settled = builds();
        eval("currentTime 7; refresh; currentTime 2; refresh;");
        box();
        EXPECT_EQ(builds(), settled);
    }

    // An animated parent: its keys carry the trail; a change of time does not rebuild it,
    // except in world-space mode, which carries the trail by the parent as it is now.
    eval("setAttr trail1Shape.adaptiveUpdate 1; setAttr trail1Shape.forceWorldSpace 0;"
         "setAttr grp.translate 0 0 0; currentTime 1;"
         "setKeyframe -t 1 -v 0 grp.ty; setKeyframe -t 10 -v 9 grp.ty;");
    box();
    EXPECT_NEAR(controlPoint(2).y, 9.0, 1e-9); // ball's ty is 0 at 10, grp's 9
    box(); // reading a control point for the first time adds its element: a change of the node
    unsigned int settled = builds();
    eval("currentTime 5; refresh; currentTime 6; refresh;");
    box();
    EXPECT_EQ(builds(), settled);
    eval("keyframe -e -t 10 -vc 20 -a grp.ty");
    box();
    EXPECT_NEAR(controlPoint(2).y, 20.0, 1e-9);
    EXPECT_EQ(builds(), settled + 1);
    eval("setAttr trail1Shape.forceWorldSpace 1; currentTime 1;");
    box();
    EXPECT_NEAR(key0().y, 0.0, 1e-9);
    eval("currentTime 10");
    box();
    EXPECT_NEAR(key0().y, 20.0, 1e-9);
    // A new parent carries it too.
    eval("createNode transform -n grp2; setAttr grp2.tz 4; parent -r ball grp2;");
    box();
    EXPECT_NEAR(key0().z, 4.0, 1e-9);
    // A deleted trail (kept by the undo queue) hears of time changes without harm.
    eval("delete trail1; currentTime 3; undo; currentTime 4;");
    box();
    EXPECT_TRUE(key0().isEquivalent(MPoint(0.0, 0.0, 4.0), 1e-9)) << key0();
}

TEST_F(TrailShapeTest, UnconnectedAndBrokenTrailsStayEmpty)
{
    eval("createNode transform -n bare; createNode AnimCurveThreeDShape -n bareShape -p bare;");
    auto* bare = dynamic_cast<MPxSurfaceShape*>(MFnDependencyNode(node("bareShape")).userNode());
    ASSERT_NE(bare, nullptr);
    const MBoundingBox empty = bare->boundingBox();
    EXPECT_EQ(empty.min(), MPoint());
    EXPECT_EQ(empty.max(), MPoint());
    eval("refresh");
    EXPECT_EQ(controlPoint(0, "bareShape"), MPoint(0.0, 0.0, 0.0));
    // The plug-in cannot go while a trail exists.
    expectError("while its nodes exist");
    EXPECT_FALSE(run("unloadPlugin tolvane"));
    // Deleting the animated transform's curves, then the transform itself, leaves an empty trail.
    box();
    eval("delete ball_translateX ball_translateY; refresh;");
    EXPECT_EQ(controlPoint(0), MPoint(0.0, 0.0, 0.0));
    eval("delete ball; refresh;");
    const MBoundingBox gone = box();
    EXPECT_EQ(gone.min(), MPoint());
    EXPECT_EQ(gone.max(), MPoint());
}

TEST_F(TrailShapeTest, ChannelsThatAreNoTimeCurvesAreLeftOut)
{
    eval("spaceLocator -n driver; spaceLocator -n puppet; createNode animCurveUL -n driven;"
         "connectAttr driver.ty driven.input; connectAttr driven.output puppet.tx;");
    expectWarning("not driven by time");
    eval("vnMotionTrail({\"puppet\"});");
    auto* trail = dynamic_cast<MPxSurfaceShape*>(MFnDependencyNode(node("trail2Shape")).userNode());
    ASSERT_NE(trail, nullptr);
    trail->boundingBox();
    EXPECT_EQ(controlPoint(0, "trail2Shape"), MPoint(0.0, 0.0, 0.0));
}

TEST_F(TrailShapeTest, AChannelBlendedFromTwoCurvesCountsAsMissing)
{
    // ball.tx through a pairBlend of two curves: two curves behind the channel, so none.
    eval("spaceLocator -n blended; createNode pairBlend -n blend;"
         "setKeyframe -t 1 -v 0 blend.inTranslateX1; setKeyframe -t 8 -v 4 blend.inTranslateX1;"
         "setKeyframe -t 1 -v 2 blend.inTranslateX2; setKeyframe -t 8 -v 6 blend.inTranslateX2;"
         "setAttr blend.weight 0.5; connectAttr blend.outTranslateX blended.tx;"
         "setKeyframe -t 3 -v 1 blended.ty;");
    EXPECT_EQ(eval("getAttr -t 8 blended.tx"), "5");
    eval("vnMotionTrail({\"blended\"});");
    auto* trail = dynamic_cast<MPxSurfaceShape*>(MFnDependencyNode(node("trail2Shape")).userNode());
    ASSERT_NE(trail, nullptr);
    trail->boundingBox();
    // Only ty's key at 3 makes a key; x is 0 there, not the blend's value.
    EXPECT_EQ(controlPoint(0, "trail2Shape"), MPoint(0.0, 1.0, 0.0));
    EXPECT_EQ(controlPoint(3, "trail2Shape"), MPoint(0.0, 0.0, 0.0));
    // With one curve left behind the blend, that curve is the trail's X channel.
    eval("delete `listConnections -s 1 -d 0 blend.inTranslateX2`;"
         "setAttr trail2Shape.timeStep 1;");
    trail->boundingBox();
    // Keys at 1 and 8 (the curve) and 3 (ty): the third is the curve's 4 at frame 8.
    EXPECT_EQ(controlPoint(0, "trail2Shape"), MPoint(0.0, 1.0, 0.0));
    EXPECT_NEAR(controlPoint(2, "trail2Shape").x, 4.0, 1e-9);
}

TEST_F(TrailShapeTest, SelectionStringsGoThroughTheShape)
{
    box();
    eval("select -r trail1Shape.vtx[0:8]");
    EXPECT_EQ(eval("ls -sl"), "trail1.vtx[0:8]");
    expectError("index range is outside");
    EXPECT_FALSE(run("select -r trail1Shape.vtx[9]"));
    expectError("index range is outside");
    EXPECT_FALSE(run("select -r trail1Shape.vtx[5:3]"));
    eval("select -r trail1Shape.vtx[4]");
    EXPECT_EQ(shape()->activeComponents().length(), 1u);
}

TEST_F(TrailShapeTest, LineInItsColourOrInSpeedColours)
{
    eval("setAttr trail1Shape.speedDisplay 0");
    Capture plain = capture();
    const auto lines = plain.ofKind(CapturedPrimitive::Kind::Line);
    // Ten samples at 1..10 (adaptive mode has no closing sample): nine segments.
    ASSERT_EQ(lines.size(), 9u);
    for (const CapturedPrimitive* line : lines) {
        EXPECT_NEAR(line->vertices[0].color.b, 0.8, 2e-3);
        EXPECT_NEAR(line->vertices[0].color.r, 0.0, 2e-3);
    }
    eval("setAttr trail1Shape.speedDisplay 4; setAttr trail1Shape.speedMax 0;");
    Capture coloured = capture();
    std::set<int> greys;
    for (const CapturedPrimitive* line : coloured.ofKind(CapturedPrimitive::Kind::Line))
        greys.insert(int(std::lround(line->vertices[0].color.r * 100)));
    // Segments of different lengths take different places on the ramp.
    EXPECT_GT(greys.size(), 1u);
    EXPECT_TRUE(coloured.texts.empty());
}

TEST_F(TrailShapeTest, TicksLeaveOutTheKeySamples)
{
    Capture c = capture();
    // Seven ticks (samples 2, 3, 4, 6, 7, 8, 9) and three keys.
    const auto points = c.ofKind(CapturedPrimitive::Kind::Point);
    ASSERT_EQ(points.size(), 10u);
    int yellow = 0;
    for (const CapturedPrimitive* point : points)
        yellow += point->vertices[0].color.r > 0.99 && point->vertices[0].color.g > 0.99;
    EXPECT_EQ(yellow, 3);
}

TEST_F(TrailShapeTest, EveryTickOfALongTrailDrawsOnceInSampleOrder)
{
    // 600 samples, keys at 1, 5, 10 and 600: the 596 ticks reach GL in several runs.
    eval("playbackOptions -min 1 -max 600;"
         "setKeyframe -t 600 -v 90 -itt linear -ott linear ball.tx;");
    Capture c = capture();
    std::vector<double> ticks;
    for (const CapturedPrimitive* point : c.ofKind(CapturedPrimitive::Kind::Point))
        if (!(point->vertices[0].color.r > 0.99 && point->vertices[0].color.g > 0.99))
            ticks.push_back(point->vertices[0].position.x);
    ASSERT_EQ(ticks.size(), 596u);
    // x grows with time: the ticks come in sample order, none twice.
    EXPECT_TRUE(std::adjacent_find(ticks.begin(), ticks.end(), std::greater_equal<double>())
        == ticks.end());
}

TEST_F(TrailShapeTest, SpeedLabelsOnlyInMeasuredUnits)
{
    eval("setAttr trail1Shape.speedDisplay 8");
    EXPECT_TRUE(capture().texts.empty());
    eval("setAttr trail1Shape.speedDisplay 12");
    std::vector<std::string> labels = texts(capture());
    ASSERT_EQ(labels.size(), 10u);
    // The first segment is 1 x 0.75 units (5 cm/frame... in cm per frame): 1.25 cm at the
    // m/s factor 0.024 is 0.03.
    EXPECT_EQ(labels[0], "0.03");
    eval("setAttr trail1Shape.speedDisplay 16");
    EXPECT_EQ(texts(capture())[0], "0.1");
    // At 30 fps the keys keep their times in seconds, so the ball is as fast as before: the
    // trail is sampled again per 30 fps frame, its segments are 24/30 as long, and the label
    // still reads 0.108 km/h cut to 0.1 (the film factor alone would give 0.08, the old
    // samples 0.13).
    eval("currentUnit -t ntsc");
    labels = texts(capture());
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels[0], "0.1");
}

TEST_F(TrailShapeTest, KeyNumbersWhenAskedOrHilited)
{
    EXPECT_TRUE(capture().texts.empty());
    eval("setAttr trail1Shape.showNumbers 1");
    EXPECT_EQ(texts(capture()), (std::vector<std::string>{"1", "5", "10"}));
    eval("setAttr trail1Shape.showNumbers 0; hilite trail1");
    EXPECT_EQ(texts(capture()), (std::vector<std::string>{"1", "5", "10"}));
}

TEST_F(TrailShapeTest, TriadsAndHandlesByTheirSettings)
{
    eval("setKeyframe -t 5 -v 90 ball.rz");
    const size_t lines = capture().count(CapturedPrimitive::Kind::Line);
    eval("setAttr trail1Shape.rDrawStyle 4");
    Capture triads = capture();
    ASSERT_EQ(triads.count(CapturedPrimitive::Kind::Line), lines + 3);
    // The triad starts at the key point (4, 3) and its X axis, turned 90 degrees, points up.
    bool upwards = false;
    for (const CapturedPrimitive* line : triads.ofKind(CapturedPrimitive::Kind::Line))
        upwards = upwards
            || (std::fabs(line->vertices[0].position.x - 4.0) < 1e-4
                && std::fabs(line->vertices[1].position.y - 8.0) < 1e-4);
    EXPECT_TRUE(upwards);
    eval("setAttr trail1Shape.rDrawStyle 0; setAttr trail1Shape.tangentsAlways 1");
    Capture handles = capture();
    // Three keys: no in-handle on the first, no out-handle on the last.
    EXPECT_EQ(handles.count(CapturedPrimitive::Kind::Line), lines + 4);
    EXPECT_EQ(handles.count(CapturedPrimitive::Kind::Point), 10u + 4u);
}

TEST_F(TrailShapeTest, ActiveComponentsDrawInTheActiveColours)
{
    box();
    const size_t points = capture().count(CapturedPrimitive::Kind::Point);
    eval("select -r trail1Shape.vtx[1]");
    Capture c = capture();
    // The key again, and both its handles with their lines.
    EXPECT_EQ(c.count(CapturedPrimitive::Kind::Point), points + 3);
}

/// Picking: the persp view framed on the trail; clicks at the projected key points.
class TrailPickTest : public TrailShapeTest {
protected:
    void SetUp() override
    {
        TrailShapeTest::SetUp();
        eval("setAttr trail1Shape.forceWorldSpace 1; select -r trail1; viewFit; select -cl;");
    }
    std::string click(const MPoint& world, const std::string& panel = "modelPanel4")
    {
        M3dView view;
        EXPECT_TRUE(M3dView::getM3dViewFromModelPanel(panel.c_str(), view));
        short x = 0, y = 0;
        view.worldToView(world, x, y);
        return eval(
            "vnhostClick -panel " + panel + " " + std::to_string(x) + " " + std::to_string(y));
    }
};

TEST_F(TrailPickTest, AClickOnTheLineSelectsTheTrail)
{
    EXPECT_EQ(click(MPoint(2.0, 1.5, 0.0)), "trail1");
    EXPECT_EQ(eval("ls -sl"), "trail1");
    EXPECT_EQ(click(MPoint(8.0, 4.0, 0.0)), "");
    EXPECT_EQ(eval("ls -sl"), "");
}

TEST_F(TrailPickTest, AClickOnAKeyOfAHilitedTrailSelectsTheComponent)
{
    eval("hilite trail1");
    EXPECT_EQ(click(MPoint(4.0, 3.0, 0.0)), "trail1.vtx[1]");
    EXPECT_EQ(eval("ls -sl"), "trail1.vtx[1]");
    EXPECT_EQ(shape()->activeComponents().length(), 1u);
}

TEST_F(TrailPickTest, AKeyWinsOverItsOwnHandlesLyingOnIt)
{
    // A short tangent scale puts every handle within the click's reach of its key, at the
    // key's depth: the click picks the key. Key 1's in-handle is index 4 and out-handle 7.
    eval("setAttr trail1Shape.tangentsAlways 1; setAttr trail1Shape.scaleTangents 0.1;"
         "hilite trail1;");
    box();
    EXPECT_EQ(click(MPoint(4.0, 3.0, 0.0)), "trail1.vtx[1]");
    EXPECT_EQ(eval("ls -sl"), "trail1.vtx[1]");
    // In the front view key and handles lie at one depth.
    EXPECT_EQ(click(MPoint(4.0, 3.0, 0.0), "modelPanel2"), "trail1.vtx[1]");
    // Only shown for the selected key: the same.
    eval("setAttr trail1Shape.tangentsAlways 0");
    EXPECT_EQ(click(MPoint(4.0, 3.0, 0.0)), "trail1.vtx[1]");
    // With handles of full length, a click on a handle's end still picks the handle.
    eval("setAttr trail1Shape.scaleTangents 1");
    box();
    MPoint handle;
    for (unsigned int i = 0; i < 3; ++i)
        handle[i] = std::stod(
            eval("float $p[] = `pointPosition trail1Shape.vtx[7]`; $p[" + std::to_string(i) + "]"));
    ASSERT_GT((handle - MPoint(4.0, 3.0, 0.0)).length(), 0.5) << "the handle is off its key";
    EXPECT_EQ(click(handle), "trail1.vtx[7]");
}

} // namespace
} // namespace tolvane::test
