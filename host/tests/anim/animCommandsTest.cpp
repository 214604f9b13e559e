// Tests of setKeyframe, keyframe, keyTangent and cutKey through the interpreter, with undo.
#include "../dag/dagTestFixture.h"

#include <maya/MAnimMessage.h>
#include <maya/MFnAnimCurve.h>
#include <maya/MObjectArray.h>

namespace vnhost::testing {
namespace {

// Gives each test a fresh transform named ball and drives it by command strings, so flag parsing
// and the undo queue are tested along with the edits.
class AnimCommandsTest : public DagTest {
protected:
    void SetUp() override
    {
        DagTest::SetUp();
        ok("createNode transform -n ball");
    }
    // Runs a query and turns its result into doubles that can be compared with a plain list. An
    // item that is not a number makes stod() throw, which fails the test.
    std::vector<double> numbers(const std::string& text)
    {
        std::vector<double> out;
        for (const std::string& item : ok(text).asStringArray())
            out.push_back(std::stod(item));
        return out;
    }
};

// Builds up three undo steps, then walks back through them and forward again, checking which
// curves and keys exist on the way.
TEST_F(AnimCommandsTest, SetKeyframeCreatesNamedCurvesAndUndoesExactly)
{
    ok("setAttr ball.tz 4");
    ok("currentTime 6");
    // Two -at flags in one command make two curves but a single undo step, which the third undo
    // below relies on.
    ok("setKeyframe -at tx -at ry -t 1 -v 0 ball");
    ok("setKeyframe -at tx -t 11 -v 5 ball");
    EXPECT_FALSE(node("ball_translateX").isNull());
    EXPECT_TRUE(node("ball_rotateY").hasFn(MFn::kAnimCurveTimeToAngular));
    EXPECT_EQ(ok("keyframe -q -kc ball.tx").asInt(), 2);
    EXPECT_EQ(numbers("keyframe -q -tc ball.tx"), (std::vector<double>{1, 11}));
    // Frame 6 is halfway between the keys at 1 and 11. With both slopes at 0 the value there is
    // the mean of 0 and 5.
    EXPECT_NEAR(number("ball.tx"), 2.5, 1e-9); // auto tangents are flat at the ends
    ok("setKeyframe -at tz ball"); // no -t, no -v: the current time and value
    EXPECT_EQ(numbers("keyframe -q -tc ball.tz"), (std::vector<double>{6}));
    EXPECT_EQ(numbers("keyframe -q -vc ball.tz"), (std::vector<double>{4}));

    // The queries in between add no undo steps. The first undo removes the tz curve, the second
    // the key at 11, and the third both curves made by the first setKeyframe.
    ok("undo");
    EXPECT_TRUE(Scene::instance().findNode("ball_translateZ").isNull());
    ok("undo");
    EXPECT_EQ(ok("keyframe -q -kc ball.tx").asInt(), 1);
    ok("undo");
    EXPECT_TRUE(Scene::instance().findNode("ball_translateX").isNull());
    EXPECT_TRUE(Scene::instance().findNode("ball_rotateY").isNull());
    // Two redos bring back the first two setKeyframe commands, which is enough for both tx keys.
    ok("redo");
    ok("redo");
    EXPECT_EQ(numbers("keyframe -q -vc ball.tx"), (std::vector<double>{0, 5}));
}

// Each refusal must name what was wrong: the locked plug by its long name, the unknown attribute,
// or the unknown tangent type.
TEST_F(AnimCommandsTest, SetKeyframeRefusesWhatCannotBeKeyed)
{
    ok("setAttr -lock true ball.ty");
    EXPECT_NE(fails("setKeyframe -at ty ball").find("ball.translateY"), std::string::npos);
    EXPECT_NE(fails("setKeyframe -at nothing ball").find("nothing"), std::string::npos);
    EXPECT_NE(fails("setKeyframe -itt wobbly ball.tx").find("wobbly"), std::string::npos);
    // The bad tangent type was given for a plug that can be keyed, so the command has to refuse
    // before it creates a curve.
    EXPECT_TRUE(Scene::instance().findNode("ball_translateX").isNull());
}

TEST_F(AnimCommandsTest, KeyframeEditsValuesRelativelyAndAbsolutelyInARange)
{
    // Several -t flags in one command set one key at each time, here three keys of value 2.
    ok("setKeyframe -at tx -t 1 -t 5 -t 9 -v 2 ball");
    // With -r the 3 is added to the keys inside the range: those at 5 and 9 become 5, and the key
    // at 1 stays at 2. The -a form below replaces the value instead, with -index counting from
    // zero.
    ok("keyframe -e -r -vc 3 -t \"4:10\" ball.tx");
    EXPECT_EQ(numbers("keyframe -q -vc ball.tx"), (std::vector<double>{2, 5, 5}));
    ok("keyframe -e -a -vc 1 -index 0 ball.tx");
    EXPECT_EQ(numbers("keyframe -q -vc ball.tx"), (std::vector<double>{1, 5, 5}));
    ok("undo");
    ok("undo");
    EXPECT_EQ(numbers("keyframe -q -vc ball.tx"), (std::vector<double>{2, 2, 2}));
}

TEST_F(AnimCommandsTest, KeyframeMovesKeysInTimeRelativelyOrAbsolutely)
{
    // Each key's value is its frame, so the values show where every key went.
    ok("setKeyframe -at tx -t 1 -v 1 ball; setKeyframe -at tx -t 5 -v 5 ball");
    ok("setKeyframe -at tx -t 9 -v 9 ball");
    // Each case lists the times and values expected after its edit, in time order. In the second
    // one, the key at 5 moves by 5 to frame 10, past the key at 9, so the values read 1, 9, 5.
    const struct {
        const char* edit;
        std::vector<double> times, values;
    } cases[] = {
        {"keyframe -e -r -tc 5 -t 10 ball.tx", {1, 5, 9}, {1, 5, 9}}, // no key at 10
        {"keyframe -e -tc 5 -r -t 5 ball.tx", {1, 9, 10}, {1, 9, 5}}, // past the key at 9
        {"keyframe -e -a -tc 3 -t 9 ball.tx", {1, 3, 5}, {1, 9, 5}},
        {"keyframe -e -a -tc 20 -index 0 ball.tx", {5, 9, 20}, {5, 9, 1}},
        {"keyframe -e -tc 0.5 -index 2 ball.tx", {0.5, 1, 5}, {9, 1, 5}}, // absolute by default
        {"keyframe -e -r -tc -0.5 -t \"4:10\" ball.tx", {1, 4.5, 8.5}, {1, 5, 9}},
        {"keyframe -e -r -tc 2 ball.tx", {3, 7, 11}, {1, 5, 9}},
        {"keyframe -e -r -tc -1 -vc 1 -t \":5\" ball.tx", {0, 4, 9}, {2, 6, 9}},
    };
    // Each case assumes keys at 1, 5 and 9, so the loop has to leave the curve as it found it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        ok(c.edit);
        EXPECT_EQ(numbers("keyframe -q -tc ball.tx"), c.times);
        EXPECT_EQ(numbers("keyframe -q -vc ball.tx"), c.values);
        // The curve evaluates with the key at its new time.
        ok("currentTime " + std::to_string(c.times[1]));
        // Checks the middle key of the new order. Keys stored out of order after a move would give
        // a wrong value here even if the lists above matched.
        EXPECT_NEAR(number("ball.tx"), c.values[1], 1e-9);
        if (c.times == std::vector<double>{1, 5, 9})
            continue; // nothing moved, nothing to undo
        // This has to take back the edit although currentTime ran after it, so a change of time
        // adds no undo step of its own.
        ok("undo");
        EXPECT_EQ(numbers("keyframe -q -tc ball.tx"), (std::vector<double>{1, 5, 9}));
        EXPECT_EQ(numbers("keyframe -q -vc ball.tx"), (std::vector<double>{1, 5, 9}));
        ok("redo");
        EXPECT_EQ(numbers("keyframe -q -tc ball.tx"), c.times);
        // Takes back the redone edit, so the next case starts from the original keys.
        ok("undo");
    }
    // A moved key is found at its new time by later edits and queries.
    ok("keyframe -e -r -tc 5 -t 9 ball.tx");
    EXPECT_EQ(numbers("keyframe -q -t 14 -vc ball.tx"), (std::vector<double>{9}));
    // Keying at 14 replaces the moved key. The count would rise to 4 if the key were still filed
    // under its old time.
    ok("setKeyframe -at tx -t 14 -v 0 ball");
    EXPECT_EQ(ok("keyframe -q -kc ball.tx").asInt(), 3);
}

// A move that would put two keys of a curve on one time must fail as a whole, across all the
// curves named in the command.
TEST_F(AnimCommandsTest, KeyframeRefusesAMoveOntoAnotherKeyAndChangesNothing)
{
    ok("setKeyframe -at tx -t 1 -t 5 -t 9 -v 2 ball");
    ok("setKeyframe -at ty -t 1 -t 3 -v 4 ball");
    // Holds the edit with the curve and the time that its error message must mention. In the first
    // case the key at 1 moves by 4 onto the key at 5, so the message has to say time 5.
    const struct {
        const char* edit;
        const char* curve;
        const char* time;
    } cases[] = {
        {"keyframe -e -r -tc 4 -t 1 ball.tx", "ball_translateX", "time 5"},
        {"keyframe -e -a -tc 9 -index 1 ball.tx", "ball_translateX", "time 9"},
        {"keyframe -e -a -tc 3 ball.tx", "ball_translateX", "time 3"}, // all three onto one time
        // ty's move collides: tx, which could move, keeps its keys as well.
        {"keyframe -e -r -tc 2 -vc 1 -t 1 ball.tx ball.ty", "ball_translateY", "time 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        const std::string error = fails(c.edit);
        EXPECT_NE(error.find(c.curve), std::string::npos) << error;
        EXPECT_NE(error.find(c.time), std::string::npos) << error;
        // Both curves are compared after each refusal, values included, because the last case also
        // asks for a value change that must not be applied.
        EXPECT_EQ(numbers("keyframe -q -tc ball.tx"), (std::vector<double>{1, 5, 9}));
        EXPECT_EQ(numbers("keyframe -q -vc ball.tx"), (std::vector<double>{2, 2, 2}));
        EXPECT_EQ(numbers("keyframe -q -tc ball.ty"), (std::vector<double>{1, 3}));
        EXPECT_EQ(numbers("keyframe -q -vc ball.ty"), (std::vector<double>{4, 4}));
    }
    // The refused edits left nothing to undo: undo takes back the last setKeyframe.
    ok("undo");
    // The ty curve was made by the last setKeyframe, so one undo must remove it. A step left
    // behind by a refused edit would be undone in its place.
    EXPECT_TRUE(Scene::instance().findNode("ball_translateY").isNull());
    EXPECT_NE(fails("keyframe -e -r ball.tx").find("-timeChange"), std::string::npos);
    // A curve keyed on a plain number has no times to move.
    ok("createNode animCurveUL -n driven; setKeyframe -f 1 -v 2 driven");
    // The unit of the curve's input decides here: animCurveUL takes a plain number, keyed with -f
    // instead of -t. The query below still lists that input under -tc.
    EXPECT_NE(fails("keyframe -e -r -tc 2 driven").find("'driven' is not keyed on time"),
        std::string::npos);
    EXPECT_EQ(numbers("keyframe -q -tc driven"), (std::vector<double>{1}));
}

// Counts the curves in each message, not the keys that moved.
void countKeyframeEdits(MObjectArray& objects, void* data)
{
    *static_cast<int*>(data) += static_cast<int>(objects.length());
}

TEST_F(AnimCommandsTest, KeyframeTimeEditsSendTheKeyEditedMessages)
{
    ok("setKeyframe -at tx -at ty -t 1 -t 5 -v 2 ball");
    int edited = 0;
    const MCallbackId id = MAnimMessage::addAnimKeyframeEditedCallback(countKeyframeEdits, &edited);
    // One message entry per curve is expected however many of its keys move, so two curves give 2
    // and not 4.
    ok("keyframe -e -r -tc 2 ball.tx ball.ty"); // two keys on each of two curves
    EXPECT_EQ(edited, 2);
    // An absolute move without a time range would put both tx keys on frame 3, so it is refused.
    fails("keyframe -e -a -tc 3 ball.tx");
    EXPECT_EQ(edited, 2); // a refused edit says nothing
    // The undo moves the keys back on both curves and is reported like an edit, which adds another
    // 2.
    ok("undo");
    EXPECT_EQ(edited, 4);
    MMessage::removeCallback(id);
}

TEST_F(AnimCommandsTest, QueriesNarrowToATimeARangeOrAnIndex)
{
    ok("setKeyframe -at tx -t 1 -v 0 ball; setKeyframe -at tx -t 12 -v 5 ball");
    ok("setKeyframe -at tx -t 20 -v 2 ball; keyTangent -t 12 -itt linear ball.tx");
    // The curve has keys at 1, 12 and 20. A range selects the keys inside it, an index counts from
    // zero, and with neither the query covers the whole curve.
    const struct {
        const char* query;
        std::vector<double> expected;
    } cases[] = {
        {"keyframe -q -t 12 -vc ball.tx", {5}},
        {"keyframe -q -t \"10:30\" -tc ball.tx", {12, 20}},
        {"keyframe -q -index 2 -vc ball.tx", {2}},
        {"keyframe -q -vc ball.tx", {0, 5, 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numbers(c.query), c.expected) << c.query;
    EXPECT_EQ(ok("keyTangent -q -t 12 -itt ball.tx").asStringArray(),
        (std::vector<std::string>{"linear"}));
}

// Changes the default tangent types first, then checks that keys set without types pick them up
// and that one can be overridden later.
TEST_F(AnimCommandsTest, KeyTangentSetsTypesAnglesAndGlobalDefaults)
{
    // The -g flag changes the defaults for keys set from now on. It is undoable, as the last undo
    // of this test shows.
    ok("keyTangent -g -itt linear -ott linear");
    ok("setKeyframe -at tx -t 1 -v 0 ball");
    ok("setKeyframe -at tx -t 25 -v 10 ball");
    EXPECT_EQ(ok("keyTangent -q -ott ball.tx").asStringArray(),
        (std::vector<std::string>{"linear", "linear"}));
    ok("currentTime 13");
    EXPECT_NEAR(number("ball.tx"), 5.0, 1e-9);
    // Sets the out angle, in degrees, of the first key alone. That side's type turns to fixed,
    // while the other key stays linear.
    ok("keyTangent -t 1 -oa 30 ball.tx");
    // Query flags take no arguments, so the query lists every key.
    const std::vector<double> angles = numbers("keyTangent -q -oa ball.tx");
    ASSERT_EQ(angles.size(), 2u);
    EXPECT_NEAR(angles[0], 30.0, 1e-9);
    EXPECT_EQ(ok("keyTangent -q -ott ball.tx").asStringArray(),
        (std::vector<std::string>{"fixed", "linear"}));
    // Four undos take back the angle, the two keys and then the global default. The currentTime in
    // between does not count as a step.
    ok("undo");
    ok("undo");
    ok("undo");
    ok("undo");
    EXPECT_EQ(ok("keyTangent -g -q -itt").asString(), "auto");
}

TEST_F(AnimCommandsTest, CutKeyRemovesKeysInTheRangeAndUndoes)
{
    ok("setKeyframe -at tx -t 1 -t 5 -t 9 -v 2 ball");
    // The command returns the number of keys it removed. The end of the range is included, so the
    // key at 9 goes along with the one at 5.
    EXPECT_EQ(ok("cutKey -t \"2:9\" ball.tx").asInt(), 2);
    EXPECT_EQ(numbers("keyframe -q -tc ball.tx"), (std::vector<double>{1}));
    // Naming just the node clears its keyed attributes, so the last tx key goes as well. The count
    // query then gives 0 instead of failing.
    ok("cutKey -cl ball");
    EXPECT_EQ(ok("keyframe -q -kc ball.tx").asInt(), 0);
    ok("undo");
    ok("undo");
    EXPECT_EQ(numbers("keyframe -q -tc ball.tx"), (std::vector<double>{1, 5, 9}));
}

} // namespace
} // namespace vnhost::testing
