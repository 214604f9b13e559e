// vnhostClick: the select tool's click on a panel pixel.
#include "interactionTestFixture.h"

namespace vnhost::testing {
namespace {

using Names = std::vector<std::string>;

/// Two built-in locators and a plug-in one, apart in the top view; empty space at the origin.
class ClickCommandTest : public InteractionTest {
protected:
    void SetUp() override
    {
        InteractionTest::SetUp();
        ok("spaceLocator -n left");
        ok("move -5 0 0 left");
        ok("spaceLocator -n right");
        ok("move 5 0 0 right");
        const std::string shape = ok("createNode testDrawLocator -n drawnShape").asString();
        ok("rename " + ok("listRelatives -parent " + shape).asStringArray().at(0) + " drawn");
        ok("move 0 0 4 drawn");
        ok("select -clear");
    }
};

TEST_F(ClickCommandTest, ClickSelectsTheTransformOfTheLocatorUnderIt)
{
    EXPECT_EQ(clickAt(MPoint(-5, 0, 0)), "left");
    EXPECT_EQ(selection(), Names{"left"});
    // A click beside the centre, on one arm of the cross, still hits.
    EXPECT_EQ(clickAt(MPoint(5.6, 0, 0)), "right");
    EXPECT_EQ(selection(), Names{"right"});
    // The plug-in locator is picked through what its draw() drew.
    EXPECT_EQ(clickAt(MPoint(0.3, 0, 4.3)), "drawn");
    EXPECT_EQ(selection(), Names{"drawn"});
}

TEST_F(ClickCommandTest, ClickOnEmptySpace)
{
    ok("select -r left right");
    // With a modifier nothing changes.
    EXPECT_EQ(clickAt(MPoint(0, 0, 0), "-shift"), "");
    EXPECT_EQ(selection(), (Names{"left", "right"}));
    EXPECT_EQ(clickAt(MPoint(0, 0, 0), "-ctrl"), "");
    EXPECT_EQ(selection(), (Names{"left", "right"}));
    // Without one the selection is cleared.
    EXPECT_EQ(clickAt(MPoint(0, 0, 0)), "");
    EXPECT_EQ(selection(), Names{});
}

TEST_F(ClickCommandTest, ModifiersToggleRemoveAndAdd)
{
    clickAt(MPoint(-5, 0, 0));
    clickAt(MPoint(5, 0, 0), "-shift");
    EXPECT_EQ(selection(), (Names{"left", "right"}));
    clickAt(MPoint(-5, 0, 0), "-shift");
    EXPECT_EQ(selection(), Names{"right"});
    // -ctrl only removes: a second time changes nothing.
    clickAt(MPoint(5, 0, 0), "-ctrl");
    clickAt(MPoint(5, 0, 0), "-ctrl");
    EXPECT_EQ(selection(), Names{});
    // Both modifiers add, and never remove.
    clickAt(MPoint(5, 0, 0), "-shift -ctrl");
    clickAt(MPoint(5, 0, 0), "-shift -ctrl");
    clickAt(MPoint(0, 0, 4), "-shift -ctrl");
    EXPECT_EQ(selection(), (Names{"right", "drawn"}));
}

TEST_F(ClickCommandTest, UndoAndRedoRestoreTheSelection)
{
    ok("select -r right");
    clickAt(MPoint(-5, 0, 0), "-shift");
    clickAt(MPoint(0, 0, 0));
    EXPECT_EQ(selection(), Names{});
    ok("undo");
    EXPECT_EQ(selection(), (Names{"right", "left"}));
    ok("undo");
    EXPECT_EQ(selection(), Names{"right"});
    ok("redo");
    EXPECT_EQ(selection(), (Names{"right", "left"}));
}

TEST_F(ClickCommandTest, HiddenObjectsAreNotPicked)
{
    ok("setAttr left.visibility 0");
    EXPECT_EQ(clickAt(MPoint(-5, 0, 0)), "");
    ok("setAttr left.visibility 1");
    ok("setAttr leftShape.visibility 0");
    EXPECT_EQ(clickAt(MPoint(-5, 0, 0)), "");
    ok("setAttr leftShape.visibility 1");
    EXPECT_EQ(clickAt(MPoint(-5, 0, 0)), "left");
}

TEST_F(ClickCommandTest, TemplatedObjectsAreNotPicked)
{
    ok("setAttr left.template 1");
    EXPECT_EQ(clickAt(MPoint(-5, 0, 0)), "");
    ok("setAttr left.template 0");
    ok("setAttr leftShape.template 1");
    EXPECT_EQ(clickAt(MPoint(-5, 0, 0)), "");
    ok("setAttr leftShape.template 0");
    EXPECT_EQ(clickAt(MPoint(-5, 0, 0)), "left");
}

TEST_F(ClickCommandTest, MistakesAreReportedAndChangeNothing)
{
    ok("select -r left");
    struct Case {
        const char* command;
        const char* expectedInError;
    };
    for (const Case& c : {Case{"vnhostClick -panel noSuchPanel 10 10", "noSuchPanel"},
             Case{"vnhostClick -panel modelPanel1 320 10", "(320, 10)"},
             Case{"vnhostClick -panel modelPanel1 10 -1", "(10, -1)"},
             Case{"vnhostClick -panel modelPanel1 10", "missing"}}) {
        const std::string error = fails(c.command);
        EXPECT_NE(error.find(c.expectedInError), std::string::npos) << c.command << ": " << error;
        EXPECT_EQ(selection(), Names{"left"}) << c.command;
    }
}

} // namespace
} // namespace vnhost::testing
