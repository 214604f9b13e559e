// Tests of the node callbacks around dirty plugs and deletion.
#include "command/commandHost.h"
#include "dagTestFixture.h"

#include <maya/MDGModifier.h>
#include <maya/MDagMessage.h>
#include <maya/MDagPath.h>
#include <maya/MMessage.h>
#include <maya/MNodeMessage.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vnhost::testing {
namespace {

using NodeMessageTest = DagTest;

// The callbacks are plain functions, so what they hear is collected in globals. The tests clear
// them before each step they check.
std::vector<std::string> g_dirtied;

void dirtied(MObject&, MPlug& plug, void*)
{
    // The last flag asks for long names and the others are off, so an entry reads "translateX"
    // without node name or index.
    g_dirtied.push_back(plug.partialName(false, false, false, false, false, true).asChar());
}

bool has(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_F(NodeMessageTest, DirtyPlugCallbacksNameEachPlugThatBecomesDirty)
{
    ok("createNode transform -n a; createNode transform -n b; connectAttr a.tx b.tx");
    MObject b = node("b");
    MStatus status;
    const MCallbackId id = MNodeMessage::addNodeDirtyPlugCallback(b, dirtied, nullptr, &status);
    ASSERT_TRUE(status);
    // The read makes worldMatrix clean first. A plug is reported when it goes from clean to dirty,
    // so without the read the first setAttr might report nothing for it.
    ok("getAttr b.worldMatrix");
    g_dirtied.clear();
    ok("setAttr a.tx 3");
    EXPECT_TRUE(has(g_dirtied, "translateX")) << "the connected input";
    EXPECT_TRUE(has(g_dirtied, "worldMatrix")) << "what it affects";
    EXPECT_FALSE(has(g_dirtied, "rotateX"));
    g_dirtied.clear();
    ok("setAttr a.tx 4");
    EXPECT_FALSE(has(g_dirtied, "worldMatrix")) << "still dirty: not reported again";
    ok("getAttr b.worldMatrix");
    g_dirtied.clear();
    ok("setAttr a.tx 5");
    EXPECT_TRUE(has(g_dirtied, "worldMatrix")) << "clean after the read, dirty again";

    // Nodes without the callback are not reported, and removing it stops it.
    MMessage::removeCallback(id);
    g_dirtied.clear();
    // The read between the two changes cleans the matrix, so a callback still in place would have
    // something to report.
    ok("setAttr a.tx 6; getAttr b.worldMatrix; setAttr a.tx 7");
    EXPECT_TRUE(g_dirtied.empty());
}

// Passed by address as client data: it counts the calls and holds the command that aboutToDelete
// queues.
struct Deletion {
    int calls = 0;
    std::string command;
};

void aboutToDelete(MObject&, MDGModifier& modifier, void* clientData)
{
    auto* deletion = static_cast<Deletion*>(clientData);
    ++deletion->calls;
    // The command is queued on the modifier and not run here, which lets the host carry it out and
    // undo it as part of the deletion.
    modifier.commandToExecute(MString(deletion->command.c_str()));
}

void aboutToDeletePlain(MDGModifier&, void* clientData)
{
    ++static_cast<Deletion*>(clientData)->calls;
}

TEST_F(NodeMessageTest, AboutToDeleteRunsOnceAndItsEditsUndoWithTheDeletion)
{
    ok("createNode transform -n parent; createNode transform -n child -p parent;"
       "createNode transform -n other");
    Deletion onChild{0, "setAttr other.tx 9"};
    Deletion plain;
    MObject child = node("child");
    MObject parent = node("parent");
    // The child has its own callback although only the parent is named in the delete below.
    MNodeMessage::addNodeAboutToDeleteCallback(child, aboutToDelete, &onChild);
    MNodeMessage::addNodeAboutToDeleteCallback(parent, aboutToDeletePlain, &plain);

    ok("delete parent");
    EXPECT_EQ(onChild.calls, 1) << "a descendant deleted with its parent is asked too";
    EXPECT_EQ(plain.calls, 1);
    EXPECT_EQ(number("other.tx"), 9.0) << "the queued edit was done";
    ok("undo");
    EXPECT_EQ(ok("objExists child").asInt(), 1);
    EXPECT_EQ(number("other.tx"), 0.0) << "undone with the deletion";
    ok("redo");
    EXPECT_EQ(ok("objExists parent").asInt(), 0);
    EXPECT_EQ(number("other.tx"), 9.0);
    EXPECT_EQ(onChild.calls, 1) << "not asked again on redo";
    // Brings the nodes back, so the part below starts from a scene without a pending deletion.
    ok("undo");

    // Undoing the creation of a node is no deletion.
    Deletion made;
    ok("createNode transform -n made");
    MObject madeNode = node("made");
    MNodeMessage::addNodeAboutToDeleteCallback(madeNode, aboutToDeletePlain, &made);
    // This undo takes the node out of the scene by reverting createNode, and the counter must stay
    // at 0.
    ok("undo");
    EXPECT_EQ(ok("objExists made").asInt(), 0);
    EXPECT_EQ(made.calls, 0);
}

std::vector<std::string> g_dag;

void dagChanged(MDagMessage::DagMessage message, MDagPath& child, MDagPath& parent, void*)
{
    // The table is indexed by the message value, so its order has to match the MDagMessage
    // enumeration.
    static const char* const names[]
        = {"parentAdded", "parentRemoved", "childAdded", "childRemoved", "childReordered"};
    g_dag.push_back(std::string(names[message]) + " " + child.partialPathName().asChar() + " "
        + (parent.partialPathName().length() > 0 ? parent.partialPathName().asChar() : "<world>"));
}

void childAdded(MDagPath& child, MDagPath&, void*)
{
    g_dag.push_back(std::string("child of grp: ") + child.partialPathName().asChar());
}

TEST_F(NodeMessageTest, DagMessagesFollowParentingCreationAndDeletion)
{
    ok("createNode transform -n grp; createNode transform -n other");
    MDagPath group;
    MDagPath::getAPathTo(node("grp"), group);
    MStatus status;
    const MCallbackId all = MDagMessage::addAllDagChangesCallback(dagChanged, nullptr, &status);
    ASSERT_TRUE(status);
    // Bound to grp, this callback hears children added there, while the other one hears changes in
    // the whole scene.
    const MCallbackId bound = MDagMessage::addChildAddedCallback(group, childAdded);
    struct Case {
        const char* command;
        std::vector<std::string> heard;
    };
    // A node is linked under its parent before the command names it, as in the host.
    g_dag.clear();
    ok("createNode transform -n kid -p grp");
    ASSERT_EQ(g_dag.size(), 3u);
    // rfind with position 0 tests for a prefix. The child's name is left out of the check because
    // the node does not have its final name yet.
    EXPECT_EQ(g_dag[0].rfind("child of grp: ", 0), 0u) << "the bound callback of grp";
    EXPECT_EQ(g_dag[1].rfind("childAdded ", 0), 0u);
    // The last entry must name grp as the parent, which is compared through its final four
    // characters.
    EXPECT_EQ(g_dag[2].substr(g_dag[2].size() - 4), " grp");
    // The cases build on each other: each one starts where the one before left kid. A move reports
    // the removal before the addition, and within each the child message before the parent
    // message.
    const Case cases[] = {
        {"parent kid other",
            {"childRemoved kid grp", "parentRemoved kid grp", "childAdded kid other",
                "parentAdded kid other"}},
        {"parent -w kid",
            {"childRemoved kid other", "parentRemoved kid other", "childAdded kid <world>",
                "parentAdded kid <world>"}},
        {"delete kid", {"childRemoved kid <world>", "parentRemoved kid <world>"}},
        {"undo", {"childAdded kid <world>", "parentAdded kid <world>"}},
    };
    for (const Case& c : cases) {
        g_dag.clear();
        ok(c.command);
        EXPECT_EQ(g_dag, c.heard) << c.command;
    }
    MMessage::removeCallback(all);
    MMessage::removeCallback(bound);
    g_dag.clear();
    // This would trigger both callbacks, the bound one as well because kid goes under grp again.
    ok("parent kid grp");
    EXPECT_TRUE(g_dag.empty());
}

std::vector<int> g_modified;

void worldMatrixModified(MObject&, MDagMessage::MatrixModifiedFlags& modified, void*)
{
    // The flags arrive combined in one value, so one entry stands for one call however many parts
    // changed.
    g_modified.push_back(static_cast<int>(modified));
}

TEST_F(NodeMessageTest, WorldMatrixCallbacksNameThePartsThatChanged)
{
    ok("createNode transform -n upper; createNode transform -n low -p upper");
    MDagPath low;
    MDagPath::getAPathTo(node("low"), low);
    MStatus status;
    // The callback watches low, while most of the commands below change upper.
    MDagMessage::addWorldMatrixModifiedCallback(low, worldMatrixModified, nullptr, &status);
    ASSERT_TRUE(status);
    struct Case {
        const char* command;
        std::vector<int> heard;
    };
    // The changes add up. Moving the pivot to (1,1,1) while upper is neither turned nor scaled
    // leaves the matrix as it was. Turning by 90 degrees about that pivot then takes low from
    // (0,2) to (2,2), so translate X changes and Y does not.
    const Case cases[] = {
        {"setAttr upper.ty 2", {MDagMessage::kTranslateY}},
        {"setAttr low.sx 3", {MDagMessage::kScaleX}},
        {"setAttr upper.rp 1 1 1", {}},
        {"setAttr upper.rz 90", {MDagMessage::kRotateZ | MDagMessage::kTranslateX}},
    };
    for (const Case& c : cases) {
        g_modified.clear();
        ok(c.command);
        // The callbacks are delivered when idle work runs. The second run would show up a change
        // reported twice.
        runIdleCommands();
        runIdleCommands();
        EXPECT_EQ(g_modified, c.heard) << c.command << ": an ancestor's change too, once";
    }
}

} // namespace
} // namespace vnhost::testing
