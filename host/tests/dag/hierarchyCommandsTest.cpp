// Tests of the parent and listRelatives commands.
#include "dagTestFixture.h"

#include <vector>

namespace vnhost::testing {
namespace {

using Names = std::vector<std::string>;

// Each test starts with a moved, turned and scaled grp and a ball with a locator shape, both under
// the world. A parent with all three kinds of change shows up any part of the placement that is
// not carried over.
class HierarchyCommandsTest : public DagTest {
protected:
    void SetUp() override
    {
        // The base setup has to run first, because the commands below need the scene it prepares.
        DagTest::SetUp();
        ok("createNode transform -n grp; setAttr grp.t 5 0 0; setAttr grp.r 0 90 0;"
           "setAttr grp.s 2 2 2; createNode transform -n ball; setAttr ball.t 1 2 3;"
           "setAttr ball.r 10 0 0; createNode locator -n ballShape -p ball;");
    }
};

TEST_F(HierarchyCommandsTest, ParentKeepsTheWorldPlacementAndUndoesExactly)
{
    // Taken before the command as the reference for the reparenting and again for the redo.
    const MMatrix before = world("ball");
    EXPECT_EQ(ok("parent ball grp").asStringArray(), Names{"ball"});
    EXPECT_EQ(ok("listRelatives -p ball").asStringArray(), Names{"grp"});
    EXPECT_TRUE(matricesNear(world("ball"), before, 1e-9));
    // grp scales by 2, so ball needs a local scale of 0.5 to keep its world scale of 1.
    EXPECT_NEAR(number("ball.sx"), 0.5, 1e-12) << "local values were solved anew";

    ok("undo");
    EXPECT_EQ(ok("listRelatives -p ball").asStringArray(), Names{});
    // The old values are compared without a tolerance: undo has to bring them back exactly, and
    // not merely close by solving the placement back.
    EXPECT_EQ(number("ball.tx"), 1.0);
    EXPECT_EQ(number("ball.sx"), 1.0);
    EXPECT_EQ(number("ball.rx"), 10.0);
    ok("redo");
    EXPECT_TRUE(matricesNear(world("ball"), before, 1e-9));
    EXPECT_EQ(ok("listRelatives -f -c grp").asStringArray(), Names{"|grp|ball"});
}

TEST_F(HierarchyCommandsTest, RelativeKeepsLocalValuesAndWorldUnparents)
{
    // With -r the local values stay and the world placement changes. Local (1,2,3) is doubled to
    // (2,4,6), turned to (6,4,-2) and moved to (11,4,-2).
    ok("parent -r ball grp");
    EXPECT_EQ(number("ball.tx"), 1.0);
    EXPECT_TRUE(matricesNear(world("ball"), matrixAt("ball.matrix") * world("grp")));

    const MMatrix under = world("ball");
    ok("parent -w ball");
    // Without -r, going back to the world keeps the placement ball had under grp, not the one it
    // started with.
    EXPECT_TRUE(matricesNear(world("ball"), under, 1e-9));
    EXPECT_EQ(ok("listRelatives -p ball").asStringArray(), Names{});
}

TEST_F(HierarchyCommandsTest, ParentRefusesCyclesAndUnknownNamesAndChangesNothing)
{
    ok("parent ball grp; createNode transform -n other; createNode locator -n otherShape -p other");
    struct Case {
        const char* command;
        const char* mentions;
    };
    // The cases are a cycle through a child, a node under itself, an unknown name, a shape as the
    // parent, and a single name with no target to go under.
    const Case cases[] = {
        {"parent grp ball", "descendant"},
        {"parent grp grp", "itself"},
        {"parent nothing grp", "nothing"},
        {"parent grp otherShape", "not a transform"},
        {"parent ball", "new parent"},
    };
    for (const Case& c : cases) {
        const std::string error = fails(c.command);
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.command << ": " << error;
    }
    // Checked after all the refusals, so a partly done command in any of them would show up as a
    // changed hierarchy.
    EXPECT_EQ(ok("listRelatives -f -ad grp").asStringArray(),
        (Names{"|grp|ball", "|grp|ball|ballShape"}));
}

TEST_F(HierarchyCommandsTest, ParentingJointsLinksTheParentScale)
{
    // b stands at x = 4 and a scales by 2, so b's position has to be solved anew for it to stay at
    // 4 under a.
    ok("createNode joint -n a; createNode joint -n b; setAttr a.s 2 2 2; setAttr b.t 4 0 0;");
    ok("parent b a");
    EXPECT_TRUE(ok("isConnected a.scale b.inverseScale").asInt());
    EXPECT_TRUE(pointsNear(worldPosition("b"), MPoint(4, 0, 0)));
    ok("setAttr a.s 3 3 3");
    // The inverse scale follows a later change of a.s, which shows a live connection and not a
    // value copied while parenting.
    EXPECT_NEAR(number("b.isx"), 3.0, 1e-12);
    ok("parent -w b");
    EXPECT_FALSE(ok("isConnected a.scale b.inverseScale").asInt());
    // Unparenting also sets the value back to 1. If the 3 stayed behind, the joint would go on
    // compensating for a parent it no longer has.
    EXPECT_EQ(number("b.isx"), 1.0);
    ok("undo; undo; undo"); // parent -w, setAttr, parent
    EXPECT_FALSE(ok("isConnected a.scale b.inverseScale").asInt());
    // The third undo takes back the first parenting, so the connection it made must be gone along
    // with the parent.
    EXPECT_EQ(ok("listRelatives -p b").asStringArray(), Names{});
}

TEST_F(HierarchyCommandsTest, ListRelativesFlags)
{
    ok("parent ball grp; createNode transform -n other -p grp");
    struct Case {
        const char* command;
        Names expected;
    };
    // A shape counts as a child, so -s narrows the list to shapes: grp has none directly, but -ad
    // finds ballShape further down. With -ad a node comes before its own descendants, and a parent
    // that is the world gives an empty list.
    const Case cases[] = {
        {"listRelatives grp", {"ball", "other"}},
        {"listRelatives -c ball", {"ballShape"}},
        {"listRelatives -s grp", {}},
        {"listRelatives -s ball", {"ballShape"}},
        {"listRelatives -ad -s grp", {"ballShape"}},
        {"listRelatives -ad grp", {"ball", "ballShape", "other"}},
        {"listRelatives -ad -type locator grp", {"ballShape"}},
        {"listRelatives -p -f ballShape", {"|grp|ball"}},
        {"listRelatives -p grp", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ok(c.command).asStringArray(), c.expected) << c.command;
    // With no name given, the command works on the selected nodes.
    ok("select ball");
    EXPECT_EQ(ok("listRelatives").asStringArray(), Names{"ballShape"}) << "the selection";
    EXPECT_NE(fails("listRelatives nothing").find("nothing"), std::string::npos);
}

} // namespace
} // namespace vnhost::testing
