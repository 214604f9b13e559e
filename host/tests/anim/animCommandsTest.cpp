// Tests of setKeyframe, keyframe, keyTangent and cutKey through the interpreter, with undo.
#include "../dag/dagTestFixture.h"

#include <maya/MFnAnimCurve.h>

namespace vnhost::testing {
namespace {

class AnimCommandsTest : public DagTest {
protected:
    void SetUp() override
    {
        DagTest::SetUp();
        ok("createNode transform -n ball");
    }
    std::vector<double> numbers(const std::string& text)
    {
        std::vector<double> out;
        for (const std::string& item : ok(text).asStringArray())
            out.push_back(std::stod(item));
        return out;
    }
};

TEST_F(AnimCommandsTest, SetKeyframeCreatesNamedCurvesAndUndoesExactly)
{
    ok("setAttr ball.tz 4");
    ok("currentTime 6");
    ok("setKeyframe -at tx -at ry -t 1 -v 0 ball");
    ok("setKeyframe -at tx -t 11 -v 5 ball");
    EXPECT_FALSE(node("ball_translateX").isNull());
    EXPECT_TRUE(node("ball_rotateY").hasFn(MFn::kAnimCurveTimeToAngular));
    EXPECT_EQ(ok("keyframe -q -kc ball.tx").asInt(), 2);
    EXPECT_EQ(numbers("keyframe -q -tc ball.tx"), (std::vector<double>{1, 11}));
    EXPECT_NEAR(number("ball.tx"), 2.5, 1e-9); // auto tangents are flat at the ends
    ok("setKeyframe -at tz ball"); // no -t, no -v: the current time and value
    EXPECT_EQ(numbers("keyframe -q -tc ball.tz"), (std::vector<double>{6}));
    EXPECT_EQ(numbers("keyframe -q -vc ball.tz"), (std::vector<double>{4}));

    ok("undo");
    EXPECT_TRUE(Scene::instance().findNode("ball_translateZ").isNull());
    ok("undo");
    EXPECT_EQ(ok("keyframe -q -kc ball.tx").asInt(), 1);
    ok("undo");
    EXPECT_TRUE(Scene::instance().findNode("ball_translateX").isNull());
    EXPECT_TRUE(Scene::instance().findNode("ball_rotateY").isNull());
    ok("redo");
    ok("redo");
    EXPECT_EQ(numbers("keyframe -q -vc ball.tx"), (std::vector<double>{0, 5}));
}

TEST_F(AnimCommandsTest, SetKeyframeRefusesWhatCannotBeKeyed)
{
    ok("setAttr -lock true ball.ty");
    EXPECT_NE(fails("setKeyframe -at ty ball").find("ball.translateY"), std::string::npos);
    EXPECT_NE(fails("setKeyframe -at nothing ball").find("nothing"), std::string::npos);
    EXPECT_NE(fails("setKeyframe -itt wobbly ball.tx").find("wobbly"), std::string::npos);
    EXPECT_TRUE(Scene::instance().findNode("ball_translateX").isNull());
}

TEST_F(AnimCommandsTest, KeyframeEditsValuesRelativelyAndAbsolutelyInARange)
{
    ok("setKeyframe -at tx -t 1 -t 5 -t 9 -v 2 ball");
    ok("keyframe -e -r -vc 3 -t \"4:10\" ball.tx");
    EXPECT_EQ(numbers("keyframe -q -vc ball.tx"), (std::vector<double>{2, 5, 5}));
    ok("keyframe -e -a -vc 1 -index 0 ball.tx");
    EXPECT_EQ(numbers("keyframe -q -vc ball.tx"), (std::vector<double>{1, 5, 5}));
    ok("undo");
    ok("undo");
    EXPECT_EQ(numbers("keyframe -q -vc ball.tx"), (std::vector<double>{2, 2, 2}));
}

TEST_F(AnimCommandsTest, QueriesNarrowToATimeARangeOrAnIndex)
{
    ok("setKeyframe -at tx -t 1 -v 0 ball; setKeyframe -at tx -t 12 -v 5 ball");
    ok("setKeyframe -at tx -t 20 -v 2 ball; keyTangent -t 12 -itt linear ball.tx");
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

TEST_F(AnimCommandsTest, KeyTangentSetsTypesAnglesAndGlobalDefaults)
{
    ok("keyTangent -g -itt linear -ott linear");
    ok("setKeyframe -at tx -t 1 -v 0 ball");
    ok("setKeyframe -at tx -t 25 -v 10 ball");
    EXPECT_EQ(ok("keyTangent -q -ott ball.tx").asStringArray(),
        (std::vector<std::string>{"linear", "linear"}));
    ok("currentTime 13");
    EXPECT_NEAR(number("ball.tx"), 5.0, 1e-9);
    ok("keyTangent -t 1 -oa 30 ball.tx");
    // Query flags take no arguments, so the query lists every key.
    const std::vector<double> angles = numbers("keyTangent -q -oa ball.tx");
    ASSERT_EQ(angles.size(), 2u);
    EXPECT_NEAR(angles[0], 30.0, 1e-9);
    EXPECT_EQ(ok("keyTangent -q -ott ball.tx").asStringArray(),
        (std::vector<std::string>{"fixed", "linear"}));
    ok("undo");
    ok("undo");
    ok("undo");
    ok("undo");
    EXPECT_EQ(ok("keyTangent -g -q -itt").asString(), "auto");
}

TEST_F(AnimCommandsTest, CutKeyRemovesKeysInTheRangeAndUndoes)
{
    ok("setKeyframe -at tx -t 1 -t 5 -t 9 -v 2 ball");
    EXPECT_EQ(ok("cutKey -t \"2:9\" ball.tx").asInt(), 2);
    EXPECT_EQ(numbers("keyframe -q -tc ball.tx"), (std::vector<double>{1}));
    ok("cutKey -cl ball");
    EXPECT_EQ(ok("keyframe -q -kc ball.tx").asInt(), 0);
    ok("undo");
    ok("undo");
    EXPECT_EQ(numbers("keyframe -q -tc ball.tx"), (std::vector<double>{1, 5, 9}));
}

} // namespace
} // namespace vnhost::testing
