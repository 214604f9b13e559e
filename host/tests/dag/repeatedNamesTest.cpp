// Tests of the same short name under different DAG parents: which names a new or moved node
// keeps, what partial and full paths find, and the error an ambiguous name gives.
#include "dagTestFixture.h"

#include <vector>

namespace vnhost::testing {
namespace {

using Names = std::vector<std::string>;

class RepeatedNamesTest : public DagTest {
protected:
    void SetUp() override
    {
        DagTest::SetUp();
        ok("createNode transform -n a; createNode transform -n b;"
           "createNode transform -n ctrl -p a; createNode transform -n ctrl -p b;"
           "setAttr b|ctrl.tx 3;");
    }
};

TEST_F(RepeatedNamesTest, NamesRepeatUnderOtherParentsOnly)
{
    EXPECT_EQ(ok("ls -l -type transform a* b* ctrl").asStringArray(),
        (Names{"|a", "|b", "|a|ctrl", "|b|ctrl"}));
    // Under the same parent, and for a dependency node, the name is taken.
    EXPECT_EQ(ok("createNode transform -n ctrl -p a").asString(), "ctrl1");
    EXPECT_EQ(ok("createNode multiplyDivide -n ctrl").asString(), "ctrl2");
    EXPECT_EQ(ok("createNode transform -n ctrl").asString(), "|ctrl");
    // A DAG node may not take a dependency node's name.
    EXPECT_EQ(ok("createNode transform -n ctrl2 -p b").asString(), "ctrl3");
    // Renaming keeps a name that only other parents' children have (rename answers the short
    // name).
    EXPECT_EQ(ok("rename a|ctrl1 keep; rename keep ctrl3").asString(), "ctrl3");
    EXPECT_EQ(ok("ls -l ctrl3").asStringArray(), (Names{"|a|ctrl3", "|b|ctrl3"}));
    EXPECT_EQ(ok("rename a|ctrl3 ctrl").asString(), "ctrl1");
    // Numbered names are free in the whole scene.
    EXPECT_EQ(ok("createNode transform -n \"ctrl#\" -p b").asString(), "ctrl4");
}

TEST_F(RepeatedNamesTest, PathsFindOneNodeAndAShortNameMatchingTwoIsAnError)
{
    EXPECT_EQ(number("|b|ctrl.tx"), 3.0);
    EXPECT_EQ(number("b|ctrl.tx"), 3.0);
    EXPECT_EQ(number("a|ctrl.tx"), 0.0);
    const struct {
        const char* command;
        const char* error;
    } ambiguous[] = {
        {"select ctrl", "select: More than one object matches name: ctrl"},
        {"setAttr ctrl.tx 1", "setAttr: More than one object matches name: ctrl.tx"},
        {"getAttr ctrl.tx", "getAttr: More than one object matches name: ctrl.tx"},
        {"connectAttr ctrl.tx a.tx", "connectAttr: More than one object matches name: ctrl.tx"},
        {"rename ctrl other", "rename: More than one object matches name: ctrl"},
        {"nodeType ctrl", "nodeType: More than one object matches name: ctrl"},
        {"delete ctrl", "delete: More than one object matches name: ctrl"},
        {"listRelatives -p ctrl", "listRelatives: More than one object matches name: ctrl"},
        {"parent ctrl a", "parent: More than one object matches name: ctrl"},
        {"group ctrl", "group: More than one object matches name: ctrl"},
        {"xform -q -t ctrl", "xform: More than one object matches name: ctrl"},
        {"move 1 0 0 ctrl", "move: More than one object matches name: ctrl"},
        {"setKeyframe ctrl.tx", "setKeyframe: More than one object matches name: ctrl.tx"},
    };
    for (const auto& row : ambiguous)
        EXPECT_NE(fails(row.command).find(row.error), std::string::npos)
            << row.command << ": " << errors().back();
    EXPECT_EQ(ok("ls ctrl").asStringArray(), (Names{"a|ctrl", "b|ctrl"}));
    EXPECT_EQ(ok("objExists ctrl").asInt(), 1);
    EXPECT_EQ(ok("objExists c|ctrl").asInt(), 0);

    // Partial and full paths work wherever a name does; results name nodes by unique paths.
    ok("select a|ctrl; connectAttr |a|ctrl.tx b|ctrl.ty");
    EXPECT_EQ(ok("ls -sl").asStringArray(), Names{"a|ctrl"});
    EXPECT_EQ(ok("listConnections -p 1 a|ctrl.tx").asStringArray(), Names{"b|ctrl.translateY"});
    EXPECT_EQ(ok("listRelatives -c b").asStringArray(), Names{"b|ctrl"});
    EXPECT_EQ(ok("listRelatives -c -f b").asStringArray(), Names{"|b|ctrl"});
    // Once one of them goes, the short name finds the other again.
    ok("delete a|ctrl");
    EXPECT_EQ(number("ctrl.tx"), 3.0);
    ok("undo");
    EXPECT_NE(fails("getAttr ctrl.ty").find("More than one object"), std::string::npos);
    EXPECT_EQ(ok("listConnections -p 1 a|ctrl.tx").asStringArray(), Names{"b|ctrl.translateY"});
}

TEST_F(RepeatedNamesTest, MovingUnderAParentWithTheNameRenumbersAndUndoGivesTheNameBack)
{
    EXPECT_EQ(ok("parent a|ctrl b").asStringArray(), Names{"ctrl1"});
    EXPECT_EQ(ok("listRelatives -c b").asStringArray(), (Names{"ctrl", "ctrl1"}));
    ok("undo");
    EXPECT_EQ(ok("ls -l -type transform a* b* ctrl*").asStringArray(),
        (Names{"|a", "|b", "|a|ctrl", "|b|ctrl"}));
    ok("redo");
    EXPECT_EQ(ok("listRelatives -c -f b").asStringArray(), (Names{"|b|ctrl", "|b|ctrl1"}));
    // To a parent without one, the name stays.
    ok("undo; parent -w a|ctrl");
    EXPECT_EQ(ok("ls -l ctrl").asStringArray(), (Names{"|ctrl", "|b|ctrl"}));
}

} // namespace
} // namespace vnhost::testing
