// Tests of the scene iterators plug-ins use: MItDependencyNodes, MItDag and MItDependencyGraph.
#include "dagTestFixture.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MItDag.h>
#include <maya/MItDependencyGraph.h>
#include <maya/MItDependencyNodes.h>
#include <maya/MIteratorType.h>
#include <maya/MPlugArray.h>

#include <string>
#include <vector>

namespace vnhost::testing {
namespace {

using Names = std::vector<std::string>;
using GraphIteratorTest = DagTest;

std::string nameOf(const MObject& node)
{
    return MFnDependencyNode(node).name().asChar();
}

// Checks the filter and the order first, then what a deletion does to a walk that has already been
// set up.
TEST_F(GraphIteratorTest, DependencyNodesComeInCreationOrderThroughTheFilter)
{
    ok("createNode transform -n a; createNode multiplyDivide -n m; createNode transform -n b");
    Names transforms;
    for (MItDependencyNodes it(MFn::kTransform); !it.isDone(); it.next())
        transforms.push_back(nameOf(it.thisNode()));
    // The scene may hold other transforms before these, so just the last two names are compared.
    // The size check keeps end() - 2 inside the vector.
    ASSERT_GE(transforms.size(), 2u);
    EXPECT_EQ(Names(transforms.end() - 2, transforms.end()), (Names{"a", "b"}));

    // A node deleted after the iterator took the list is skipped.
    MItDependencyNodes all;
    size_t before = 0;
    for (; !all.isDone(); all.next(), ++before) { }
    // This iterator has to exist before the delete, since the check is about a list taken while m
    // was still in the scene.
    MItDependencyNodes walk;
    ok("delete m");
    size_t after = 0;
    for (; !walk.isDone(); walk.next(), ++after)
        EXPECT_NE(nameOf(walk.thisNode()), "m");
    // The count shows that m alone was dropped and that the walk did not stop early at the gap.
    EXPECT_EQ(after, before - 1);
    // Past the end the iterator hands out a null object, not the last node again.
    EXPECT_TRUE(walk.thisNode().isNull());
}

TEST_F(GraphIteratorTest, DagWalksDepthOrBreadthFirstWithFilterAndPrune)
{
    // The tree is r1 > (c1 > g1, c2) and r2 > loc > locShape. The grandchild g1 is what tells
    // depth first from breadth first.
    ok("createNode transform -n r1; createNode transform -n c1 -p r1;"
       "createNode transform -n g1 -p c1; createNode transform -n c2 -p r1;"
       "createNode transform -n r2; spaceLocator -n loc; parent loc r2");
    struct Case {
        MItDag::TraversalType type;
        const char* root;
        bool pruneC1;
        Names expected;
    };
    // Depth first reaches g1 before c2, breadth first after it. With the transform filter, r2
    // lists loc but not its shape.
    const Case cases[] = {
        {MItDag::kDepthFirst, "r1", false, {"r1", "c1", "g1", "c2"}},
        {MItDag::kBreadthFirst, "r1", false, {"r1", "c1", "c2", "g1"}},
        {MItDag::kDepthFirst, "r1", true, {"r1", "c1", "c2"}},
        {MItDag::kDepthFirst, "r2", false, {"r2", "loc"}},
    };
    for (const Case& c : cases) {
        MItDag it;
        ASSERT_TRUE(it.reset(node(c.root), c.type, MFn::kTransform));
        Names visited;
        for (; !it.isDone(); it.next()) {
            visited.push_back(nameOf(it.currentItem()));
            // Pruning comes after the name is recorded, so c1 itself is still listed and just the
            // part below it, g1, is left out.
            if (c.pruneC1 && visited.back() == "c1")
                it.prune();
        }
        EXPECT_EQ(visited, c.expected) << c.root;
    }

    // From the world: the world first, depth counts levels, the filter skips but walks through.
    MItDag fromWorld;
    EXPECT_TRUE(fromWorld.currentItem().hasFn(MFn::kWorld));
    EXPECT_EQ(fromWorld.depth(), 0u);
    Names shapes;
    // The filter lets the locator shape through and hides the transforms above it. They still have
    // to be walked, and they still count in the depth.
    for (MItDag it(MItDag::kDepthFirst, MFn::kLocator); !it.isDone(); it.next()) {
        shapes.push_back(it.partialPathName().asChar());
        EXPECT_EQ(it.depth(), 3u) << "world > r2 > loc > locShape";
        EXPECT_EQ(it.fullPathName().asChar(), std::string("|r2|loc|locShape"));
    }
    EXPECT_EQ(shapes, (Names{"locShape"}));
}

TEST_F(GraphIteratorTest, DependencyGraphFollowsConnectionsByNodeAndByPlug)
{
    // There are two routes from src to dst: a long one, src.tx > md > pma > dst.ty, and a direct
    // one, src.ty > dst.tz. The expected orders below depend on both.
    ok("createNode transform -n src; createNode multiplyDivide -n md;"
       "createNode plusMinusAverage -n pma; createNode transform -n dst;"
       "connectAttr src.tx md.input1X; connectAttr md.outputX pma.input1D[0];"
       "connectAttr pma.output1D dst.ty; connectAttr src.ty dst.tz");
    MObject root = node("src");
    Names downstream;
    for (MItDependencyGraph it(root); !it.isDone(); it.next())
        downstream.push_back(nameOf(it.currentItem()));
    // The long route is followed to its end first, so dst comes after pma. The direct connection
    // leads to dst again but does not list it twice.
    EXPECT_EQ(downstream, (Names{"src", "md", "pma", "dst"})) << "depth first, each once";

    Names breadth;
    for (MItDependencyGraph it(root, MFn::kInvalid, MItDependencyGraph::kDownstream,
             MItDependencyGraph::kBreadthFirst);
         !it.isDone(); it.next())
        breadth.push_back(nameOf(it.currentItem()));
    // md and dst are both one step from src, so they come before pma, which is two steps away.
    EXPECT_EQ(breadth, (Names{"src", "md", "dst", "pma"}));

    // Upstream with a filter: the transforms feeding dst; pruning stops at other types.
    MObject end = node("dst");
    Names feeding;
    for (MItDependencyGraph it(end, MFn::kTransform, MItDependencyGraph::kUpstream); !it.isDone();
         it.next())
        feeding.push_back(nameOf(it.currentItem()));
    // md and pma are walked through but not listed. The root passes the filter too, so dst heads
    // the list.
    EXPECT_EQ(feeding, (Names{"dst", "src"}));
    MItDependencyGraph pruned(end, MFn::kTransform, MItDependencyGraph::kUpstream);
    pruned.enablePruningOnFilter();
    // The iterator was set up before pruning was turned on, so it is reset to start again from the
    // root with the new setting.
    pruned.reset();
    Names near;
    for (; !pruned.isDone(); pruned.next())
        near.push_back(nameOf(pruned.currentItem()));
    // pma fails the filter and now ends its branch, so the long route no longer leads to src.
    EXPECT_EQ(near, (Names{"dst", "src"})) << "src still reached directly through dst.tz";
    MItDependencyGraph skin(end, MFn::kSkinClusterFilter, MItDependencyGraph::kUpstream);
    EXPECT_TRUE(skin.isDone()) << "nothing of the type: done at once, the root is no item";

    // By plug: src.tx reaches md.input1X, then the outputs it affects, and so on.
    MPlug tx = plug("src.tx");
    // Starting from one plug limits the walk to what that plug drives. The route is src.tx,
    // md.input1X, md's output, pma's input and output, then dst.ty.
    MItDependencyGraph byPlug(tx);
    Names plugs;
    for (; !byPlug.isDone(); byPlug.next())
        plugs.push_back(byPlug.thisPlug().name().asChar());
    // Guards the fixed indices below. Between the two checked ends the exact list of plugs is left
    // open, because an input may affect several outputs.
    ASSERT_GE(plugs.size(), 4u);
    EXPECT_EQ(plugs[0], "src.translateX");
    EXPECT_EQ(plugs[1], "md.input1X");
    EXPECT_NE(std::find(plugs.begin(), plugs.end(), "dst.translateY"), plugs.end());
    EXPECT_EQ(std::find(plugs.begin(), plugs.end(), "dst.translateZ"), plugs.end())
        << "src.ty's connection is not on this path";
    MPlugArray path;
    byPlug.reset();
    // The plug path belongs to the item the iterator stands on, so the walk must stop right at
    // dst.translateY before the path is asked for.
    while (!byPlug.isDone() && byPlug.thisPlug().name() != "dst.translateY")
        byPlug.next();
    ASSERT_FALSE(byPlug.isDone());
    byPlug.getPlugPath(path);
    // The path runs from the root to the current plug, with both ends included.
    EXPECT_EQ(path[0].name().asChar(), std::string("src.translateX"));
    EXPECT_EQ(path[path.length() - 1].name().asChar(), std::string("dst.translateY"));
}

// One MIteratorType is changed step by step and handed to different iterators, so each part of the
// test depends on the settings left by the part before.
TEST_F(GraphIteratorTest, IteratorTypesFilterByAnyOfSeveralTypesAndPickTheRoot)
{
    ok("createNode transform -n src; createNode multiplyDivide -n md;"
       "createNode plusMinusAverage -n pma; createNode transform -n dst; spaceLocator -n loc;"
       "connectAttr src.tx md.input1X; connectAttr md.outputX pma.input1D[0];"
       "connectAttr pma.output1D dst.ty");
    MIntArray types;
    types.append(MFn::kMultiplyDivide);
    types.append(MFn::kPlusMinusAverage);
    MIteratorType info;
    EXPECT_FALSE(info.filterListEnabled());
    info.setFilterList(types);
    EXPECT_TRUE(info.filterListEnabled());

    // Every node of either type, in creation order.
    Names utility;
    for (MItDependencyNodes it(info); !it.isDone(); it.next())
        utility.push_back(nameOf(it.thisNode()));
    EXPECT_EQ(utility, (Names{"md", "pma"}));

    // The graph from a node or from a plug, as the info's object type says.
    MObject root = node("src");
    MPlug rootPlug = plug("src.tx");
    Names byNode;
    // The object type has not been set to a plug yet, so the walk starts from root and not from
    // rootPlug. src matches neither listed type and is left out, although the walk begins there.
    for (MItDependencyGraph it(root, rootPlug, info); !it.isDone(); it.next())
        byNode.push_back(nameOf(it.currentItem()));
    EXPECT_EQ(byNode, (Names{"md", "pma"}));
    info.setObjectType(MIteratorType::kMPlugObject);
    MItDependencyGraph fromPlug(root, rootPlug, info, MItDependencyGraph::kDownstream,
        MItDependencyGraph::kDepthFirst, MItDependencyGraph::kPlugLevel);
    ASSERT_FALSE(fromPlug.isDone());
    // The starting plug belongs to a transform, which the list excludes, so the first item is the
    // plug it connects to.
    EXPECT_EQ(fromPlug.thisPlug().name().asChar(), std::string("md.input1X"));
    EXPECT_EQ(fromPlug.currentLevel(), MItDependencyGraph::kPlugLevel);

    // A single type set afterwards replaces the list; a DAG walk takes it, from a given root.
    info.setFilterType(MFn::kLocator);
    info.setObjectType(MIteratorType::kMDagPathObject);
    EXPECT_FALSE(info.filterListEnabled());
    Names shapes;
    for (MItDag it(info); !it.isDone(); it.next())
        shapes.push_back(nameOf(it.currentItem()));
    EXPECT_EQ(shapes, (Names{"locShape"}));
    MItDag below;
    MObject dst = node("dst");
    // The root is given as an object and the path as null. loc is a sibling of dst under the
    // world, so a walk that ignored the root would find locShape.
    ASSERT_TRUE(below.reset(info, &dst, nullptr));
    EXPECT_TRUE(below.isDone()) << "no locator below dst";
    MStatus status;
    info.setObjectType(MIteratorType::kMPlugObject);
    // An info that asks for plugs cannot select nodes. The refused iterator is done from the
    // start, so a loop over it would not run.
    MItDependencyNodes refused(info, &status);
    EXPECT_EQ(status, MStatus::kInvalidParameter) << "the scene's nodes are no plugs";
    EXPECT_TRUE(refused.isDone());
}

TEST_F(GraphIteratorTest, ConnectedToRelationshipStaysOnConnections)
{
    // By plug, kDependsOn crosses md from input1X to outputX; kConnectedTo does not. A node
    // root at plug level goes on from its connected plugs; at node level every connection.
    ok("createNode transform -n src; createNode multiplyDivide -n md; createNode transform -n dst;"
       "connectAttr src.tx md.input1X; connectAttr md.outputX dst.ty");
    MObject root = node("src");
    using G = MItDependencyGraph;
    // One combination of relationship and level, with the items it must begin with and whether it
    // gets as far as dst.
    struct Case {
        G::Relationship relationship;
        G::Level level;
        Names starts; ///< the first items
        bool reachesDst;
    };
    // In this graph kDependsOn and kEvaluationGraph behave alike. kConnectedTo stops at md.input1X
    // at plug level, but at node level it goes on through md's other connections.
    const Case cases[] = {
        {G::kDependsOn, G::kPlugLevel, {"src", "md.input1X", "md.output"}, true},
        {G::kEvaluationGraph, G::kPlugLevel, {"src", "md.input1X", "md.output"}, true},
        {G::kConnectedTo, G::kPlugLevel, {"src", "md.input1X"}, false},
        {G::kConnectedTo, G::kNodeLevel, {"src", "md", "dst"}, true},
    };
    for (const Case& c : cases) {
        MStatus status;
        G it(root, MFn::kInvalid, G::kDownstream, G::kDepthFirst, c.level, c.relationship, &status);
        ASSERT_TRUE(status);
        Names visited;
        // A walk rooted at a node has no plug for its first item, so that item is recorded by node
        // name. At node level node names are used throughout.
        for (; !it.isDone(); it.next())
            visited.push_back(it.thisPlug().isNull() || c.level == G::kNodeLevel
                    ? nameOf(it.currentItem())
                    : std::string(it.thisPlug().name().asChar()));
        ASSERT_GE(visited.size(), c.starts.size());
        // Only the beginning is compared, since further affected plugs may follow. The size check
        // above keeps the range inside the vector.
        EXPECT_EQ(Names(visited.begin(), visited.begin() + c.starts.size()), c.starts)
            << c.relationship << " level " << c.level;
        // dst appears as a plug name or as a node name depending on the level, so both spellings
        // are looked for.
        const bool reached
            = std::find(visited.begin(), visited.end(), "dst.translateY") != visited.end()
            || std::find(visited.begin(), visited.end(), "dst") != visited.end();
        EXPECT_EQ(reached, c.reachesDst) << c.relationship << " level " << c.level;
        // Here the full length matters too: after src and md.input1X nothing more may follow.
        if (c.relationship == G::kConnectedTo && c.level == G::kPlugLevel) {
            EXPECT_EQ(visited.size(), 2u);
        }
    }
    MStatus status;
    // The cast makes a relationship value that the constructor must reject through its status.
    G refused(root, MFn::kInvalid, G::kDownstream, G::kDepthFirst, G::kNodeLevel,
        static_cast<G::Relationship>(7), &status);
    EXPECT_EQ(status, MStatus::kInvalidParameter);
}

} // namespace
} // namespace vnhost::testing
