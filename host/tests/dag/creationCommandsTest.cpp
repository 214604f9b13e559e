// Tests of the spaceLocator and joint commands.
#include "dagTestFixture.h"

#include <vector>

namespace vnhost::testing {
namespace {

using Names = std::vector<std::string>;
using CreationCommandsTest = DagTest;

TEST_F(CreationCommandsTest, SpaceLocatorMakesATransformWithAShapeAndSelectsIt)
{
    // Both names are returned, transform first. The shape's name puts "Shape" before the number.
    EXPECT_EQ(ok("spaceLocator").asStringArray(), (Names{"locator1", "locatorShape1"}));
    EXPECT_EQ(ok("spaceLocator -n probe -p 1 2 3").asStringArray(), (Names{"probe", "probeShape"}));
    EXPECT_EQ(ok("ls -sl").asStringArray(), Names{"probe"});
    EXPECT_EQ(number("probeShape.lpy"), 2.0);
    EXPECT_EQ(number("probe.ty"), 0.0) << "the position offsets the marker, not the transform";
    EXPECT_EQ(ok("listRelatives -s probe").asStringArray(), Names{"probeShape"});

    // One undo removes both nodes and brings back the selection from before the command. Redo
    // restores the marker's position and the new selection too.
    ok("undo");
    EXPECT_FALSE(ok("objExists probe").asInt());
    EXPECT_FALSE(ok("objExists probeShape").asInt());
    EXPECT_EQ(ok("ls -sl").asStringArray(), Names{"locator1"});
    ok("redo");
    EXPECT_EQ(number("probeShape.lpz"), 3.0);
    EXPECT_EQ(ok("ls -sl").asStringArray(), Names{"probe"});
}

TEST_F(CreationCommandsTest, SuccessiveJointsBuildAChainInWorldPositions)
{
    // A new joint goes under the selected one and is then selected itself, so repeated commands
    // form a chain with no parent named.
    EXPECT_EQ(ok("joint -p 0 0 0").asString(), "joint1");
    EXPECT_EQ(ok("joint -p 0 4 0 -rad 2").asString(), "joint2");
    EXPECT_EQ(ok("joint -p 3 4 0 -n tip").asString(), "tip");
    EXPECT_EQ(ok("listRelatives -f -ad joint1").asStringArray(),
        (Names{"|joint1|joint2", "|joint1|joint2|tip"}));
    // The position is given in world space: (3, 4, 0) less the parent's (0, 4, 0) leaves (3, 0,
    // 0).
    EXPECT_EQ(number("tip.tx"), 3.0);
    EXPECT_EQ(number("tip.ty"), 0.0) << "translate is relative to the parent joint";
    EXPECT_EQ(number("joint2.radius"), 2.0);
    // The new joint is wired to its parent's scale when it is created.
    EXPECT_TRUE(ok("isConnected joint2.scale tip.inverseScale").asInt());
    EXPECT_TRUE(pointsNear(worldPosition("tip"), MPoint(3, 4, 0)));
    EXPECT_EQ(ok("ls -sl").asStringArray(), Names{"tip"});

    ok("undo");
    EXPECT_FALSE(ok("objExists tip").asInt());
    EXPECT_EQ(ok("ls -sl").asStringArray(), Names{"joint2"});
    ok("select -cl; joint -p 1 1 1 -n loose");
    EXPECT_EQ(ok("listRelatives -p loose").asStringArray(), Names{}) << "nothing selected: world";
    // A radius of zero is refused, and only the word "radius" in the message is checked.
    EXPECT_NE(fails("joint -rad 0").find("radius"), std::string::npos);
}

TEST_F(CreationCommandsTest, RelativeJointPositionIsInTheParentFrame)
{
    // With -r the position is stored as given. The parent's quarter turn carries x to y, so one
    // unit from (0, 2, 0) ends at (0, 3, 0) in the world.
    ok("joint -p 0 2 0; setAttr joint1.r 0 0 90; joint -r -p 1 0 0");
    EXPECT_EQ(number("joint2.tx"), 1.0);
    EXPECT_TRUE(pointsNear(worldPosition("joint2"), MPoint(0, 3, 0)));
}

} // namespace
} // namespace vnhost::testing
