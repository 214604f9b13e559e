// pickObjectsAt: what is under a view pixel, nearest first, in the view's display style.
#include "interaction/picking.h"

#include "interactionTestFixture.h"

namespace vnhost::testing {
namespace {

class PickingTest : public InteractionTest {
protected:
    std::vector<std::string> pickedAt(const MPoint& world)
    {
        M3dView view = topView();
        const auto [x, y] = pixelOf(world);
        std::vector<interaction::PickHit> hits;
        EXPECT_TRUE(interaction::pickObjectsAt(view, x, y, hits));
        std::vector<std::string> names;
        for (const interaction::PickHit& hit : hits)
            names.push_back(hit.path.partialPathName().asChar());
        return names;
    }
};

TEST_F(PickingTest, NearestFirst)
{
    // The top camera looks down: the higher locator is nearer.
    ok("spaceLocator -n low");
    ok("spaceLocator -n high");
    ok("move 0 3 0 high");
    EXPECT_EQ(pickedAt(MPoint(0, 0, 0)), (std::vector<std::string>{"highShape", "lowShape"}));
    ok("move 0 6 0 low");
    EXPECT_EQ(pickedAt(MPoint(0, 0, 0)), (std::vector<std::string>{"lowShape", "highShape"}));
}

TEST_F(PickingTest, ARefreshAskedForByADrawDuringThePickAddsNoHits)
{
    // A refresh run inside the select pass would draw the whole view, grid included, under
    // the locator's name: a click anywhere would pick it.
    ok("createNode testDrawLocator -n refresherShape");
    ok("spaceLocator -n other; move 4 0 0 other");
    TestLocator::refreshesInDraw() = true;
    const std::vector<std::string> onGrid = pickedAt(MPoint(8, 0, 8));
    const std::vector<std::string> onOther = pickedAt(MPoint(4, 0, 0));
    TestLocator::refreshesInDraw() = false;
    EXPECT_TRUE(onGrid.empty()) << onGrid.front();
    EXPECT_EQ(onOther, std::vector<std::string>{"otherShape"});
    EXPECT_FALSE(TestLocator::calls().empty());
}

TEST_F(PickingTest, MeshesArePickedByWhatTheDisplayStyleDraws)
{
    ok("polyCube -n cube -w 4 -h 4 -d 4");
    // In wireframe only the edges are drawn: the middle of the top face is empty.
    EXPECT_EQ(pickedAt(MPoint(0, 2, 0)), std::vector<std::string>{});
    EXPECT_EQ(pickedAt(MPoint(2, 2, 0)), std::vector<std::string>{"cubeShape"});
    ok(std::string("modelEditor -e -da smoothShaded ") + kPanel);
    EXPECT_EQ(pickedAt(MPoint(0, 2, 0)), std::vector<std::string>{"cubeShape"});
    // Intermediate objects are not drawn, so not picked.
    ok("setAttr cubeShape.intermediateObject 1");
    EXPECT_EQ(pickedAt(MPoint(0, 2, 0)), std::vector<std::string>{});
}

TEST_F(PickingTest, SelectionPathOfAHit)
{
    ok("spaceLocator -n loc");
    ok("joint -n root -p 0 0 0");
    ok("joint -n tip -p 0 0 3");
    MSelectionList list;
    list.add("locShape");
    list.add("tip");
    MDagPath shape, joint;
    list.getDagPath(0, shape);
    list.getDagPath(1, joint);
    EXPECT_STREQ(interaction::selectionPathOf(shape).partialPathName().asChar(), "loc");
    EXPECT_STREQ(interaction::selectionPathOf(joint).partialPathName().asChar(), "tip");
}

TEST_F(PickingTest, AViewWithoutAPanelFails)
{
    M3dView none;
    std::vector<interaction::PickHit> hits;
    EXPECT_FALSE(interaction::pickObjectsAt(none, 1, 1, hits));
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(takeErrors().size(), 1u);
}

} // namespace
} // namespace vnhost::testing
