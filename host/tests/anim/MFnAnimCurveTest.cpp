// Tests of animation curve nodes through MFnAnimCurve, MAnimCurveChange, MAnimMessage and
// MAnimUtil: driven plugs, timed reads, tangent round trips, messages, undo and the key attributes.
#include "../dag/dagTestFixture.h"
#include "dg/timeControl.h"

#include <maya/MAngle.h>
#include <maya/MAnimCurveChange.h>
#include <maya/MAnimMessage.h>
#include <maya/MAnimUtil.h>
#include <maya/MCallbackIdArray.h>
#include <maya/MDGContext.h>
#include <maya/MDoubleArray.h>
#include <maya/MFnAnimCurve.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MObjectArray.h>
#include <maya/MPlugArray.h>
#include <maya/MTime.h>
#include <maya/MTimeArray.h>

#include <cmath>
#include <string>
#include <vector>

namespace vnhost::testing {
namespace {

// Film time runs at 24 frames a second, so a key at frame 1 and one at frame 25 are exactly one
// second apart. The slope checks in these tests rest on that.
MTime frame(double f)
{
    return MTime(f, MTime::kFilm);
}

// Keeps one function set for the whole test. It is attached to a curve only once animateBall() has
// run, so a test that edits through m_curve has to call that first.
class AnimCurveTest : public DagTest {
protected:
    /// ball.translateX keyed 0 at frame 1 and 10 at frame 25 with linear tangents.
    MObject animateBall()
    {
        ok("createNode transform -n ball");
        MStatus status;
        // create() both connects the new curve to the plug and attaches m_curve to it. The null
        // argument means that no undo record is kept.
        MObject curve = m_curve.create(plug("ball.tx"), nullptr, &status);
        EXPECT_TRUE(status);
        // Linear tangents on both keys make the value 10 * (f - 1) / 24 at frame f. The tests rely
        // on this for their expected numbers: 5 at frame 13 and 7.5 at frame 19.
        m_curve.addKey(frame(1), 0.0, MFnAnimCurve::kTangentLinear, MFnAnimCurve::kTangentLinear);
        m_curve.addKey(frame(25), 10.0, MFnAnimCurve::kTangentLinear, MFnAnimCurve::kTangentLinear);
        return curve;
    }

    MFnAnimCurve m_curve;
};

// Walks a distance, an angle and a plain number through create(), then tries the first plug again
// once it has a curve.
TEST_F(AnimCurveTest, CreateOnAPlugPicksTheKindByUnitAndNamesTheCurve)
{
    ok("createNode transform -n ball");
    struct Case {
        const char* plug;
        MFnAnimCurve::AnimCurveType type;
        const char* name;
    };
    // The last letter of the kind follows the plug's unit: L for distance, A for angle, U for no
    // unit. The curve's name is built from the long attribute name, although the plugs are given
    // by short names.
    const Case cases[] = {{"ball.tx", MFnAnimCurve::kAnimCurveTL, "ball_translateX"},
        {"ball.rx", MFnAnimCurve::kAnimCurveTA, "ball_rotateX"},
        {"ball.v", MFnAnimCurve::kAnimCurveTU, "ball_visibility"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plug);
        MFnAnimCurve curve;
        MStatus status;
        MObject made = curve.create(plug(c.plug), nullptr, &status);
        ASSERT_TRUE(status);
        EXPECT_EQ(curve.animCurveType(), c.type);
        EXPECT_TRUE(made.hasFn(MFn::kAnimCurve));
        EXPECT_EQ(std::string(curve.name().asChar()), c.name);
        // A function set built from the plug alone must reach the curve that drives it, which is
        // the same node that create() returned.
        EXPECT_TRUE(MFnAnimCurve(plug(c.plug)).object() == made);
    }
    // A plug that is already driven is refused.
    MStatus status;
    // The loop's first case already put a curve on ball.tx, so this second create() has to fail
    // through the status and also report an error.
    MFnAnimCurve().create(plug("ball.tx"), nullptr, &status);
    EXPECT_FALSE(status);
    EXPECT_FALSE(errors().empty());
}

// Checks that a value can be read at another time through a context without disturbing what the
// plug holds for the current time.
TEST_F(AnimCurveTest, DrivenPlugFollowsTheCurrentTimeAndTimedReadsLeaveItAlone)
{
    animateBall();
    EXPECT_DOUBLE_EQ(number("ball.tx"), 0.0);
    ok("currentTime 13");
    EXPECT_DOUBLE_EQ(number("ball.tx"), 5.0);
    EXPECT_DOUBLE_EQ(worldPosition("ball").x, 5.0);

    // Frame 19 is 18 of the 24 frames along the line, so the value is 10 * 18 / 24 = 7.5, while
    // the current time stays at frame 13.
    const MDGContext at19(frame(19));
    EXPECT_DOUBLE_EQ(plug("ball.tx").asDouble(at19), 7.5);
    // The world matrix is computed from tx, so the context has to reach the curve through the
    // transform. Row 3, column 0 holds the x translation.
    EXPECT_DOUBLE_EQ(matrixAt("ball.worldMatrix[0]", &at19).matrix[3][0], 7.5);
    // The normal read still gives the value for frame 13. A timed result left behind in the plug's
    // stored value would show up here as 7.5.
    EXPECT_DOUBLE_EQ(number("ball.tx"), 5.0);

    // Editing the curve moves the driven plug at once.
    m_curve.setValue(1, 20.0);
    // Frame 13 is halfway from 0 to the new 20. The time has not changed since the last read, so
    // the edit itself must have marked the output as out of date.
    EXPECT_DOUBLE_EQ(number("ball.tx"), 10.0);
}

// Sets the in or out tangent of the middle key in several forms, then reads it back or measures it
// through evaluation. The steps share one key, so the weighted flag and the last tangent set carry
// over from one to the next.
TEST_F(AnimCurveTest, TangentGetAndSetRoundTripExactly)
{
    animateBall();
    // The new key falls between the two existing ones and becomes index 1, which the rest of the
    // test edits. The key at frame 25 moves up to index 2.
    m_curve.addKey(frame(13), 3.0);
    const MAngle angle(0.7316, MAngle::kRadians);
    // The angle-and-weight form is in UI units both ways; a non-weighted tangent weighs 1.
    ASSERT_TRUE(m_curve.setTangent(1, angle, 0.41, true));
    MAngle gotAngle;
    double weight = 0;
    ASSERT_TRUE(m_curve.getTangent(1, gotAngle, weight, true));
    EXPECT_NEAR(gotAngle.asRadians(), angle.asRadians(), 1e-12);
    // The 0.41 passed in is not kept while the curve is non-weighted, so the read gives exactly 1.
    EXPECT_EQ(weight, 1.0);
    // Setting an angle by hand turns the tangent's type to fixed. An automatic type would take its
    // slope from the neighbouring keys instead.
    EXPECT_EQ(m_curve.inTangentType(1), MFnAnimCurve::kTangentFixed);
    // The same call is repeated on a weighted curve, where the weight of 0.41 has to survive next
    // to the angle.
    m_curve.setIsWeighted(true);
    ASSERT_TRUE(m_curve.setTangent(1, angle, 0.41, true));
    ASSERT_TRUE(m_curve.getTangent(1, gotAngle, weight, true));
    EXPECT_NEAR(gotAngle.asRadians(), angle.asRadians(), 1e-12);
    EXPECT_NEAR(weight, 0.41, 1e-12);
    m_curve.setIsWeighted(false);
    // One frame up one centimetre reads as 45 degrees.
    ASSERT_TRUE(m_curve.setTangent(1, 1.0, 1.0, true, nullptr, true));
    ASSERT_TRUE(m_curve.getTangent(1, gotAngle, weight, true));
    EXPECT_NEAR(gotAngle.asDegrees(), 45.0, 1e-9);

    // With unit conversion off on both sides, x and y must come back as the very same numbers,
    // hence the exact comparisons. They also keep their length, although the curve is non-weighted
    // again.
    ASSERT_TRUE(m_curve.setTangent(1, 0.123, -0.456, false, nullptr, false));
    MFnAnimCurve::TangentValue x = 0, y = 0;
    ASSERT_TRUE(m_curve.getTangent(1, x, y, false));
    EXPECT_EQ(x, 0.123);
    EXPECT_EQ(y, -0.456);

    // The stored angle is what evaluation uses: just after the key the slope is tan(angle).
    m_curve.setTangent(1, angle, 0.41, false, nullptr, false);
    // The slope is measured in units per second, so the key's time is taken in seconds before the
    // small step is added.
    const double t = frame(13).as(MTime::kSeconds);
    const double h = 1e-6;
    // A forward difference from the key's own value, 3. The curve's bend adds an error that grows
    // with h, and rounding adds one that grows as h shrinks, so the tolerance is far wider than
    // for the stored angles.
    const double slope = (m_curve.evaluate(MTime(t + h, MTime::kSeconds)) - 3.0) / h;
    EXPECT_NEAR(slope, std::tan(angle.asRadians()), 1e-4);

    // With unit conversion, x is read in frames: one frame up one centimetre is 24 cm/s.
    m_curve.setTangent(1, 1.0, 1.0, false, nullptr, true);
    // Reading without conversion gives x in seconds, so one frame counts as 1/24. Only the ratio
    // is compared, which leaves the stored length of the vector out of the test.
    m_curve.getTangent(1, x, y, false);
    EXPECT_DOUBLE_EQ(y / x, 24.0);
}

// Edits the in tangent and watches the out tangent of the same key, first with the two locked
// together and then with the lock off.
TEST_F(AnimCurveTest, LockedTangentsShareTheAngle)
{
    animateBall();
    m_curve.addKey(frame(13), 3.0);
    m_curve.setTangentsLocked(1, true);
    // Angle and weight have separate locks. With this one off, a change to the in tangent may turn
    // the out tangent but must leave its weight as it was.
    m_curve.setWeightsLocked(1, false);
    MAngle before;
    double outWeight = 0;
    // The last argument picks the side: false reads the out tangent, while the edits below pass
    // true and set the in tangent.
    m_curve.getTangent(1, before, outWeight, false);
    m_curve.setTangent(1, MAngle(0.5, MAngle::kRadians), 2.0, true);
    MAngle outAngle;
    double weightAfter = 0;
    m_curve.getTangent(1, outAngle, weightAfter, false);
    EXPECT_NEAR(outAngle.asRadians(), 0.5, 1e-12);
    EXPECT_EQ(weightAfter, outWeight);

    // With the angle lock off, turning the in tangent to -0.25 must leave the out tangent at the
    // 0.5 it took over earlier.
    m_curve.setTangentsLocked(1, false);
    m_curve.setTangent(1, MAngle(-0.25, MAngle::kRadians), 1.0, true);
    m_curve.getTangent(1, outAngle, weightAfter, false);
    EXPECT_NEAR(outAngle.asRadians(), 0.5, 1e-12);
}

// The listeners get a pointer to this struct as their client data, so it has to outlive their
// registration. The counters add up the curves in each message, not the number of calls.
struct MessageCounts {
    int curveEdited = 0;
    int keyframeEdited = 0;
    int nodeKeyframeEdited = 0;
    // What the curve-edited listener read: the first key's value and the curve's output.
    double firstValueSeen = 0.0;
    double drivenSeen = 0.0;
};

// Besides counting, this listener reads the curve from inside the message, which shows whether the
// edit was complete when the message went out.
void onCurveEdited(MObjectArray& objects, void* data)
{
    auto* counts = static_cast<MessageCounts*>(data);
    counts->curveEdited += static_cast<int>(objects.length());
    // The values are recorded only for a message about a single curve, as there would be no
    // telling which of several they came from.
    if (objects.length() == 1) {
        const MFnAnimCurve curve(objects[0]);
        counts->firstValueSeen = curve.value(0);
        // Reading the output plug goes through evaluation, unlike value(0), which asks for the key
        // itself. A stale output would therefore differ from the key's value here.
        counts->drivenSeen = curve.findPlug("output", false).asDouble();
    }
}
void onKeyframeEdited(MObjectArray& objects, void* data)
{
    static_cast<MessageCounts*>(data)->keyframeEdited += static_cast<int>(objects.length());
}
void onNodeKeyframeEdited(MObject&, MObjectArray& objects, void* data)
{
    static_cast<MessageCounts*>(data)->nodeKeyframeEdited += static_cast<int>(objects.length());
}

// Registers three kinds of listener on one curve, then compares their totals after direct edits, a
// refused edit, a plug edit and an undo.
TEST_F(AnimCurveTest, EveryEditSendsEachMessageOnce)
{
    MObject curve = animateBall();
    MessageCounts counts;
    MCallbackIdArray ids;
    ids.append(MAnimMessage::addAnimCurveEditedCallback(onCurveEdited, &counts));
    ids.append(MAnimMessage::addAnimKeyframeEditedCallback(onKeyframeEdited, &counts));
    ids.append(
        MAnimMessage::addNodeAnimKeyframeEditedCallback(curve, onNodeKeyframeEdited, &counts));

    // Five edits, each naming one curve in its message, so every counter must end at 5. The added
    // key lands at index 1 and remove(1) takes it away again, leaving the keys at frames 1 and 25.
    m_curve.addKey(frame(5), 1.0);
    m_curve.setValue(0, 2.0);
    m_curve.setTangent(0, MAngle(0.1), 1.0, false);
    m_curve.remove(1);
    // Changing how the curve continues past its last key touches no key, yet it counts as a
    // keyframe edit too.
    m_curve.setPostInfinityType(MFnAnimCurve::kCycle);
    EXPECT_EQ(counts.curveEdited, 5);
    EXPECT_EQ(counts.keyframeEdited, 5);
    EXPECT_EQ(counts.nodeKeyframeEdited, 5);

    // A refused edit changes nothing and says nothing.
    EXPECT_FALSE(m_curve.setValue(9, 1.0));
    EXPECT_EQ(counts.curveEdited, 5);
    EXPECT_EQ(errors().size(), 1u);

    // A key attribute set as a plug (as setAttr and scene files do) is an edit like the others,
    // and so is its undo; what the listener reads is already the new curve.
    ok("currentTime 1");
    // This read evaluates the curve and leaves a stored 2 in its output. If the message were sent
    // before the output was marked out of date, the listener would read that 2 instead of 3.
    EXPECT_DOUBLE_EQ(number("ball.tx"), 2.0); // the output is clean before the set
    ok("setAttr ball_translateX.ktv[0].kv 3");
    EXPECT_EQ(counts.curveEdited, 6);
    EXPECT_EQ(counts.keyframeEdited, 6);
    EXPECT_EQ(counts.nodeKeyframeEdited, 6);
    EXPECT_DOUBLE_EQ(counts.firstValueSeen, 3.0);
    EXPECT_DOUBLE_EQ(counts.drivenSeen, 3.0);
    ok("undo");
    EXPECT_EQ(counts.curveEdited, 7);
    EXPECT_DOUBLE_EQ(counts.firstValueSeen, 2.0);
    EXPECT_DOUBLE_EQ(counts.drivenSeen, 2.0);
    // The listeners hold a pointer to the local counts, so they have to be gone before the test
    // returns.
    MMessage::removeCallbacks(ids);
}

// Collects three different edits in one MAnimCurveChange and plays them back and forward as a
// unit.
TEST_F(AnimCurveTest, CurveChangeUndoesAndRedoesItsEdits)
{
    animateBall();
    MAnimCurveChange change;
    // The record is passed to each of the three edits. An edit made without it would not be taken
    // back by undoIt().
    m_curve.addKey(
        frame(13), 8.0, MFnAnimCurve::kTangentGlobal, MFnAnimCurve::kTangentGlobal, &change);
    m_curve.setValue(0, -4.0, &change);
    m_curve.setIsWeighted(true, &change);
    ASSERT_EQ(m_curve.numKeys(), 3u);
    ok("currentTime 13");
    // Frame 13 sits exactly on the new key, so the value is 8 whatever its tangents or weights
    // are.
    EXPECT_DOUBLE_EQ(number("ball.tx"), 8.0);

    change.undoIt();
    EXPECT_EQ(m_curve.numKeys(), 2u);
    EXPECT_EQ(m_curve.value(0), 0.0);
    EXPECT_FALSE(m_curve.isWeighted());
    // With the added key gone and the first value back at 0, frame 13 is again halfway along the
    // line from 0 to 10.
    EXPECT_DOUBLE_EQ(number("ball.tx"), 5.0);

    change.redoIt();
    EXPECT_EQ(m_curve.numKeys(), 3u);
    EXPECT_EQ(m_curve.value(0), -4.0);
    EXPECT_TRUE(m_curve.isWeighted());
    EXPECT_DOUBLE_EQ(number("ball.tx"), 8.0);
}

TEST_F(AnimCurveTest, KeyAttributesMirrorTheKeysBothWays)
{
    animateBall();
    // Element i of ktv describes key i: kt is its time, here read back in frames, and kv its
    // value.
    EXPECT_EQ(plug("ball_translateX.ktv").numElements(), 2u);
    EXPECT_DOUBLE_EQ(number("ball_translateX.ktv[1].kt"), 25.0);
    EXPECT_DOUBLE_EQ(number("ball_translateX.ktv[1].kv"), 10.0);
    EXPECT_EQ(ok("getAttr ball_translateX.kot[0]").asInt(), MFnAnimCurve::kTangentLinear);

    // Setting the attributes (as a scene file does) changes the keys.
    ok("setAttr ball_translateX.ktv[1].kv 30");
    // The type is stored as its enum number. The check on outTangentType() below shows that 5 is
    // the step type.
    ok("setAttr ball_translateX.kot[0] 5");
    EXPECT_EQ(m_curve.value(1), 30.0);
    EXPECT_EQ(m_curve.outTangentType(0), MFnAnimCurve::kTangentStep);
    // One frame before the last key the step still holds the first key's 0. Had the tangent stayed
    // linear, the value would be 30 * 23 / 24 = 28.75.
    ok("currentTime 24");
    EXPECT_DOUBLE_EQ(number("ball.tx"), 0.0);
}

// Keys added one at a time are written to the key attributes key by key: whatever the order,
// and after the attributes were edited from outside, they must read as a curve whose keys were
// all written at once.
TEST_F(AnimCurveTest, KeyAttributesWrittenKeyByKeyMatchAWholeWrite)
{
    ok("createNode transform -n ball");
    MFnAnimCurve keyed;
    keyed.create(plug("ball.tx"));
    // Turns the key attributes of a curve into lines such as "kit[2] 18.000000". The curve's name
    // is left out so that two curves can be compared, and to_string() keeps six decimals, so
    // smaller differences go unnoticed.
    auto attributes = [&](const std::string& curve) {
        std::vector<std::string> text;
        for (const char* name : {"ktv", "kit", "kot", "kix", "kiy", "kox", "koy", "ktl", "kwl"}) {
            MPlug array = plug(curve + "." + name);
            // Walking by physical index visits just the elements that exist. The label uses the
            // logical index, so a gap or a shifted element makes the lists differ.
            for (unsigned int i = 0; i < array.numElements(); ++i) {
                MPlug element = array.elementByPhysicalIndex(i);
                std::string line
                    = std::string(name) + "[" + std::to_string(element.logicalIndex()) + "]";
                // ktv elements are compounds with no single number, so the time and the value are
                // read from their two children.
                if (std::string(name) == "ktv")
                    line += " " + std::to_string(element.child(0).asDouble()) + " "
                        + std::to_string(element.child(1).asDouble());
                else
                    line += " " + std::to_string(element.asDouble());
                text.push_back(line);
            }
        }
        return text;
    };
    // The same keys written at once, on a curve of a transform of their own.
    int wholes = 0;
    // Reads the keys back through the function set and writes them in one addKeys() call to a new
    // curve, then compares the attributes of both. The tangent types are left at their defaults,
    // so it holds only for keys added with default or global types.
    auto expectMatchesWhole = [&](const std::string& step) {
        MTimeArray times;
        MDoubleArray values;
        for (unsigned int i = 0; i < keyed.numKeys(); ++i) {
            times.append(keyed.time(i));
            values.append(keyed.value(i));
        }
        // The running number gives each comparison its own transform. A second create() on the
        // same plug would be refused.
        const std::string transform = "whole" + std::to_string(++wholes);
        ok("createNode transform -n " + transform);
        MFnAnimCurve whole;
        whole.create(plug(transform + ".tx"));
        whole.addKeys(&times, &values);
        EXPECT_EQ(attributes("ball_translateX"),
            attributes(MFnDependencyNode(whole.object()).name().asChar()))
            << step;
    };
    keyed.addKey(frame(10), 1.0);
    keyed.addKey(frame(20), 5.0);
    expectMatchesWhole("appended");
    // A key before the others shifts each existing one up by one index, so elements already
    // written have to change too.
    keyed.addKey(frame(5), -2.0);
    expectMatchesWhole("put first");
    keyed.addKey(frame(15), 7.0);
    expectMatchesWhole("put between");
    // There is already a key at frame 20, so its value goes from 5 to 3 and the count stays at
    // four.
    keyed.addKey(frame(20), 3.0);
    expectMatchesWhole("value of a key replaced");
    // The keys are now at frames 5, 10, 15 and 20, so element 1 is the key at frame 10. The next
    // addKey() must build on the 4 set here and not on an older copy of the keys.
    ok("setAttr ball_translateX.ktv[1].kv 4");
    keyed.addKey(frame(30), 0.0);
    expectMatchesWhole("added after a key attribute was set");
    // Leaves a hole in one array at the key of frame 15. The next added key has to fill it again,
    // since the curve written at once has no such gap.
    ok("removeMultiInstance ball_translateX.kix[2]");
    keyed.addKey(frame(40), 1.0);
    expectMatchesWhole("added after an element was removed");
    MAnimCurveChange change;
    keyed.addKey(
        frame(12), 2.0, MFnAnimCurve::kTangentGlobal, MFnAnimCurve::kTangentGlobal, &change);
    // The first addKey() at frame 12 inserts a key and this one replaces its value, in the same
    // record. Undoing must go back past both, from seven keys to six.
    keyed.addKey(
        frame(12), 6.0, MFnAnimCurve::kTangentGlobal, MFnAnimCurve::kTangentGlobal, &change);
    const std::vector<std::string> after = attributes("ball_translateX");
    change.undoIt();
    EXPECT_EQ(keyed.numKeys(), 6u);
    expectMatchesWhole("undone");
    change.redoIt();
    EXPECT_EQ(attributes("ball_translateX"), after);
    expectMatchesWhole("redone");
}

// Looks for animation from a compound plug, a node and a parent.
TEST_F(AnimCurveTest, AnimUtilFindsTheCurvesAndAnimatedPlugs)
{
    MObject curve = animateBall();
    MObjectArray curves;
    // The curve is connected to the child plug tx, so asking about the compound translate has to
    // look into its children.
    EXPECT_TRUE(MAnimUtil::findAnimation(plug("ball.translate"), curves));
    ASSERT_EQ(curves.length(), 1u);
    EXPECT_TRUE(curves[0] == curve);
    EXPECT_TRUE(MAnimUtil::isAnimated(node("ball")));
    EXPECT_FALSE(MAnimUtil::isAnimated(plug("ball.ty")));
    MPlugArray animated;
    EXPECT_TRUE(MAnimUtil::findAnimatedPlugs(node("ball"), animated));
    ASSERT_EQ(animated.length(), 1u);
    EXPECT_EQ(std::string(animated[0].partialName().asChar()), "tx");

    // The child has no curve of its own. It counts as animated only when the second argument asks
    // for its parents to be considered as well.
    ok("createNode transform -n child -p ball");
    EXPECT_FALSE(MAnimUtil::isAnimated(node("child")));
    EXPECT_TRUE(MAnimUtil::isAnimated(node("child"), true));
}

} // namespace
} // namespace vnhost::testing
