// Tests of the deformer command: what it inserts, stacking, components, errors and undo.
#include "deformerTestFixture.h"
#include "geometry/component.h"
#include "geometry/objectSetNode.h"

#include <maya/MDagPath.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnGeometryFilter.h>
#include <maya/MFnMesh.h>
#include <maya/MIntArray.h>
#include <maya/MSelectionList.h>

#include <algorithm>

namespace vnhost::testing {
namespace {

// The displacement the tests expect from testOffsetDeformer at full weight: one unit up.
const MVector kUp(0, 1, 0);

/// The points a set holds for a shape: every index of a complete component, the listed ones
/// otherwise (sorted); "whole" when the set holds the shape without a component, "none" when it
/// does not hold it.
std::string heldPoints(const MObject& set, const std::string& shape, int pointCount)
{
    // Each member is a shape's path with its component; the component is null when the set holds
    // the shape as a whole.
    std::vector<std::pair<MDagPath, MObject>> members;
    if (!geometry::setMembers(set, &members))
        return "no set";
    for (const auto& [path, component] : members) {
        // Members are matched by node name without a path, and the first entry that matches
        // decides the answer.
        if (MFnDagNode(path.node()).name() != shape.c_str())
            continue;
        const geometry::Component* held = geometry::Component::from(component);
        if (!held)
            return "whole";
        // A component keeps its elements in the order they were added, so they are sorted to give
        // one fixed text: 6 then 1 reads "1 6". indicesWithin also spells out a complete
        // component, which makes [*] and a full list read the same.
        std::vector<int> indices = held->indicesWithin(pointCount);
        std::sort(indices.begin(), indices.end());
        std::string text;
        for (int index : indices)
            text += (text.empty() ? "" : " ") + std::to_string(index);
        return text;
    }
    return "none";
}

// Checks the whole chain the command builds: polyCube1 feeds the original shape, the original
// feeds the deformer, and the deformer feeds the visible mesh. The points are recorded before the
// command because they are the input that the deformer must now find on the original.
TEST_F(DeformerTest, InsertsAnOriginalShapeBetweenTheMeshAndItsHistory)
{
    ok("polyCube");
    const std::vector<MPoint> before = points("pCubeShape1");
    ASSERT_EQ(before.size(), 8u);

    EXPECT_EQ(ok("deformer -type testOffsetDeformer pCube1").asString(), "testOffsetDeformer1");

    // The original shape: an intermediate object beside the visible one, with the old points.
    ASSERT_TRUE(exists("pCubeShape1Orig"));
    MFnDagNode original(node("pCubeShape1Orig"));
    EXPECT_EQ(MFnDagNode(original.parent(0)).name(), "pCube1");
    EXPECT_EQ(ok("getAttr pCubeShape1Orig.intermediateObject").asInt(), 1);
    EXPECT_EQ(ok("getAttr pCubeShape1.intermediateObject").asInt(), 0);
    EXPECT_TRUE(pointsAre("pCubeShape1Orig", before));

    EXPECT_TRUE(connected("pCubeShape1Orig.outMesh", "testOffsetDeformer1.input[0].inputGeometry"));
    EXPECT_TRUE(connected("testOffsetDeformer1.outputGeometry[0]", "pCubeShape1.inMesh"));
    EXPECT_TRUE(pointsAre("pCubeShape1", offsetPoints(before, kUp)));
    // The construction history now feeds the original and still drives the deformed mesh.
    EXPECT_TRUE(connected("polyCube1.output", "pCubeShape1Orig.inMesh"));
    // A change at the head of the chain has to reach the visible mesh. Width 3 puts the first
    // point at x = -1.5, and the upward offset leaves x untouched.
    ok("setAttr polyCube1.width 3");
    EXPECT_NEAR(points("pCubeShape1")[0].x, -1.5, 1e-9);
    // Back to the default width, so that the points recorded at the start are valid for the
    // comparison below.
    ok("setAttr polyCube1.width 1");
    // What a user reads back agrees.
    const script::Value position = ok("pointPosition -l pCube1.vtx[5]");
    EXPECT_NEAR(position.asFloatArray()[1], before[5].y + 1.0, 1e-9);
}

TEST_F(DeformerTest, NamesTheDeformerAndAcceptsTheShapeItself)
{
    ok("polyCube");
    EXPECT_EQ(ok("deformer -type testOffsetDeformer -n bend pCubeShape1").asString(), "bend");
    EXPECT_TRUE(connected("bend.outputGeometry[0]", "pCubeShape1.inMesh"));
}

// The face stands for its corner vertices. These are read from the mesh, so the test does not
// depend on how the cube numbers them.
TEST_F(DeformerTest, AFaceOrEdgeDeformsItsVertices)
{
    ok("polyCube");
    const std::vector<MPoint> before = points("pCubeShape1");
    ok("deformer -type testOffsetDeformer -n top pCube1.f[1]");
    // Face 1's corners move up, every other point stays.
    MIntArray corners;
    MSelectionList list;
    list.add("pCubeShape1");
    MDagPath path;
    list.getDagPath(0, path);
    MFnMesh(path).getPolygonVertices(1, corners);
    const std::vector<MPoint> after = points("pCubeShape1");
    for (size_t v = 0; v < before.size(); ++v) {
        bool corner = false;
        for (unsigned int i = 0; i < corners.length(); ++i)
            corner = corner || corners[i] == static_cast<int>(v);
        EXPECT_NEAR(after[v].y, before[v].y + (corner ? kUp.y : 0.0), 1e-9) << v;
    }
    // The cube's edges run from 0 to 11, so 12 is refused.
    EXPECT_NE(
        fails("deformer -type testOffsetDeformer pCube1.e[12]").find("beyond"), std::string::npos);
}

// With two cubes in the scene, the deformer must land on the selected one, while the other stays
// connected straight to its own history.
TEST_F(DeformerTest, UsesTheSelectionWhenNoObjectIsNamed)
{
    ok("polyCube; polyCube");
    ok("select -r pCube2");
    ok("deformer -type testOffsetDeformer");
    EXPECT_TRUE(connected("testOffsetDeformer1.outputGeometry[0]", "pCubeShape2.inMesh"));
    EXPECT_TRUE(connected("polyCube1.output", "pCubeShape1.inMesh"));
}

// The second deformer goes between the first one's output and the visible mesh, taking over the
// connection into inMesh. The original shape stays at the start of the chain and is shared by
// both.
TEST_F(DeformerTest, ASecondDeformerStacksAfterTheFirst)
{
    ok("polyCube");
    const std::vector<MPoint> before = points("pCubeShape1");
    ok("deformer -type testOffsetDeformer -n first pCube1");
    ok("deformer -type testDoubleYDeformer -n second pCube1");

    EXPECT_FALSE(exists("pCubeShape1Orig1")) << "only the first deformer makes an original";
    EXPECT_TRUE(connected("pCubeShape1Orig.outMesh", "first.input[0].inputGeometry"));
    EXPECT_TRUE(connected("first.outputGeometry[0]", "second.input[0].inputGeometry"));
    EXPECT_TRUE(connected("second.outputGeometry[0]", "pCubeShape1.inMesh"));
    EXPECT_FALSE(connected("first.outputGeometry[0]", "pCubeShape1.inMesh"));

    // (y + 1) * 2: the offset runs first. The other order would give 2y + 1.
    std::vector<MPoint> expected = before;
    // A point at y = 0.5 ends at 3 and one at y = -0.5 at 1; in the other order they would end at
    // 2 and 0.
    for (MPoint& p : expected)
        p.y = (p.y + 1.0) * 2.0;
    EXPECT_TRUE(pointsAre("pCubeShape1", expected));
}

// Targets get their index in the order they are named, so pCube2 has index 1 for input, output and
// weights alike. The second cube is wider, which shows up a mix-up of the two inputs.
TEST_F(DeformerTest, DeformsEveryNamedMeshUnderItsOwnIndex)
{
    ok("polyCube; polyCube -w 2");
    const std::vector<MPoint> wide = points("pCubeShape2");
    ok("deformer -type testOffsetDeformer pCube1 pCube2");
    EXPECT_TRUE(connected("testOffsetDeformer1.outputGeometry[1]", "pCubeShape2.inMesh"));
    EXPECT_TRUE(connected("pCubeShape2Orig.outMesh", "testOffsetDeformer1.input[1].inputGeometry"));
    ok("setAttr testOffsetDeformer1.weightList[1].weights[2] 0.25");
    std::vector<MPoint> expected = offsetPoints(wide, kUp);
    // With weight 0.25 the point rises by 0.25 instead of 1, which is 0.75 less than the full
    // offset.
    expected[2].y -= 0.75;
    EXPECT_TRUE(pointsAre("pCubeShape2", expected));
}

// The tweak moves from the visible shape into the original's points, and the shape's own value
// goes back to 0. If it stayed on the shape as well, point 3 would be shifted by 4 in x instead of
// 2.
TEST_F(DeformerTest, BakesTweaksIntoTheOriginal)
{
    ok("polyCube");
    const std::vector<MPoint> before = points("pCubeShape1");
    ok("setAttr pCubeShape1.pnts[3].pntx 2");
    ok("deformer -type testOffsetDeformer pCube1");
    EXPECT_EQ(ok("getAttr pCubeShape1.pnts[3].pntx").asFloat(), 0.0);
    std::vector<MPoint> expected = offsetPoints(before, kUp);
    expected[3].x += 2.0;
    EXPECT_TRUE(pointsAre("pCubeShape1", expected)) << "the tweak is applied once, before";
}

// The tweak makes undo harder: besides removing the nodes and restoring the old connection, it has
// to put back the value that the command took from the shape.
TEST_F(DeformerTest, UndoTakesTheDeformerOutAndRedoPutsItBack)
{
    ok("polyCube");
    const std::vector<MPoint> before = points("pCubeShape1");
    ok("setAttr pCubeShape1.pnts[0].pnty 0.5");
    const std::vector<MPoint> tweaked = points("pCubeShape1");
    // Counted after the cube and before the deformer, so undo must remove every node the command
    // made, including ones the checks by name do not list.
    const size_t nodesBefore = Scene::instance().nodeCount();
    ok("deformer -type testOffsetDeformer pCube1");

    ok("undo");
    EXPECT_FALSE(exists("testOffsetDeformer1"));
    EXPECT_FALSE(exists("pCubeShape1Orig"));
    EXPECT_FALSE(exists("testOffsetDeformer1Set"));
    EXPECT_EQ(Scene::instance().nodeCount(), nodesBefore);
    EXPECT_TRUE(connected("polyCube1.output", "pCubeShape1.inMesh"));
    EXPECT_EQ(ok("getAttr pCubeShape1.pnts[0].pnty").asFloat(), 0.5);
    EXPECT_TRUE(pointsAre("pCubeShape1", tweaked));

    ok("redo");
    EXPECT_TRUE(connected("testOffsetDeformer1.outputGeometry[0]", "pCubeShape1.inMesh"));
    // The baked tweak counts again after redo: point 0 ends 1.5 above where it began, 0.5 from the
    // tweak and 1 from the deformer.
    std::vector<MPoint> expected = offsetPoints(before, kUp);
    expected[0].y += 0.5;
    EXPECT_TRUE(pointsAre("pCubeShape1", expected));
}

// Membership is stored as connections: the deformer's message goes to usedBy, and each shape's
// message to an element of dagSetMembers in the order the targets were named. The targets here mix
// a transform and a shape, and both must end as shape members.
TEST_F(DeformerTest, MakesADeformerSetThatTheDeformerUses)
{
    ok("polyCube; polyCube");
    ok("deformer -type testOffsetDeformer -n bend pCube1 pCubeShape2");

    ASSERT_TRUE(exists("bendSet"));
    const MObject set = node("bendSet");
    EXPECT_TRUE(set.hasFn(MFn::kSet));
    EXPECT_TRUE(connected("bend.message", "bendSet.usedBy[0]"));
    EXPECT_TRUE(connected("pCubeShape1.message", "bendSet.dagSetMembers[0]"));
    EXPECT_TRUE(connected("pCubeShape2.message", "bendSet.dagSetMembers[1]"));
    // All eight indices, not "whole": a mesh named without components is held through a vertex
    // component.
    EXPECT_EQ(heldPoints(set, "pCubeShape1", 8), "0 1 2 3 4 5 6 7");
    EXPECT_EQ(heldPoints(set, "pCubeShape2", 8), "0 1 2 3 4 5 6 7");
    EXPECT_EQ(heldPoints(set, "pCubeShape1Orig", 8), "none") << "the original is not deformed";

    MStatus status;
    EXPECT_EQ(MFnGeometryFilter(node("bend")).deformerSet(&status), set);
    EXPECT_TRUE(status);

    // Each deformer of a stack has a set of its own.
    ok("deformer -type testDoubleYDeformer -n twist pCube1");
    EXPECT_TRUE(connected("twist.message", "twistSet.usedBy[0]"));
    EXPECT_EQ(heldPoints(node("twistSet"), "pCubeShape1", 8), "0 1 2 3 4 5 6 7");
    EXPECT_EQ(heldPoints(node("twistSet"), "pCubeShape2", 8), "none");
}

// For each target the test checks three things that must agree: what the set holds, which points
// moved, and which points the deformer's iterator visited.
TEST_F(DeformerTest, NamedPointsAreTheOnlyOnesDeformed)
{
    struct Case {
        std::string targets;
        std::string held; // what the set holds for pCubeShape1
        std::vector<int> moved;
    };
    // An empty moved list means every point. Overlapping ranges merge, 2:3 and 3:4 giving 2, 3, 4,
    // and naming the whole mesh wins over a single vertex whichever comes first.
    const Case cases[] = {
        {"pCube1.vtx[0:3]", "0 1 2 3", {0, 1, 2, 3}},
        {"pCubeShape1.vtx[6] pCube1.vtx[1]", "1 6", {1, 6}},
        {"pCube1.vtx[2:3] pCube1.vtx[3:4]", "2 3 4", {2, 3, 4}},
        {"pCube1.vtx[*]", "0 1 2 3 4 5 6 7", {}},
        {"pCube1.vtx[5] pCube1", "0 1 2 3 4 5 6 7", {}},
        {"pCube1 pCube1.vtx[5]", "0 1 2 3 4 5 6 7", {}},
    };
    for (const Case& c : cases) {
        ok("file -f -new; polyCube");
        const std::vector<MPoint> before = points("pCubeShape1");
        // The record is static and outlives the scene, so it is cleared to keep the visits of the
        // previous case out of this one.
        OffsetDeformer::lastIterated.clear();
        ok("deformer -type testOffsetDeformer " + c.targets);
        EXPECT_EQ(heldPoints(node("testOffsetDeformer1Set"), "pCubeShape1", 8), c.held)
            << c.targets;
        EXPECT_TRUE(pointsAre("pCubeShape1", offsetPoints(before, kUp, c.moved))) << c.targets;
        // Copied after the points were read above, since the reading is what makes the deformer
        // run. It is sorted but duplicates stay in, so a point visited twice fails the comparison.
        std::vector<int> iterated = OffsetDeformer::lastIterated;
        std::sort(iterated.begin(), iterated.end());
        std::vector<int> expected = c.moved;
        if (expected.empty())
            for (int i = 0; i < 8; ++i)
                expected.push_back(i);
        EXPECT_EQ(iterated, expected) << c.targets << ": deform visits the set's points only";
    }
}

TEST_F(DeformerTest, EditingTheSetChangesWhichPointsMove)
{
    ok("polyCube");
    const std::vector<MPoint> before = points("pCubeShape1");
    ok("deformer -type testOffsetDeformer pCube1.vtx[0:1]");
    // The set is looked up once and the same object is used for all steps, as the edits, undo and
    // redo change its members and not the node.
    const MObject set = node("testOffsetDeformer1Set");
    ASSERT_TRUE(pointsAre("pCubeShape1", offsetPoints(before, kUp, {0, 1})));

    // Each edit is read back through the shape, which was evaluated (clean) before it: adding
    // to the shape's entry, trimming it, dropping it and making a new one.
    struct Step {
        std::string command;
        std::string held;
        std::vector<int> moved; // empty with held "none": nothing moves
    };
    // The steps build on each other and their order matters. The undo takes back the adding of
    // vertex 7 and leaves the set without the shape; the redo adds it again.
    const Step steps[] = {
        {"sets -add testOffsetDeformer1Set pCube1.vtx[5:6]", "0 1 5 6", {0, 1, 5, 6}},
        {"sets -rm testOffsetDeformer1Set pCube1.vtx[0]", "1 5 6", {1, 5, 6}},
        {"sets -rm testOffsetDeformer1Set pCube1.vtx[1] pCube1.vtx[5:6]", "none", {}},
        {"sets -add testOffsetDeformer1Set pCube1.vtx[7]", "7", {7}},
        {"undo", "none", {}},
        {"redo", "7", {7}},
        {"sets -add testOffsetDeformer1Set pCube1.vtx[*]", "0 1 2 3 4 5 6 7", {}},
    };
    for (const Step& step : steps) {
        ok(step.command);
        EXPECT_EQ(heldPoints(set, "pCubeShape1", 8), step.held) << step.command;
        // offsetPoints takes an empty list as every point, so a set that holds nothing needs the
        // unmoved points instead.
        const std::vector<MPoint> expected
            = step.held == "none" ? before : offsetPoints(before, kUp, step.moved);
        EXPECT_TRUE(pointsAre("pCubeShape1", expected)) << step.command;
    }
}

TEST_F(DeformerTest, UndoOfAComponentDeformerTakesItsSetAndRedoBringsItBack)
{
    ok("polyCube");
    const std::vector<MPoint> before = points("pCubeShape1");
    const size_t nodesBefore = Scene::instance().nodeCount();
    ok("deformer -type testOffsetDeformer pCube1.vtx[2:3]");
    ASSERT_TRUE(pointsAre("pCubeShape1", offsetPoints(before, kUp, {2, 3})));

    ok("undo");
    EXPECT_FALSE(exists("testOffsetDeformer1Set"));
    EXPECT_EQ(Scene::instance().nodeCount(), nodesBefore);
    // Removing the set must also clear its connection from the shape, which stays in the scene.
    EXPECT_FALSE(plug("pCubeShape1.message").isConnected());
    EXPECT_TRUE(pointsAre("pCubeShape1", before));

    ok("redo");
    ASSERT_TRUE(exists("testOffsetDeformer1Set"));
    EXPECT_TRUE(connected("testOffsetDeformer1.message", "testOffsetDeformer1Set.usedBy[0]"));
    EXPECT_TRUE(connected("pCubeShape1.message", "testOffsetDeformer1Set.dagSetMembers[0]"));
    EXPECT_EQ(heldPoints(node("testOffsetDeformer1Set"), "pCubeShape1", 8), "2 3");
    EXPECT_TRUE(pointsAre("pCubeShape1", offsetPoints(before, kUp, {2, 3})));

    // A second undo shows that what redo rebuilt can be taken away as completely as what the
    // command first made.
    ok("undo");
    EXPECT_EQ(Scene::instance().nodeCount(), nodesBefore);
    EXPECT_TRUE(pointsAre("pCubeShape1", before));
}

// Each command must fail with an error that names the offending part, and add no node, even when a
// valid target comes before the bad one, as in "pCube1 marker".
TEST_F(DeformerTest, RefusesWhatCannotBeDeformedAndLeavesNothingBehind)
{
    ok("polyCube; spaceLocator -n marker; createNode transform -n empty");
    struct Case {
        std::string command;
        std::string named; // what the error must name
    };
    // The types cover an unknown name, a node type that is no deformer, and the base type
    // geometryFilter. The targets cover nodes without a mesh, a missing node, and ranges whose
    // start is valid but whose end is one past the last: vertex 8 of 0 to 7, edge 12 of 0 to 11.
    const Case cases[] = {
        {"deformer pCube1", "-type"},
        {"deformer -type noSuchDeformer pCube1", "noSuchDeformer"},
        {"deformer -type transform pCube1", "transform"},
        {"deformer -type geometryFilter pCube1", "geometryFilter"},
        {"deformer -type testOffsetDeformer marker", "marker"},
        {"deformer -type testOffsetDeformer time1", "time1"},
        {"deformer -type testOffsetDeformer empty", "empty"},
        {"deformer -type testOffsetDeformer nowhere", "nowhere"},
        {"deformer -type testOffsetDeformer pCube1 marker", "marker"},
        {"deformer -type testOffsetDeformer pCube1.vtx[3:8]", "pCube1.vtx[3:8]"},
        {"deformer -type testOffsetDeformer pCube1.e[2:12]", "pCube1.e[2:12]"},
        {"deformer -type testOffsetDeformer pCube1.map[2]", "pCube1.map[2]"},
    };
    const size_t nodesBefore = Scene::instance().nodeCount();
    for (const Case& c : cases) {
        const std::string error = fails(c.command);
        EXPECT_NE(error.find(c.named), std::string::npos) << c.command << ": " << error;
        // Checked after every case, so a leftover node is reported with the command that made it.
        EXPECT_EQ(Scene::instance().nodeCount(), nodesBefore) << c.command;
    }
    // After all the refusals the cube still hangs directly on its history, with no original shape
    // put in between.
    EXPECT_TRUE(connected("polyCube1.output", "pCubeShape1.inMesh"));
}

} // namespace
} // namespace vnhost::testing
