// Tests of the move, rotate, scale, xform and makeIdentity commands.
#include "dagTestFixture.h"

#include <vector>

namespace vnhost::testing {
namespace {

using Numbers = std::vector<double>;

// Under grp, a local step of 1 along z is a world step of 2 along x, and a local step along x is 2
// along negative z. The expected local values in these tests follow from that.
class TransformCommandsTest : public DagTest {
protected:
    void SetUp() override
    {
        DagTest::SetUp();
        // ball under a parent moved to x = 10, turned a quarter about y and scaled by 2.
        ok("createNode transform -n grp; setAttr grp.t 10 0 0; setAttr grp.r 0 90 0;"
           "setAttr grp.s 2 2 2; createNode transform -n ball -p grp;");
    }

    ::testing::AssertionResult numbersNear(const Numbers& actual, const Numbers& expected)
    {
        // Checked first so that the loop below can index both lists by the same i.
        if (actual.size() != expected.size())
            return ::testing::AssertionFailure()
                << actual.size() << " values, not " << expected.size();
        for (size_t i = 0; i < actual.size(); ++i)
            if (std::abs(actual[i] - expected[i]) > 1e-9)
                return ::testing::AssertionFailure()
                    << "value " << i << " is " << actual[i] << ", not " << expected[i];
        return ::testing::AssertionSuccess();
    }

    Numbers query(const std::string& command) { return ok(command).asFloatArray(); }
};

TEST_F(TransformCommandsTest, MoveIsInWorldSpaceByDefault)
{
    // World x = 12 is 2 beyond grp's origin, which the scale of 2 and the quarter turn make 1
    // along local z.
    ok("move 12 0 0 ball");
    EXPECT_TRUE(pointsNear(worldPosition("ball"), MPoint(12, 0, 0)));
    EXPECT_TRUE(numbersNear(query("xform -q -t ball"), {0, 0, 1})) << "local values";
    EXPECT_TRUE(numbersNear(query("xform -q -ws -t ball"), {12, 0, 0}));
    // The relative step is also measured in world units: y rises by 3, not by 6 as a local step of
    // 3 would under the doubled scale.
    ok("move -r 0 3 0 ball");
    EXPECT_TRUE(pointsNear(worldPosition("ball"), MPoint(12, 3, 0)));
    // Object space: along the object's own axes (here the object turns a quarter about z).
    ok("setAttr ball.t 0 0 0; setAttr ball.r 0 0 90; move -r -os 1 0 0 ball");
    // The quarter turn about z points the ball's x axis along its parent's y. The step counts in
    // the parent's units, so grp's scale does not enter.
    EXPECT_TRUE(numbersNear(query("xform -q -t ball"), {0, 1, 0}));

    ok("undo");
    EXPECT_TRUE(numbersNear(query("xform -q -t ball"), {0, 0, 0}));
    // Each command in a combined string is its own undo step: these take back the two setAttr
    // calls and the world move by 3.
    ok("undo; undo; undo");
    EXPECT_TRUE(numbersNear(query("xform -q -t ball"), {0, 0, 1})) << "after the first move";
    ok("undo");
    EXPECT_TRUE(numbersNear(query("xform -q -t ball"), {0, 0, 0}));
}

TEST_F(TransformCommandsTest, MoveUsesTheSelectionAndReportsBadObjects)
{
    // With no names given, the move applies to both selected nodes by the same world step,
    // although only ball has a scaled and turned parent.
    ok("createNode transform -n other; select ball other; move -r 1 0 0");
    EXPECT_TRUE(pointsNear(worldPosition("other"), MPoint(1, 0, 0)));
    EXPECT_TRUE(pointsNear(worldPosition("ball"), MPoint(11, 0, 0)));
    EXPECT_NE(fails("move 1 2 3 nothing").find("nothing"), std::string::npos);
    EXPECT_NE(fails("move -ws -os 1 2 3 ball").find("-worldSpace"), std::string::npos);
    EXPECT_NE(fails("move -r -a 1 2 3 ball").find("-relative"), std::string::npos);
    ok("connectAttr other.tx ball.tx");
    // Captured after the connection, which itself moves the ball by driving its translateX.
    const MMatrix connected = world("ball");
    EXPECT_NE(fails("move 0 5 0 ball").find("ball.translateX"), std::string::npos);
    // The driven translateX cannot be written, so the whole move must be refused before translateY
    // or translateZ changes.
    EXPECT_TRUE(matricesNear(world("ball"), connected)) << "nothing half-done";
}

TEST_F(TransformCommandsTest, RotateAndScaleWorkOnChannelsOrInWorldSpace)
{
    ok("rotate 0 0 30 ball");
    EXPECT_TRUE(numbersNear(query("xform -q -ro ball"), {0, 0, 30}));
    ok("rotate -r 0 0 15 ball");
    EXPECT_TRUE(numbersNear(query("xform -q -ro ball"), {0, 0, 45}));
    // In world space the numbers give the final orientation, so the local rotation has to become
    // -90 about y to cancel grp's 90.
    ok("rotate -ws 0 0 0 ball");
    EXPECT_TRUE(numbersNear(query("xform -q -ws -ro ball"), {0, 0, 0}));
    EXPECT_TRUE(numbersNear(query("xform -q -ro ball"), {0, -90, 0})) << "undoes the parent's turn";

    // A relative scale multiplies, so (1, 2, 3) becomes (2, 4, 6), where a relative rotate above
    // added 15 to 30.
    ok("scale 1 2 3 ball; scale -r 2 2 2 ball");
    EXPECT_TRUE(numbersNear(query("xform -q -s ball"), {2, 4, 6}));
    // A world scale of 1 under a parent scaled by 2 needs a local scale of 0.5.
    ok("scale -ws 1 1 1 ball");
    EXPECT_TRUE(numbersNear(query("xform -q -s ball"), {0.5, 0.5, 0.5}));
    EXPECT_TRUE(numbersNear(query("xform -q -ws -s ball"), {1, 1, 1}));
    // One undo for each of the three rotate and three scale commands.
    ok("undo; undo; undo; undo; undo; undo");
    EXPECT_TRUE(numbersNear(query("xform -q -ro ball"), {0, 0, 0}));
    EXPECT_TRUE(numbersNear(query("xform -q -s ball"), {1, 1, 1}));
}

TEST_F(TransformCommandsTest, ARelativeEditMovesAParentAndItsSelectedChildOnce)
{
    // ball sits at the parent's origin, (10, 0, 0) in the world.
    ok("move -r 1 0 0 grp ball");
    EXPECT_TRUE(pointsNear(worldPosition("grp"), MPoint(11, 0, 0)));
    // Had the step been applied to ball as well as to grp, it would be at x = 12.
    EXPECT_TRUE(pointsNear(worldPosition("ball"), MPoint(11, 0, 0))) << "carried, not moved again";
    EXPECT_TRUE(numbersNear(query("xform -q -t ball"), {0, 0, 0}));
    // The child comes before its parent here, so skipping it cannot depend on having met the
    // parent earlier in the list.
    ok("select -r ball grp; move -r 0 2 0");
    EXPECT_TRUE(pointsNear(worldPosition("ball"), MPoint(11, 2, 0))) << "child listed first";
    ok("move -r 0 0 1 ball ball");
    EXPECT_TRUE(pointsNear(worldPosition("ball"), MPoint(11, 2, 1))) << "named twice, moved once";
    // Only grp takes the edit: its scale goes from 2 to 4, while the ball's own channels stay at
    // their defaults.
    ok("rotate -r 0 0 15 grp ball; scale -r 2 2 2 ball grp");
    EXPECT_TRUE(numbersNear(query("xform -q -ro ball"), {0, 0, 0}));
    EXPECT_TRUE(numbersNear(query("xform -q -s ball"), {1, 1, 1}));
    EXPECT_TRUE(numbersNear(query("xform -q -s grp"), {4, 4, 4}));
    // Absolute world moves still place each one: the child ends where it was asked to be.
    ok("move -a 0 5 0 grp ball");
    EXPECT_TRUE(pointsNear(worldPosition("grp"), MPoint(0, 5, 0)));
    EXPECT_TRUE(pointsNear(worldPosition("ball"), MPoint(0, 5, 0)));
    // Seven steps: five moves and edits before the absolute move would be one too few, because the
    // select counts as a step too.
    ok("undo; undo; undo; undo; undo; undo; undo");
    EXPECT_TRUE(pointsNear(worldPosition("ball"), MPoint(10, 0, 0)));
    EXPECT_TRUE(numbersNear(query("xform -q -ro grp"), {0, 90, 0}));
    EXPECT_TRUE(numbersNear(query("xform -q -s grp"), {2, 2, 2}));
}

TEST_F(TransformCommandsTest, XformPivotsKeepTheObjectInPlace)
{
    ok("setAttr ball.t 1 0 0; setAttr ball.r 0 0 45");
    const MMatrix before = world("ball");
    // The ball is turned by 45 degrees, so changing the rotate pivot alone would shift it. The
    // command has to make up for that shift to leave the world matrix as it was.
    ok("xform -piv 0 2 0 ball");
    EXPECT_TRUE(matricesNear(world("ball"), before, 1e-9));
    EXPECT_TRUE(numbersNear(query("xform -q -piv ball"), {0, 2, 0, 0, 2, 0}))
        << "the rotate pivot, then the scale pivot";
    // The matrix from before the pivot change can be used because it did not change. The ball has
    // unit scale here, so both pivots land on the same world point.
    const MPoint pivotWorld = MPoint(0, 2, 0) * before;
    const Numbers bothWorld
        = {pivotWorld.x, pivotWorld.y, pivotWorld.z, pivotWorld.x, pivotWorld.y, pivotWorld.z};
    EXPECT_TRUE(numbersNear(query("xform -q -ws -piv ball"), bothWorld));
    // Rotating now turns about the new pivot: it stays where it is.
    ok("rotate -r 0 0 30 ball");
    EXPECT_TRUE(numbersNear(query("xform -q -ws -piv ball"), bothWorld));

    ok("xform -ws -piv 10 0 0 ball");
    EXPECT_TRUE(numbersNear(query("xform -q -ws -piv ball"), {10, 0, 0, 10, 0, 0}));
    // Pivots set apart: each is reported where scaling or rotating leaves it.
    ok("setAttr ball.sp 0 1 0; setAttr ball.s 2 2 2");
    const Numbers apart = query("xform -q -ws -piv ball");
    ASSERT_EQ(apart.size(), 6u);
    // Scaling leaves the scale pivot fixed, so the full matrix gives its position. The rotate
    // pivot is now a different point that scaling about the scale pivot moves, so the same product
    // would not give its reported place; only the last three values are compared.
    const MPoint scalePivotWorld = MPoint(0, 1, 0) * world("ball");
    EXPECT_TRUE(numbersNear(Numbers(apart.begin() + 3, apart.end()),
        {scalePivotWorld.x, scalePivotWorld.y, scalePivotWorld.z}));
    ok("setAttr ball.s 3 3 3");
    EXPECT_TRUE(numbersNear(query("xform -q -ws -piv ball"), apart)) << "scaling moves neither";

    const Numbers local = query("xform -q -m ball");
    const MMatrix m = matrixAt("ball.matrix");
    // The query lists the local matrix row by row, with the translation in values 12 to 14.
    EXPECT_TRUE(numbersNear(local,
        {m[0][0], m[0][1], m[0][2], m[0][3], m[1][0], m[1][1], m[1][2], m[1][3], m[2][0], m[2][1],
            m[2][2], m[2][3], m[3][0], m[3][1], m[3][2], m[3][3]}));
    EXPECT_NE(fails("xform -q -t -ro ball").find("one of"), std::string::npos);
    EXPECT_NE(fails("xform -m ball").find("queried"), std::string::npos);
}

TEST_F(TransformCommandsTest, XformEditsInObjectAndWorldSpace)
{
    ok("xform -t 1 2 3 ball");
    EXPECT_TRUE(numbersNear(query("xform -q -t ball"), {1, 2, 3}));
    // World z = 4 from grp's origin corresponds to local x = -2, after the turn and the scale of
    // 2.
    ok("xform -ws -t 10 0 4 ball");
    EXPECT_TRUE(pointsNear(worldPosition("ball"), MPoint(10, 0, 4)));
    ok("xform -r -t 1 0 0 -ro 0 90 0 ball");
    EXPECT_TRUE(numbersNear(query("xform -q -ro ball"), {0, 90, 0}));
    // The translation and rotation were edited by one command, so a single undo restores both.
    ok("undo");
    EXPECT_TRUE(pointsNear(worldPosition("ball"), MPoint(10, 0, 4)));
    EXPECT_TRUE(numbersNear(query("xform -q -ro ball"), {0, 0, 0}));
}

TEST_F(TransformCommandsTest, MakeIdentityFreezesIntoTheChildren)
{
    ok("createNode transform -n kid -p grp; setAttr kid.t 1 2 3; setAttr kid.r 0 0 30;"
       "createNode locator -n grpShape -p grp; setAttr grpShape.lp 1 0 0; setAttr grp.rp 0 1 0; "
       "setAttr grp.sp 0 1 0");
    // These three must be taken before the freeze, which resets grp's matrix. The pivot, being the
    // fixed point of grp's scale and turn, is at (10, 1, 0); the locator's point is at (10, -1,
    // -2).
    const MMatrix kidBefore = world("kid");
    const MPoint pivotBefore = MPoint(0, 1, 0) * world("grp");
    const MPoint markerBefore = MPoint(1, 0, 0) * world("grp");
    ok("makeIdentity -a 1 grp");
    EXPECT_TRUE(matricesNear(world("grp"), MMatrix()));
    EXPECT_TRUE(matricesNear(world("kid"), kidBefore, 1e-9));
    EXPECT_TRUE(numbersNear(query("xform -q -ws -piv grp"),
        {pivotBefore.x, pivotBefore.y, pivotBefore.z, pivotBefore.x, pivotBefore.y,
            pivotBefore.z}));
    // With grp at the identity, the locator's local position has to hold the former world point
    // itself.
    EXPECT_TRUE(numbersNear(
        query("getAttr grpShape.lp"), {markerBefore.x, markerBefore.y, markerBefore.z}));
    // A single undo has to restore grp, its child and the shape together.
    ok("undo");
    EXPECT_TRUE(numbersNear(query("xform -q -t grp"), {10, 0, 0}));
    EXPECT_TRUE(numbersNear(query("xform -q -t kid"), {1, 2, 3}));
    EXPECT_TRUE(numbersNear(query("getAttr grpShape.lp"), {1, 0, 0}));

    // Only the rotation, and without apply: the children move along.
    ok("makeIdentity -a 1 -r 1 grp");
    // Only the rotation goes to zero; the scale of 2 stays on grp, and kid's channels take up the
    // turn so that its world matrix holds.
    EXPECT_TRUE(numbersNear(query("xform -q -ro grp"), {0, 0, 0}));
    EXPECT_TRUE(numbersNear(query("xform -q -s grp"), {2, 2, 2}));
    EXPECT_TRUE(matricesNear(world("kid"), kidBefore, 1e-9));
    // Without apply, grp's channels are reset and nothing is passed down, so kid has to end up
    // elsewhere.
    ok("makeIdentity -a 0 -t 1 -r 1 -s 1 grp");
    EXPECT_TRUE(matricesNear(world("grp"), tr(0, 0, 0)));
    EXPECT_FALSE(matricesNear(world("kid"), kidBefore, 1e-6));
}

TEST_F(TransformCommandsTest, MakeIdentityOfAJointMovesTheRotationIntoTheOrient)
{
    // Clearing the selection keeps joint1 from being parented under a selected node, so its world
    // matrix is its local one. The second joint is created as a child of the first.
    ok("select -cl; joint -p 0 0 0; joint -p 0 4 0; setAttr joint1.r 0 0 90; setAttr joint1.ra 10 "
       "0 0");
    const MMatrix tipBefore = world("joint2");
    ok("makeIdentity -a 1 -r 1 joint1");
    EXPECT_TRUE(numbersNear(query("getAttr joint1.r"), {0, 0, 0}));
    EXPECT_TRUE(numbersNear(query("getAttr joint1.ra"), {0, 0, 0}));
    // Both the rotate axis and the rotation read zero now, so the orient alone must give their
    // product, with the rotate axis of 10 applied first.
    EXPECT_TRUE(matricesNear(world("joint1"), rx(10) * rz(90), 1e-9));
    EXPECT_TRUE(matricesNear(world("joint2"), tipBefore, 1e-9));
    EXPECT_NE(fails("makeIdentity -a 1 nothing").find("nothing"), std::string::npos);
}

} // namespace
} // namespace vnhost::testing
