// Tests of MSelectionList and MItSelectionList: name forms, merging, and iteration with filters.
#include "commandTestFixture.h"

#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MGlobal.h>
#include <maya/MItSelectionList.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>

#include <gtest/gtest.h>

namespace vnhost::testing {
namespace {

// Gives each test a small scene: ball below grp, a joint named bell, and other. The names are
// picked so that "b*" and "*ll" match ball and bell but neither grp nor other, and the joint lets
// the filter tests tell it from a plain transform. The selection is cleared at the end, so that
// tests start with nothing selected.
class SelectionListTest : public CommandTest {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        ok("createNode -n grp transform; createNode -n ball -p grp transform;"
           "createNode -n bell joint; createNode -n other -ss transform; select -cl");
    }
    // Returns the list's items as standard strings, in list order, so that a whole list can be
    // compared in one EXPECT_EQ.
    static std::vector<std::string> strings(const MSelectionList& list)
    {
        MStringArray array;
        list.getSelectionStrings(array);
        std::vector<std::string> result;
        for (unsigned int i = 0; i < array.length(); ++i)
            result.push_back(array[i].str());
        return result;
    }
};

using Names = std::vector<std::string>;

TEST_F(SelectionListTest, AddsByNamePathPlugAndPattern)
{
    struct Case {
        const char* text;
        Names items;
    };
    // However an item is named, it comes back in one form: the path is shortened to "ball" and the
    // attribute "tx" is spelled out as "translateX". A pattern adds one item for each node it
    // matches.
    const Case cases[] = {
        {"ball", {"ball"}},
        {"|grp|ball", {"ball"}},
        {"grp|ball", {"ball"}},
        {"ball.tx", {"ball.translateX"}},
        {"ball.worldMatrix[0]", {"ball.worldMatrix[0]"}},
        {"b*", {"ball", "bell"}},
        {"*ll", {"ball", "bell"}},
        {"b?ll", {"ball", "bell"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        MSelectionList list;
        ASSERT_TRUE(list.add(MString(test.text)));
        EXPECT_EQ(strings(list), test.items);
    }
    // A pattern without matches is an error just as an unknown name is. "|other|ball" fails
    // although both nodes exist, because ball is not below other.
    for (const char* unknown : {"ghost", "gh*st", "ball.noSuch", "|other|ball", ""}) {
        SCOPED_TRACE(unknown);
        MSelectionList list;
        EXPECT_EQ(list.add(MString(unknown)), MStatus::kInvalidParameter);
        EXPECT_TRUE(list.isEmpty());
    }
}

TEST_F(SelectionListTest, ItemsGiveTheirNodePathOrPlug)
{
    MSelectionList list;
    list.add(MString("ball"));
    list.add(MString("bell.rx"));
    MDagPath path;
    ASSERT_TRUE(list.getDagPath(0, path));
    EXPECT_EQ(path.fullPathName(), MString("|grp|ball"));
    MPlug plug;
    // The two failures differ: kFailure means the item exists but is not of the kind asked for,
    // while kInvalidParameter, as for index 2 below, means there is no such item.
    EXPECT_EQ(list.getPlug(0, plug), MStatus::kFailure);
    ASSERT_TRUE(list.getPlug(1, plug));
    EXPECT_EQ(plug.name(), MString("bell.rotateX"));
    MObject node;
    // A plug item still gives its node, so "bell.rx" answers with bell, although getDagPath
    // refuses the same item further down.
    ASSERT_TRUE(list.getDependNode(1, node));
    EXPECT_EQ(MFnDependencyNode(node).name(), MString("bell"));
    EXPECT_EQ(list.getDependNode(2, node), MStatus::kInvalidParameter);
    EXPECT_EQ(list.getDagPath(1, path), MStatus::kFailure);
}

TEST_F(SelectionListTest, EachItemOnceAndMergeStrategies)
{
    MSelectionList list;
    list.add(MString("ball"));
    list.add(MString("ball"));
    // The pattern matches ball again, but just bell is new, so the three calls leave two items.
    list.add(MString("b*"));
    EXPECT_EQ(strings(list), (Names{"ball", "bell"}));

    MSelectionList other;
    other.add(MString("bell"));
    other.add(MString("other"));
    // The list holds ball and bell, and other holds bell and other. XOR drops the shared bell and
    // adds the rest, while the removal takes out bell and ignores the item that was not there.
    // Each strategy works on a copy, so list itself is unchanged for the next one.
    MSelectionList xored = list;
    xored.merge(other, MSelectionList::kXORWithList);
    EXPECT_EQ(strings(xored), (Names{"ball", "other"}));
    MSelectionList removed = list;
    removed.merge(other, MSelectionList::kRemoveFromList);
    EXPECT_EQ(strings(removed), Names{"ball"});
    MSelectionList merged = list;
    merged.merge(other);
    EXPECT_EQ(strings(merged), (Names{"ball", "bell", "other"}));
    merged.intersect(other);
    EXPECT_EQ(strings(merged), (Names{"bell", "other"}));
    // Source and target are the same object here, so a merge that appended while walking its
    // source would repeat items or never end.
    merged.merge(merged);
    EXPECT_EQ(strings(merged), (Names{"bell", "other"})) << "merging a list with itself";

    MDagPath ball;
    list.getDagPath(0, ball);
    EXPECT_TRUE(list.hasItem(ball));
    list.toggle(ball);
    EXPECT_FALSE(list.hasItem(ball));
    // Toggling an absent item appends it, so ball now comes after bell instead of returning to its
    // first place.
    list.toggle(ball);
    EXPECT_EQ(strings(list), (Names{"bell", "ball"}));
}

TEST_F(SelectionListTest, DeletedNodesDropOutOfLists)
{
    MSelectionList list;
    list.add(MString("ball"));
    list.add(MString("bell"));
    ok("delete ball");
    EXPECT_EQ(strings(list), Names{"bell"});
    // The undo brings the node back to the scene. A length of 1 instead of 2 shows that the list
    // does not find it again by name.
    ok("undo");
    EXPECT_EQ(list.length(), 1u) << "an item once dropped stays dropped";
}

TEST_F(SelectionListTest, IteratorFiltersByFunctionSet)
{
    MSelectionList list;
    list.add(MString("time1"));
    list.add(MString("ball"));
    list.add(MString("bell"));
    list.add(MString("ball.tx"));
    Names visited;
    // The filter accepts derived types, so the joint passes as a transform. A plug item is judged
    // by its node, which lets "ball.tx" through, while time1 is not a transform and is skipped.
    for (MItSelectionList it(list, MFn::kTransform); !it.isDone(); it.next()) {
        MStringArray names;
        it.getStrings(names);
        visited.push_back(names[0].str());
    }
    EXPECT_EQ(visited, (Names{"ball", "bell", "ball.translateX"}));

    MItSelectionList joints(list, MFn::kJoint);
    ASSERT_FALSE(joints.isDone());
    EXPECT_EQ(joints.itemType(), MItSelectionList::kDagSelectionItem);
    joints.next();
    EXPECT_TRUE(joints.isDone());

    MItSelectionList all(list);
    // Without a filter the iterator starts on time1, which is a dependency node outside the DAG
    // and therefore has no path to give.
    EXPECT_EQ(all.itemType(), MItSelectionList::kDNselectionItem);
    MDagPath path;
    EXPECT_EQ(all.getDagPath(path), MStatus::kFailure);
    // Setting a filter takes effect at once: the iterator leaves time1 for the first match, bell,
    // without a call to next.
    all.setFilter(MFn::kJoint);
    MObject node;
    ASSERT_TRUE(all.getDependNode(node));
    EXPECT_EQ(MFnDependencyNode(node).name(), MString("bell"));
}

TEST_F(SelectionListTest, ActiveSelectionAdjustments)
{
    MSelectionList items;
    items.add(MString("bell"));
    items.add(MString("other"));
    ASSERT_TRUE(MGlobal::selectByName("ball", MGlobal::kReplaceList));
    struct Step {
        MGlobal::ListAdjustment adjustment;
        Names selection;
    };
    // The steps build on each other, so their order matters: each starts from the selection that
    // the one before it left. From ball, adding gives ball, bell, other; removing returns to ball;
    // adding at the head puts bell and other in front; XOR takes those two out again.
    const Step steps[] = {
        {MGlobal::kAddToList, {"ball", "bell", "other"}},
        {MGlobal::kRemoveFromList, {"ball"}},
        {MGlobal::kAddToHeadOfList, {"bell", "other", "ball"}},
        {MGlobal::kXORWithList, {"ball"}},
        {MGlobal::kReplaceList, {"bell", "other"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.adjustment);
        ASSERT_TRUE(MGlobal::setActiveSelectionList(items, step.adjustment));
        MSelectionList active;
        MGlobal::getActiveSelectionList(active);
        EXPECT_EQ(strings(active), step.selection);
    }
    ASSERT_TRUE(MGlobal::unselectByName("bell"));
    // After the last step bell and other were selected, so taking out bell leaves other.
    EXPECT_EQ(ok("ls -sl"), script::Value(Names{"other"}));
    EXPECT_EQ(MGlobal::selectByName("ghost"), MStatus::kInvalidParameter);
    ASSERT_TRUE(MGlobal::clearSelectionList());
    EXPECT_EQ(ok("ls -sl"), script::Value(Names{}));
}

} // namespace
} // namespace vnhost::testing
