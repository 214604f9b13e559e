// Tests of object sets: the node, MFnSet and the sets command.
#include "dg/graph.h"
#include "geometry/objectSetNode.h"
#include "geometryTestFixture.h"

#include <maya/MDagPath.h>
#include <maya/MFnSet.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MIntArray.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>

#include <string>
#include <vector>

namespace vnhost::testing {
namespace {

using Names = std::vector<std::string>;

// Every test starts with two cubes, pCube1 and pCube2, and nothing selected. The helpers turn
// names into API objects and results back into lists of names, so that expectations can be written
// as plain strings.
class SetsTest : public GeometryTest {
protected:
    void SetUp() override
    {
        GeometryTest::SetUp();
        // A new cube is left selected, and the sets command fills a new set from the selection
        // when no members are named. Clearing it keeps that from slipping into a test.
        ok("polyCube; polyCube; select -cl");
    }

    MDagPath pathOf(const std::string& name)
    {
        MDagPath path;
        // A failed lookup is recorded but does not stop the test, so the caller then goes on with
        // a path that was not filled in.
        EXPECT_TRUE(MDagPath::getAPathTo(node(name), path)) << name;
        return path;
    }

    static MObject vertices(const std::vector<int>& indices)
    {
        // The component holds vertex indices and no mesh. It gets its meaning from the path passed
        // along with it, so one helper serves both cubes.
        MFnSingleIndexedComponent fn;
        MObject component = fn.create(MFn::kMeshVertComponent);
        for (int index : indices)
            fn.addElement(index);
        return component;
    }

    static MSelectionList listOf(const Names& names)
    {
        MSelectionList list;
        for (const std::string& name : names)
            EXPECT_TRUE(list.add(MString(name.c_str()))) << name;
        return list;
    }

    static Names strings(const MSelectionList& list)
    {
        MStringArray array;
        // One list item can give several strings: vertices 0, 1, 2 and 5 of one mesh print as
        // vtx[0:2] and vtx[5]. The number of strings is therefore not the number of members.
        list.getSelectionStrings(array);
        Names names;
        for (unsigned int i = 0; i < array.length(); ++i)
            names.push_back(array[i].asChar());
        return names;
    }

    static Names members(const MObject& set, bool flatten)
    {
        MSelectionList list;
        EXPECT_TRUE(MFnSet(set).getMembers(list, flatten));
        return strings(list);
    }

    Names queried(const std::string& set) { return ok("sets -q " + set).asStringArray(); }

    /// The node feeding element `index` of a set's message array, or "" when none does.
    std::string feeding(const std::string& element)
    {
        // The result is the node name with the attribute's short name, such as pCubeShape1.msg. An
        // unconnected element gives a null plug, which is turned into an empty string for easy
        // comparison.
        const MPlug source = graph::sourceOf(plug(element));
        return source.isNull() ? std::string() : source.partialName(true).asChar();
    }
};

TEST_F(SetsTest, MembersKeepTheirComponentsMergedPerPath)
{
    MFnSet fn;
    MStatus status;
    const MObject set
        = fn.create(listOf({"pCube1.vtx[0:2]", "pCube2", "time1"}), MFnSet::kNone, &status);
    ASSERT_TRUE(status);
    EXPECT_EQ(fn.name().str(), "set1");
    EXPECT_EQ(fn.restriction(), MFnSet::kNone);

    // A component of a path already held merges in; the caller's object stays its own.
    MObject more = vertices({5, 1});
    // The set was filled through pCube1.vtx, yet the shape's path reaches the same entry. Adding 5
    // and 1 to 0, 1, 2 gives 0, 1, 2, 5, with the repeated 1 held once.
    ASSERT_TRUE(fn.addMember(pathOf("pCubeShape1"), more));
    MFnSingleIndexedComponent(more).addElement(7);
    EXPECT_EQ(members(set, false), (Names{"pCube1.vtx[0:2]", "pCube1.vtx[5]", "pCube2", "time1"}));

    struct Case {
        std::string path;
        std::vector<int> component; ///< empty: the path itself
        bool member;
    };
    // A path without a component counts as a member even when just some of its points are held,
    // but a component needs all its elements in the set: 2 and 5 are, 7 is not. A transform and
    // its shape are separate members, so holding pCube2 says nothing about pCubeShape2.
    const Case cases[] = {
        {"pCubeShape1", {}, true},
        {"pCubeShape1", {2, 5}, true},
        {"pCubeShape1", {2, 7}, false},
        {"pCube2", {}, true},
        {"pCubeShape2", {}, false},
        {"pCube1", {}, false},
    };
    for (const Case& c : cases) {
        const MObject component = c.component.empty() ? MObject() : vertices(c.component);
        EXPECT_EQ(fn.isMember(pathOf(c.path), component), c.member) << c.path;
    }
    EXPECT_TRUE(fn.isMember(node("time1")));
    EXPECT_TRUE(fn.isMember(node("pCubeShape1"))) << "a node is a member through its path";
    EXPECT_FALSE(fn.isMember(node("pCube1")));

    // The graph shows the membership: DAG members feed dsm, the others dnsm.
    EXPECT_EQ(feeding("set1.dsm[0]"), "pCubeShape1.msg");
    EXPECT_EQ(feeding("set1.dsm[1]"), "pCube2.msg");
    // The index is 2, not 0, because both arrays share one numbering: a member keeps its index
    // whichever array it connects to.
    EXPECT_EQ(feeding("set1.dnsm[2]"), "time1.msg");

    // The internal interface the deformer uses sees the same members.
    std::vector<std::pair<MDagPath, MObject>> dagMembers;
    ASSERT_TRUE(geometry::setMembers(set, &dagMembers));
    // The time node is no DAG node and is left out, so two of the three members come back. The
    // assertion also guards the indexing below.
    ASSERT_EQ(dagMembers.size(), 2u);
    MIntArray elements;
    MFnSingleIndexedComponent(dagMembers[0].second).getElements(elements);
    EXPECT_EQ(elements.items(), (std::vector<int>{0, 1, 2, 5}));
    EXPECT_TRUE(dagMembers[1].second.isNull()) << "a whole member has no component";
    bool isMember = false;
    // A null component can mean a whole member or no member at all. The separate flag tells the
    // two apart, so a caller has to read it before the component.
    EXPECT_TRUE(geometry::setMemberComponent(set, pathOf("pCube2"), &isMember).isNull());
    EXPECT_TRUE(isMember);
    geometry::setMemberComponent(set, pathOf("pCube1"), &isMember);
    EXPECT_FALSE(isMember);

    ASSERT_TRUE(fn.clear());
    EXPECT_EQ(members(set, false), Names{});
    EXPECT_EQ(feeding("set1.dsm[0]"), "") << "clearing breaks the member connections";
}

TEST_F(SetsTest, FlatteningGivesOneItemPerMemberWithItsComponentMerged)
{
    MFnSet inner;
    // The sets get their names in order of creation: the inner one is set1 and the outer one set2,
    // as the expected strings below rely on.
    const MObject innerSet = inner.create(listOf({"pCube1.vtx[1:3]", "pCube2"}));
    MFnSet outer;
    const MObject outerSet = outer.create(listOf({"pCube1.vtx[0:1]", "pCube2"}));
    ASSERT_TRUE(outer.addMember(innerSet));
    ASSERT_TRUE(inner.addMember(outerSet)) << "sets may hold each other";

    EXPECT_EQ(members(outerSet, false), (Names{"pCube1.vtx[0:1]", "pCube2", "set1"}));
    // Vertices 0 and 1 from the outer set and 1 to 3 from the inner one unite to 0 to 3. Following
    // the members leads from outer to inner and back to outer, where the walk has to stop.
    EXPECT_EQ(members(outerSet, true), (Names{"pCube1.vtx[0:3]", "pCube2"}))
        << "nested members in place of the set, each path once, the cycle followed once";

    MSelectionList flat;
    ASSERT_TRUE(outer.getMembers(flat, true));
    // The strings cannot show how many items the list holds, so the length is checked on the list
    // itself: one for the merged points and one for pCube2.
    ASSERT_EQ(flat.length(), 2u);
    MDagPath path;
    MObject component;
    ASSERT_TRUE(flat.getDagPath(0, path, component));
    MIntArray elements;
    MFnSingleIndexedComponent(component).getElements(elements);
    EXPECT_EQ(elements.items(), (std::vector<int>{0, 1, 2, 3}));

    // The merge happened in a copy: the sets still hold what they held.
    EXPECT_EQ(members(innerSet, false), (Names{"pCube1.vtx[1:3]", "pCube2", "set2"}));
}

TEST_F(SetsTest, RemovingTakesElementsOutAndDropsEmptyMembers)
{
    MFnSet fn;
    const MObject set = fn.create(listOf({"pCube1.vtx[0:3]", "pCube2"}));
    // Vertex 9 is not in the set and is passed over without an error. Taking 1 from 0 to 3 leaves
    // 0, 2 and 3.
    ASSERT_TRUE(fn.removeMember(pathOf("pCubeShape1"), vertices({1, 9})));
    EXPECT_EQ(members(set, false), (Names{"pCube1.vtx[0]", "pCube1.vtx[2:3]", "pCube2"}));
    // With its last elements gone the entry disappears. It must not stay behind without a
    // component, because that would stand for the whole shape.
    ASSERT_TRUE(fn.removeMember(pathOf("pCubeShape1"), vertices({0, 2, 3})));
    EXPECT_EQ(members(set, false), (Names{"pCube2"}));

    // A whole shape loses some points: the rest of its points stay.
    ASSERT_TRUE(fn.addMember(pathOf("pCubeShape1")));
    // To take points from a whole shape, its full range of 0 to 7 has to be written out first;
    // without 0 and 7 it becomes 1 to 6. The shape was added anew, so it is listed after pCube2.
    ASSERT_TRUE(fn.removeMember(pathOf("pCubeShape1"), vertices({0, 7})));
    EXPECT_EQ(members(set, false), (Names{"pCube2", "pCube1.vtx[1:6]"}));

    ASSERT_TRUE(fn.removeMembers(listOf({"pCube2", "pCube1"})));
    EXPECT_EQ(members(set, false), (Names{"pCube1.vtx[1:6]"}))
        << "the transform was no member: only the shape's points are";
    // A null component removes the path's entry whatever points it holds.
    ASSERT_TRUE(fn.removeMember(pathOf("pCubeShape1"), MObject()));
    EXPECT_EQ(members(set, false), Names{});
    EXPECT_EQ(feeding("set1.dsm[2]"), "") << "the shape's connection goes with its entry";
}

TEST_F(SetsTest, RestrictedSetsRefuseOtherMembersAndMakeNothing)
{
    MFnSet fn;
    MStatus status;
    const MObject set = fn.create(listOf({"pCube1.vtx[0:1]"}), MFnSet::kVerticesOnly, &status);
    ASSERT_TRUE(status);
    EXPECT_EQ(fn.restriction(), MFnSet::kVerticesOnly);
    EXPECT_FALSE(fn.addMember(pathOf("pCube2")));
    // The vertex alone would be accepted, but the time node beside it spoils the list. The whole
    // list has to be checked before the first member is added.
    EXPECT_FALSE(fn.addMembers(listOf({"pCube2.vtx[3]", "time1"})));
    EXPECT_EQ(members(set, false), (Names{"pCube1.vtx[0:1]"}))
        << "a refused list adds none of its members";

    MFnSet refused;
    const MObject none = refused.create(listOf({"time1"}), MFnSet::kRenderableOnly, &status);
    EXPECT_FALSE(status);
    EXPECT_TRUE(none.isNull());
    // The first set took the name set1, so a node left over from the refused creation would be
    // called set2.
    EXPECT_TRUE(Scene::instance().findNode("set2").isNull()) << "no set is left behind";
    // One error for each refused call: addMember, addMembers and create. The refused list reports
    // once, not once per member.
    EXPECT_EQ(errors().size(), 3u);
}

TEST_F(SetsTest, MembersOfDeletedNodesLeaveTheSetUntilTheDeletionIsUndone)
{
    const std::string set = ok("sets pCube1.vtx[2] pCube2").asString();
    ok("delete pCube2");
    EXPECT_EQ(queried(set), (Names{"pCube1.vtx[2]"}));
    // The entry held index 1, after the vertices at index 0. The deletion breaks its connection,
    // and undo has to restore it at the same index.
    EXPECT_EQ(feeding(set + ".dsm[1]"), "");
    ok("undo");
    EXPECT_EQ(queried(set), (Names{"pCube1.vtx[2]", "pCube2"}));
    EXPECT_EQ(feeding(set + ".dsm[1]"), "pCube2.msg");
}

TEST_F(SetsTest, CommandCreatesEditsAndListsWithUndo)
{
    EXPECT_EQ(ok("sets -n rim pCube1.vtx[0:3] pCube2").asString(), "rim");
    EXPECT_EQ(queried("rim"), (Names{"pCube1.vtx[0:3]", "pCube2"}));

    ok("sets -e -add rim pCube1.vtx[7]");
    // Here -rm edits without -e, while the line before passes -e as well; both forms name the set
    // right after the flag.
    ok("sets -rm rim pCube2");
    EXPECT_EQ(queried("rim"), (Names{"pCube1.vtx[0:3]", "pCube1.vtx[7]"}));
    EXPECT_EQ(feeding("rim.dsm[1]"), "");

    // Each edit undoes and redoes as a step of its own.
    const Names steps[] = {
        {"pCube1.vtx[0:3]", "pCube1.vtx[7]", "pCube2"},
        {"pCube1.vtx[0:3]", "pCube2"},
    };
    // The first undo brings pCube2 back and the second takes vertex 7 out again. The third, after
    // the loop, removes the set itself.
    for (const Names& expected : steps) {
        ok("undo");
        EXPECT_EQ(queried("rim"), expected);
    }
    EXPECT_EQ(feeding("rim.dsm[1]"), "pCube2.msg");
    ok("undo");
    EXPECT_TRUE(Scene::instance().findNode("rim").isNull()) << "undoing the creation";
    // Two redos repeat the creation and the adding of vertex 7 but not the removal of pCube2,
    // which is the state of steps[0].
    ok("redo; redo");
    EXPECT_EQ(queried("rim"), steps[0]);
    EXPECT_EQ(feeding("rim.dsm[0]"), "pCubeShape1.msg");
    EXPECT_EQ(feeding("rim.dsm[1]"), "pCube2.msg");

    // The selection fills a new set unless it is to be empty; -fe and -clear edit too.
    ok("select pCube1; sets -n fromSelection; sets -em -n nothing");
    // The selection is not empty when both sets are made, so it is -em that keeps the second one
    // without members.
    EXPECT_EQ(queried("fromSelection"), (Names{"pCube1"}));
    EXPECT_EQ(queried("nothing"), Names{});
    ok("sets -fe nothing pCube2; sets -e -cl fromSelection");
    EXPECT_EQ(queried("nothing"), (Names{"pCube2"}));
    EXPECT_EQ(queried("fromSelection"), Names{});
    ok("undo");
    EXPECT_EQ(queried("fromSelection"), (Names{"pCube1"}));
}

TEST_F(SetsTest, MemberStringsShowTheMembersAndSettingThemReplacesThemWithUndo)
{
    ok("sets -n rim pCube1.vtx[0:3] pCube1.vtx[7] pCube2 time1; sets -e -rm rim pCube2");
    const Names held = {"d0 pCubeShape1.vtx[0:3]", "d0 pCubeShape1.vtx[7]", "n2 time1"};
    // A string is a kind letter, an index and a member name. Ranges with a gap take one string
    // each under a shared index, as with the two d0 strings. Removing pCube2 freed index 1, and
    // time1 stays at 2 instead of moving down.
    EXPECT_EQ(ok("getAttr rim.mbs").asStringArray(), held) << "indices stay as they were";

    // Setting the strings replaces the members at the indices they name; undo puts them back.
    ok("setAttr rim.mbs -type stringArray 3 \"d4 pCubeShape2.vtx[1]\" \"d4 pCubeShape2.vtx[5:6]\" "
       "\"n5 pCube1\"");
    // The two strings with index 4 name the same path and form one entry with vertices 1, 5 and 6.
    EXPECT_EQ(queried("rim"), (Names{"pCube2.vtx[1]", "pCube2.vtx[5:6]", "pCube1"}));
    EXPECT_EQ(feeding("rim.dsm[4]"), "pCubeShape2.msg");
    // The string says n5, yet the connection goes to dsm: what decides is that pCube1 is a DAG
    // node, not the letter used to name it.
    EXPECT_EQ(feeding("rim.dsm[5]"), "pCube1.msg");
    EXPECT_EQ(feeding("rim.dsm[0]"), "");
    ok("undo");
    EXPECT_EQ(ok("getAttr rim.mbs").asStringArray(), held);
    EXPECT_EQ(feeding("rim.dsm[0]"), "pCubeShape1.msg");
    EXPECT_EQ(feeding("rim.dsm[4]"), "");

    // A string that names no usable member is reported with its reason and left out.
    ok("sets -v -n points pCube1.vtx[1]");
    struct Case {
        std::string set;
        std::string bad;
        std::string reason;
    };
    // Each bad string is set after the good one, d9 pCubeShape2.vtx[4], and two cases depend on
    // that: one reuses index 9 for another path, the other gives pCubeShape2 a second index, 3.
    // The last case needs the set that accepts vertices alone.
    const Case cases[] = {
        {"rim", "x0 pCube1", "kind letter"},
        {"rim", "d pCube1", "kind letter"},
        {"rim", "d0pCube1", "kind letter"},
        {"rim", "d0 nowhere", "names no node"},
        {"rim", "d0 pCube*", "single member"},
        {"rim", "d0 pCubeShape1.vtx[3:1]", "component"},
        {"rim", "n0 pCube1.tx", "another kind"},
        {"rim", "p0 pCube1", "another kind"},
        {"rim", "n0 rim", "itself"},
        {"rim", "d9 pCubeShape1.vtx[2]", "repeats the index"},
        {"rim", "d3 pCubeShape2", "another index"},
        {"points", "d0 pCube2", "vertices only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bad);
        // Warnings pile up over the cases, so the count is taken before each one and must rise by
        // exactly one.
        const size_t before = warnings().size();
        ok("setAttr " + c.set + ".mbs -type stringArray 2 \"d9 pCubeShape2.vtx[4]\" \"" + c.bad
            + "\"");
        // Stops the test when no warning came, as back() would then give an older one or read an
        // empty list.
        ASSERT_EQ(warnings().size(), before + 1);
        const std::string& warning = warnings().back();
        EXPECT_NE(warning.find("'" + c.set + "'"), std::string::npos) << warning;
        EXPECT_NE(warning.find("'" + c.bad + "'"), std::string::npos) << warning;
        EXPECT_NE(warning.find(c.reason), std::string::npos) << warning;
        // Setting the strings replaces the former members, so a case does not depend on what the
        // one before it left in the set.
        EXPECT_EQ(queried(c.set), Names{"pCube2.vtx[4]"}) << "the good string is kept";
    }
}

TEST_F(SetsTest, CommandAnswersMembershipAndIntersection)
{
    ok("sets -n a pCube1.vtx[0:3] time1; sets -n b pCube1.vtx[3:5]; sets -n c pCube1.vtx[6]");
    ok("sets -n whole pCube1");
    struct Case {
        std::string command;
        int answer;
    };
    // With -im every named item has to be held: vertices 3 and 4 fail because a ends at 3. With
    // -ii one common element is enough: a and b share vertex 3. The transform in whole has nothing
    // in common with the shape's points in a.
    const Case cases[] = {
        {"sets -im a pCube1.vtx[1:2]", 1},
        {"sets -im a pCube1.vtx[3:4]", 0},
        {"sets -im a time1 pCube1.vtx[0]", 1},
        {"sets -im a pCube2", 0},
        {"sets -ii a b", 1},
        {"sets -ii a c", 0},
        {"sets -ii b c", 0},
        {"sets -ii whole a", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ok(c.command).asInt(), c.answer) << c.command;
}

TEST_F(SetsTest, CommandErrorsNameTheSetOrMemberAndChangeNothing)
{
    ok("sets -n keep pCube1.vtx[0]; sets -v -n points pCube1.vtx[1]");
    struct Case {
        std::string command;
        std::string named;
    };
    // Several cases put a valid member before the bad one, such as pCube2 before nowhere. The
    // checks after the loop would find that member if the command had started adding before it had
    // looked at the full list.
    const Case cases[] = {
        {"sets -q missing", "'missing'"},
        {"sets -e -add time1 pCube2", "'time1' is not a set"},
        {"sets -e -add keep pCube2 nowhere", "'nowhere'"},
        {"sets -e -add keep keep", "'keep'"},
        {"sets -e -add points pCube2.vtx[1] pCube2", "'pCube2'"},
        {"sets -n fresh pCube2 nowhere", "'nowhere'"},
        {"sets -r -n fresh time1", "'time1'"},
        {"sets -e keep", "-e"},
    };
    for (const Case& c : cases) {
        const std::string error = fails(c.command);
        EXPECT_NE(error.find(c.named), std::string::npos) << c.command << ": " << error;
    }
    EXPECT_EQ(queried("keep"), (Names{"pCube1.vtx[0]"}));
    EXPECT_EQ(queried("points"), (Names{"pCube1.vtx[1]"}));
    // Two cases fail while creating fresh, one over an unknown name and one over a member the set
    // may not hold. Neither may leave the new node behind.
    EXPECT_TRUE(Scene::instance().findNode("fresh").isNull());
}

} // namespace
} // namespace vnhost::testing
