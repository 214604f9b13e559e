// Tests of the deformer command: what it inserts, stacking, components, errors and undo.
#include "deformerTestFixture.h"

#include <maya/MFnDagNode.h>

namespace vnhost::testing {
namespace {

const MVector kUp(0, 1, 0);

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

TEST_F(DeformerTest, UsesTheSelectionWhenNoObjectIsNamed)
{
    ok("polyCube; polyCube");
    ok("select -r pCube2");
    ok("deformer -type testOffsetDeformer");
    EXPECT_TRUE(connected("testOffsetDeformer1.outputGeometry[0]", "pCubeShape2.inMesh"));
    EXPECT_FALSE(plug("pCubeShape1.inMesh").isConnected());
}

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
    for (MPoint& p : expected)
        p.y = (p.y + 1.0) * 2.0;
    EXPECT_TRUE(pointsAre("pCubeShape1", expected));
}

TEST_F(DeformerTest, DeformsEveryNamedMeshUnderItsOwnIndex)
{
    ok("polyCube; polyCube -w 2");
    const std::vector<MPoint> wide = points("pCubeShape2");
    ok("deformer -type testOffsetDeformer pCube1 pCube2");
    EXPECT_TRUE(connected("testOffsetDeformer1.outputGeometry[1]", "pCubeShape2.inMesh"));
    EXPECT_TRUE(connected("pCubeShape2Orig.outMesh", "testOffsetDeformer1.input[1].inputGeometry"));
    ok("setAttr testOffsetDeformer1.weightList[1].weights[2] 0.25");
    std::vector<MPoint> expected = offsetPoints(wide, kUp);
    expected[2].y -= 0.75;
    EXPECT_TRUE(pointsAre("pCubeShape2", expected));
}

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

TEST_F(DeformerTest, UndoTakesTheDeformerOutAndRedoPutsItBack)
{
    ok("polyCube");
    const std::vector<MPoint> before = points("pCubeShape1");
    ok("setAttr pCubeShape1.pnts[0].pnty 0.5");
    const std::vector<MPoint> tweaked = points("pCubeShape1");
    const size_t nodesBefore = Scene::instance().nodeCount();
    ok("deformer -type testOffsetDeformer pCube1");

    ok("undo");
    EXPECT_FALSE(exists("testOffsetDeformer1"));
    EXPECT_FALSE(exists("pCubeShape1Orig"));
    EXPECT_FALSE(exists("testOffsetDeformer1Set"));
    EXPECT_EQ(Scene::instance().nodeCount(), nodesBefore);
    EXPECT_FALSE(plug("pCubeShape1.inMesh").isConnected());
    EXPECT_EQ(ok("getAttr pCubeShape1.pnts[0].pnty").asFloat(), 0.5);
    EXPECT_TRUE(pointsAre("pCubeShape1", tweaked));

    ok("redo");
    EXPECT_TRUE(connected("testOffsetDeformer1.outputGeometry[0]", "pCubeShape1.inMesh"));
    std::vector<MPoint> expected = offsetPoints(before, kUp);
    expected[0].y += 0.5;
    EXPECT_TRUE(pointsAre("pCubeShape1", expected));
}

TEST_F(DeformerTest, RefusesWhatCannotBeDeformedAndLeavesNothingBehind)
{
    ok("polyCube; spaceLocator -n marker; createNode transform -n empty");
    struct Case {
        std::string command;
        std::string named; // what the error must name
    };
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
    };
    const size_t nodesBefore = Scene::instance().nodeCount();
    for (const Case& c : cases) {
        const std::string error = fails(c.command);
        EXPECT_NE(error.find(c.named), std::string::npos) << c.command << ": " << error;
        EXPECT_EQ(Scene::instance().nodeCount(), nodesBefore) << c.command;
    }
    EXPECT_FALSE(plug("pCubeShape1.inMesh").isConnected());
}

} // namespace
} // namespace vnhost::testing
