// Tests of MFnDagNode::duplicate.
#include "dagTestFixture.h"

#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>

#include <string>

namespace vnhost::testing {
namespace {

using DuplicateTest = DagTest;

TEST_F(DuplicateTest, CopiesTheSubtreeWithItsValuesButNotItsConnections)
{
    // The box has everything a copy must treat differently: plain values, a child transform, an
    // incoming connection on sy, construction history and a vertex tweak.
    ok("polyCube -n box; setAttr box.tx 3; setAttr box.rz 30; spaceLocator -n marker;"
       "parent marker box; setAttr marker.ty 2; createNode transform -n driver;"
       "connectAttr driver.sx box.sy; setAttr boxShape.pnts[0].pntx 1");
    MFnDagNode fn(node("box"));
    MStatus status;
    // Both flags are false, which asks for a real copy and not an instance of the transform or its
    // leaf.
    const MObject copy = fn.duplicate(false, false, &status);
    ASSERT_TRUE(status);
    EXPECT_EQ(MFnDependencyNode(copy).name().str(), "box1");
    EXPECT_EQ(ok("listRelatives -c box1").asStringArray(),
        (std::vector<std::string>{"boxShape1", "box1|marker"}))
        << "a child keeps its name under the copy";
    struct Case {
        const char* plug;
        double value;
    };
    // box1.sy is 1 because driver.sx has its default value of 1; the value is copied although the
    // connection is not.
    for (const Case& c :
        {Case{"box1.tx", 3}, Case{"box1.rz", 30}, Case{"box1|marker.ty", 2}, Case{"box1.sy", 1}}) {
        EXPECT_NEAR(number(c.plug), c.value, 1e-9) << c.plug;
    }
    EXPECT_EQ(ok("listConnections -s 1 -d 0 box1").asStringArray(), std::vector<std::string>{})
        << "neither the driver nor the history come along";
    MFnMesh mesh(node("boxShape1"));
    EXPECT_EQ(mesh.numVertices(), 8);
    MPoint first;
    mesh.getPoint(0, first);
    // Vertex 0 of a unit cube lies at x = -0.5, and the tweak of 1 moves it to 0.5.
    EXPECT_NEAR(first.x, 0.5, 1e-9) << "the geometry as shown, tweaks included";
    // A width of 4 would put the untweaked vertex at -2, so a copy still fed by polyCube1 would
    // show a different x.
    ok("setAttr polyCube1.w 4");
    mesh.getPoint(0, first);
    EXPECT_NEAR(first.x, 0.5, 1e-9) << "independent of the original's history";
    // Both boxes have the same translate and rotate, so equal marker positions show that the
    // copied child sits in the copied parent's frame.
    EXPECT_TRUE(pointsNear(worldPosition("box1|marker"), worldPosition("box|marker")));

    // The first argument now asks for an instance, which must be refused through the status.
    fn.duplicate(true, false, &status);
    EXPECT_EQ(status, MStatus::kInvalidParameter) << "no instancing";
    takeErrors();
}

} // namespace
} // namespace vnhost::testing
