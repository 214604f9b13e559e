// Tests of createNode, delete, rename, select, ls, nodeType and objExists, driven as a user types
// them, with their errors and undo.
#include "commandTestFixture.h"

#include <gtest/gtest.h>

namespace vnhost::testing {
namespace {

using script::Value;
using Names = std::vector<std::string>;

// Adds nothing to CommandTest; it only gives these tests a suite name of their own.
class NodeCommandsTest : public CommandTest { };

TEST_F(NodeCommandsTest, CreateNodeNamesParentsAndSelectsTheNode)
{
    EXPECT_EQ(ok("createNode transform"), Value("transform1"));
    EXPECT_EQ(ok("createNode -n grp transform"), Value("grp"));
    EXPECT_EQ(ok("createNode -n ball -p grp transform"), Value("ball"));
    EXPECT_EQ(ok("createNode -n grp transform"), Value("grp1")) << "a taken name is renumbered";
    // Each createNode without -ss selects its new node and replaces the selection, so only the
    // last one, grp1, is selected.
    EXPECT_EQ(ok("ls -sl"), Value(Names{"grp1"}));
    // -l gives the full path, which shows that -p really placed ball under grp.
    EXPECT_EQ(ok("ls -l ball"), Value(Names{"|grp|ball"}));
    EXPECT_EQ(ok("createNode -ss -n quiet transform"), Value("quiet"));
    EXPECT_EQ(ok("ls -sl"), Value(Names{"grp1"})) << "-skipSelect leaves the selection";
}

TEST_F(NodeCommandsTest, CreateNodeErrorsLeaveNothingBehind)
{
    // The scene is compared with its own earlier node count, so the test does not depend on which
    // nodes a cleared scene already holds.
    const size_t before = ok("ls").asStringArray().size();
    EXPECT_EQ(fails("createNode noSuchType"), "createNode: Unknown node type 'noSuchType'.");
    EXPECT_EQ(
        fails("createNode -p nowhere transform"), "createNode: No object matches name: 'nowhere'.");
    EXPECT_EQ(fails("createNode"), "createNode: Needs at least 1 object; 0 given.");
    EXPECT_EQ(fails("createNode -foo transform"), "createNode: Invalid flag '-foo'.");
    EXPECT_EQ(ok("ls").asStringArray().size(), before);
    // Neither the failed commands nor the `ls` calls may leave an undo entry.
    EXPECT_EQ(UndoQueue::instance().undoCount(), 0u);
}

TEST_F(NodeCommandsTest, UndoOfCreateDeleteAndRenameRestoresExactly)
{
    ok("createNode -n grp transform; createNode -n ball -p grp transform");
    ok("setAttr ball.tx 4");
    ok("rename ball sphere");
    EXPECT_EQ(ok("objExists ball"), Value(0));
    ok("undo");
    EXPECT_EQ(ok("objExists ball"), Value(1));
    ok("delete grp");
    EXPECT_EQ(ok("objExists ball"), Value(0)) << "children go with their parent";
    ok("undo");
    EXPECT_EQ(ok("ls -l ball"), Value(Names{"|grp|ball"}));
    EXPECT_EQ(ok("getAttr ball.tx"), Value(4.0));
    // The rename and the delete have already been undone, so these three take back the setAttr and
    // the two createNode commands.
    ok("undo; undo; undo");
    EXPECT_EQ(ok("objExists grp"), Value(0));
    // Two redos bring back both nodes but not the setAttr. ball must again be under grp, so the
    // redo has to restore the parent too.
    ok("redo; redo");
    EXPECT_EQ(ok("ls -l ball"), Value(Names{"|grp|ball"}));
}

TEST_F(NodeCommandsTest, UndoPutsConnectionsBackInTheirOrder)
{
    // One source feeding three nodes, one destination fed by three: the lists' order is the
    // order listConnections answers (and a save writes).
    ok("createNode transform -n src; createNode transform -n dst;"
       "createNode transform -n a; createNode transform -n b; createNode transform -n c;"
       "connectAttr src.tx a.tx; connectAttr src.tx b.tx; connectAttr src.tx c.tx;"
       "connectAttr a.ty dst.tx; connectAttr b.ty dst.ty; connectAttr c.ty dst.tz");
    // Takes the connected plugs of src and dst together, in the order listed, so one comparison
    // covers both the outgoing and the incoming side.
    const auto order = [&]() {
        return std::make_pair(ok("listConnections -p 1 src").asStringArray(),
            ok("listConnections -p 1 dst").asStringArray());
    };
    const auto before = order();
    // The edits take connections from the middle and the ends of the lists, and one replaces a
    // connection by force. Deleting b, for example, removes the middle entry on both sides, and an
    // undo that only appended would put it last.
    for (const std::string edit : {"delete b", "disconnectAttr src.tx b.tx",
             "disconnectAttr b.ty dst.ty", "connectAttr -f src.ty dst.ty", "delete a c"}) {
        ok(edit);
        // Makes sure the edit changed the lists; otherwise the comparison after the undo would
        // prove nothing.
        EXPECT_NE(order(), before) << edit;
        ok("undo");
        EXPECT_EQ(order(), before) << edit;
        // A second round shows that the redo keeps what it needs for another exact undo. It also
        // leaves the scene as it was for the next edit.
        ok("redo");
        ok("undo");
        EXPECT_EQ(order(), before) << edit;
    }
}

TEST_F(NodeCommandsTest, DeleteAndRenameNameWhatIsMissing)
{
    // createNode leaves ball selected, and a `delete` without names takes the selection. The
    // selection is cleared so that the bare `delete` below has nothing to work on and fails.
    ok("createNode -n ball transform; select -cl");
    EXPECT_EQ(fails("delete ghost"), "delete: No object matches name: 'ghost'.");
    EXPECT_EQ(fails("delete"), "delete: Needs at least 1 object; 0 given.");
    EXPECT_EQ(fails("rename ghost other"), "rename: No object matches name: 'ghost'.");
    EXPECT_EQ(fails("rename ball"), "rename: Needs at least 2 objects; 1 given.");
    // A node name may not start with a digit. Only the offending name is looked for, so the
    // wording of the message is free to change.
    EXPECT_NE(fails("rename ball \"1bad\"").find("1bad"), std::string::npos);
    EXPECT_EQ(ok("objExists ball"), Value(1));
    EXPECT_EQ(ok("rename ball sphere"), Value("sphere"));
    ok("select sphere; delete");
    EXPECT_EQ(ok("objExists sphere"), Value(0)) << "delete takes the selection by default";
}

TEST_F(NodeCommandsTest, SelectModesAndUndo)
{
    ok("createNode -n a transform; createNode -n b transform; createNode -n c transform");
    struct Step {
        const char* command;
        Names selection;
    };
    // Each step starts from the selection the previous one left, so the order of the rows matters.
    // -add keeps a node that is already selected in its place, and -tgl a c turns a on and c off,
    // taking {b, c} to {b, a}. The pattern "?" matches the three one-letter names and lists them
    // in creation order, not in the order they were selected.
    const Step steps[] = {
        {"select -r b a", {"b", "a"}},
        {"select -add c", {"b", "a", "c"}},
        {"select -add a", {"b", "a", "c"}},
        {"select -d a", {"b", "c"}},
        {"select -tgl a c", {"b", "a"}},
        {"select \"?\"", {"a", "b", "c"}},
        {"select -cl", {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        ok(step.command);
        EXPECT_EQ(ok("ls -sl"), Value(step.selection));
    }
    // The two undos take back -cl and then the "?" pattern, which returns to the selection left by
    // -tgl. The `ls -sl` calls in between do not count as undo steps.
    ok("undo; undo");
    EXPECT_EQ(ok("ls -sl"), Value(Names{"b", "a"}));
    EXPECT_EQ(fails("select -r ghost"), "select: No object matches name: 'ghost'.");
    EXPECT_EQ(ok("ls -sl"), Value(Names{"b", "a"})) << "a failed select changes nothing";
    // The flags that choose a mode exclude each other, so giving two of them is an error and not a
    // matter of which comes last.
    EXPECT_EQ(fails("select -add -d a"),
        "select: Use only one of -replace, -add, -deselect, -toggle and -clear.");
}

TEST_F(NodeCommandsTest, LsListsInCreationOrderFilteredByTypeAndPattern)
{
    ok("createNode -n zed transform; createNode -n ball transform; createNode -n bell joint");
    const Names all = ok("ls").asStringArray();
    // Only the relative order is checked, since a plain `ls` may list other nodes as well. zed is
    // made first so that creation order differs from alphabetical order.
    auto position = [&](const std::string& name) {
        return std::find(all.begin(), all.end(), name) - all.begin();
    };
    EXPECT_LT(position("zed"), position("ball"));
    EXPECT_LT(position("ball"), position("bell"));
    EXPECT_EQ(ok("ls \"b*l\""), Value(Names{"ball", "bell"}));
    EXPECT_EQ(ok("ls -type joint"), Value(Names{"bell"}));
    EXPECT_EQ(ok("ls -type transform \"b*\""), Value(Names{"ball", "bell"}))
        << "a joint is a transform";
    // A plug may be given by its short attribute name and is answered with the long one.
    EXPECT_EQ(ok("ls ball.tx"), Value(Names{"ball.translateX"}));
    // A name that matches nothing gives an empty list without an error, while an unknown type
    // after -type is an error.
    EXPECT_EQ(ok("ls ghost"), Value(Names{}));
    EXPECT_EQ(fails("ls -type noSuchType"), "ls: Unknown node type 'noSuchType'.");
}

TEST_F(NodeCommandsTest, NodeTypeAndObjExists)
{
    ok("createNode -n bell joint");
    EXPECT_EQ(ok("nodeType bell"), Value("joint"));
    // For a plug, the answer is the type of its node, not that of the attribute.
    EXPECT_EQ(ok("nodeType bell.tx"), Value("joint"));
    const Names inherited = ok("nodeType -i bell").asStringArray();
    ASSERT_FALSE(inherited.empty());
    // The inherited types run from the base to the node's own type, so joint comes last and
    // transform appears somewhere before it.
    EXPECT_EQ(inherited.back(), "joint");
    EXPECT_NE(std::find(inherited.begin(), inherited.end(), "transform"), inherited.end());
    EXPECT_EQ(fails("nodeType ghost"), "nodeType: No object matches name: 'ghost'.");
    EXPECT_EQ(ok("objExists bell.translateX"), Value(1));
    // The node exists but the attribute does not, and the answer is 0 without an error.
    EXPECT_EQ(ok("objExists bell.noSuchAttr"), Value(0));
}

} // namespace
} // namespace vnhost::testing
