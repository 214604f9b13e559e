// The scene: names and numbering, deletion, and putting deleted nodes back.
#include "dg/scene.h"

#include "dg/graph.h"
#include "dgTestFixture.h"

#include <maya/MDGMessage.h>
#include <maya/MDGModifier.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MNodeMessage.h>

namespace vnhost::testing {
namespace {

using SceneTest = DgTest;

std::string nameOf(const MObject& node)
{
    return MFnDependencyNode(node).name().asChar();
}

// The rows run in order against one scene, and each created node stays, so the names already given
// decide the later ones. An empty request uses the type name with a number.
TEST_F(SceneTest, NamesAreNumberedAsTheHostDoes)
{
    create("dgScale", "foo");
    create("dgScale", "bar7");
    struct Case {
        const char* requested;
        const char* given;
    };
    // For a taken name, trailing digits are split off and the number moves on: 'foo1' becomes
    // 'foo3' because 1 and 2 are in use. 'bar7' becomes 'bar8' although 'bar1' is free, so gaps
    // below the requested number are not filled. A '#' asks for a number even when the bare name
    // is free.
    const Case cases[] = {
        {"", "dgScale1"},
        {"", "dgScale2"},
        {"foo", "foo1"},
        {"foo", "foo2"},
        {"foo1", "foo3"},
        {"bar7", "bar8"},
        {"baz#", "baz1"},
        {"baz#", "baz2"},
        {"_x", "_x"},
        {"time1", "time2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nameOf(create("dgScale", c.requested)), c.given)
            << "asked for '" << c.requested << "'";
}

TEST_F(SceneTest, NamesThatBreakTheRulesAreRefused)
{
    // The names fail on a leading digit, a space, the '.' and '|' separators, a '#' with nothing
    // before it, and a leading dash.
    for (const char* bad : {"1abc", "a b", "a.b", "a|b", "#", "-x"}) {
        expectMessage(std::string("Invalid node name '") + bad + "'");
        MFnDependencyNode fn;
        MStatus status;
        EXPECT_TRUE(fn.create("dgScale", bad, &status).isNull()) << bad;
        EXPECT_EQ(status, MStatus::kInvalidParameter) << bad;
    }
    const size_t before = Scene::instance().nodes().size();
    EXPECT_EQ(before, Scene::instance().nodeCount());
    MObject a = create("dgScale", "a");
    expectMessage("Invalid node name 'no way'");
    // A refused rename returns the name the node still has, so the caller sees the real name
    // either way.
    EXPECT_EQ(MFnDependencyNode(a).setName("no way"), MString("a"));
    EXPECT_EQ(MFnDependencyNode(a).setName("b"), MString("b"));
    // After a rename the old name must stop resolving, and the new one must lead to the same node.
    EXPECT_TRUE(Scene::instance().findNode("a").isNull());
    EXPECT_EQ(Scene::instance().findNode("b"), a);
}

TEST_F(SceneTest, DeletingTwiceIsRefusedAndTheHandleStaysSafe)
{
    MObject a = create("dgScale", "a");
    ASSERT_TRUE(Scene::instance().deleteNode(a));
    EXPECT_TRUE(Scene::instance().findNode("a").isNull());
    // The handle outlives the node, and the second delete can still report the name it had.
    expectMessage("Node 'a' was already deleted.");
    EXPECT_FALSE(Scene::instance().deleteNode(a));
    MStatus status;
    // Attaching a function set to a deleted node reports failure through the status.
    MFnDependencyNode fn(a, &status);
    EXPECT_FALSE(status);
    EXPECT_EQ(ScaleNode::destroyed > 0, true);
    EXPECT_EQ(nameOf(create("dgScale", "a")), "a") << "the name is free again";
}

TEST_F(SceneTest, DeleteAndUndoRestoreValuesConnectionsAndName)
{
    create("dgScale", "up");
    MObject mid = create("dgScale", "mid");
    create("dgScale", "down");
    std::string why;
    ASSERT_TRUE(graph::connect(plug("up.out"), plug("mid.in"), false, &why));
    ASSERT_TRUE(graph::connect(plug("mid.out"), plug("down.in"), false, &why));
    plug("mid.factor").setValue(5.0);
    plug("mid.values[2]").setValue(1.5);
    plug("up.in").setValue(1.0);
    // The factors are 2, 5 and 2, so 1 at 'up.in' becomes 2, then 10, then 20. Setting
    // 'mid.factor' away from its default lets the undo check tell a restored value from a fresh
    // one.
    EXPECT_EQ(number("down.out"), 20.0);

    std::vector<std::string> removed;
    // The lambda captures nothing because it is passed as a plain function pointer; the list
    // travels through the data pointer instead. The list therefore has to outlive the
    // registration, which ends with removeCallback on the last line.
    MCallbackId id = MDGMessage::addNodeRemovedCallback(
        [](MObject& node, void* data) {
            // Removal is announced while the connections are still there.
            static_cast<std::vector<std::string>*>(data)->push_back(
                std::string(MFnDependencyNode(node).name().asChar()) + ":"
                + std::to_string(MPlug(node, ScaleNode::in).isConnected()));
        },
        "dependNode", &removed);
    // The counter is shared by all nodes of the class, so the checks compare against its value at
    // this point.
    const int destroyedBefore = ScaleNode::destroyed;
    {
        // The inner scope decides when the modifier is destroyed, and with it the deleted node
        // that it holds for undo.
        MDGModifier modifier;
        ASSERT_TRUE(modifier.deleteNode(mid));
        ASSERT_TRUE(modifier.doIt());
        EXPECT_EQ(removed, (std::vector<std::string>{"mid:1"}));
        EXPECT_TRUE(Scene::instance().findNode("mid").isNull());
        EXPECT_FALSE(plug("down.in").isConnected());
        EXPECT_EQ(ScaleNode::destroyed, destroyedBefore) << "the modifier keeps the node";

        ASSERT_TRUE(modifier.undoIt());
        // Undo brings back the same node, not a copy, so the handle taken before the deletion is
        // valid again.
        EXPECT_EQ(Scene::instance().findNode("mid"), mid);
        EXPECT_TRUE(graph::isConnected(plug("up.out"), plug("mid.in")));
        EXPECT_TRUE(graph::isConnected(plug("mid.out"), plug("down.in")));
        EXPECT_EQ(number("mid.factor"), 5.0);
        EXPECT_EQ(number("mid.values[2]"), 1.5);
        // A new input shows that the restored links carry values and not just a stored result: 2
        // becomes 4, then 20, then 40.
        plug("up.in").setValue(2.0);
        EXPECT_EQ(number("down.out"), 40.0);

        // Deleting again leaves the modifier as the last holder when the scope closes. The 'mid'
        // handle is still in scope then, yet the count rises by one, so a handle does not keep the
        // node alive.
        ASSERT_TRUE(modifier.doIt()); // redo
        EXPECT_TRUE(Scene::instance().findNode("mid").isNull());
    }
    EXPECT_EQ(ScaleNode::destroyed, destroyedBefore + 1) << "the MPxNode goes with the last holder";
    MMessage::removeCallback(id);
}

// Four operations are queued: create, rename, a valid connection and a refused one. When the last
// fails, doIt has to take back the three before it.
TEST_F(SceneTest, AModifierThatFailsHalfwayLeavesNothingBehind)
{
    create("dgScale", "a");
    create("dgScale", "b");
    MDGModifier modifier;
    MObject made = modifier.createNode("dgScale");
    ASSERT_FALSE(made.isNull());
    modifier.renameNode(made, "fresh");
    modifier.connect(plug("a.out"), MPlug(made, ScaleNode::in));
    modifier.connect(plug("a.in"), plug("b.out")); // refused: not writable
    expectMessage("'b.out' is not writable");
    EXPECT_FALSE(modifier.doIt());
    EXPECT_TRUE(Scene::instance().findNode("fresh").isNull());
    EXPECT_FALSE(plug("a.out").isConnected());
    const std::vector<MObject> nodes = Scene::instance().nodes();
    // Looking for the handle itself also catches a node left in the scene under some name other
    // than 'fresh'.
    EXPECT_EQ(std::count(nodes.begin(), nodes.end(), made), 0);
}

TEST_F(SceneTest, CreateThroughAModifierUndoesAndRedoes)
{
    MDGModifier modifier;
    MObject made = modifier.createNode("dgScale");
    // The value is queued for a node that is not yet in the scene; createNode already returns a
    // handle that plugs can be built on.
    modifier.newPlugValueDouble(MPlug(made, ScaleNode::factor), 3.0);
    EXPECT_TRUE(Scene::instance().findNode("dgScale1").isNull()) << "not in the scene before doIt";
    ASSERT_TRUE(modifier.doIt());
    EXPECT_EQ(number("dgScale1.factor"), 3.0);
    ASSERT_TRUE(modifier.undoIt());
    EXPECT_TRUE(Scene::instance().findNode("dgScale1").isNull());
    // Redo has to replay the queued value as well as the creation: 3.0 differs from the default
    // factor of 2. The node also gets the name 'dgScale1' again, since undo freed it.
    ASSERT_TRUE(modifier.doIt());
    EXPECT_EQ(number("dgScale1.factor"), 3.0);
}

} // namespace
} // namespace vnhost::testing
