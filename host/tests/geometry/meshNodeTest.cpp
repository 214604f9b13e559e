// Tests of the mesh shape node: tweaks, vertex read-back, world mesh and a driven inMesh.
#include "geometryTestFixture.h"

#include <maya/MFnMesh.h>
#include <maya/MPointArray.h>

#include <string>
#include <vector>

namespace vnhost::testing {
namespace {

using MeshNodeTest = GeometryTest;

// The pnts attribute holds offsets and vt the resulting positions: vertex 3 starts at (0.5, -0.5,
// 0.5), and the offset (1, 2, 3) shows it at (1.5, 1.5, 3.5).
TEST_F(MeshNodeTest, TweaksAddToTheOwnGeometryAndShowInVertices)
{
    ok("polyCube");
    EXPECT_EQ(
        ok("getAttr pCubeShape1.vt[3]").asFloatArray(), (std::vector<double>{0.5, -0.5, 0.5}));
    ok("setAttr pCubeShape1.pnts[3] 1 2 3");
    EXPECT_EQ(ok("getAttr pCubeShape1.pnts[3]").asFloatArray(), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(ok("getAttr pCubeShape1.vt[3]").asFloatArray(), (std::vector<double>{1.5, 1.5, 3.5}));
    EXPECT_EQ(number("pCubeShape1.vt[3].vty"), 1.5);
    EXPECT_EQ(number("pCubeShape1.vt[2].vty"), -0.5) << "other vertices keep their place";

    // A tweak of a vertex the mesh does not have is ignored.
    ok("setAttr pCubeShape1.pnts[20].pntx 1");
    EXPECT_EQ(outputOf("pCubeShape1").numVertices(), 8);
}

// Vertex 0 lies at (-0.5, -0.5, -0.5) in the shape, so a move of 10 along Y gives a world y of
// 9.5, and the relative move then takes x from -0.5 to 0.5.
TEST_F(MeshNodeTest, WorldMeshFollowsTheTransform)
{
    ok("polyCube; move 0 10 0 pCube1");
    // The data object stays in a variable while the mesh pointer taken from it is in use.
    MObject data = plug("pCubeShape1.worldMesh[0]").asMObject();
    const geometry::MeshData* world = geometry::MeshData::from(data);
    ASSERT_NE(world, nullptr);
    EXPECT_TRUE(pointsNear(world->points()[0], MPoint(-0.5, 9.5, -0.5)));
    ok("move -r 1 0 0 pCube1");
    data = plug("pCubeShape1.worldMesh[0]").asMObject();
    // The pointer has to be fetched again, since data now holds the result of a new read and the
    // old pointer belonged to the previous one.
    world = geometry::MeshData::from(data);
    EXPECT_TRUE(pointsNear(world->points()[0], MPoint(0.5, 9.5, -0.5)));
    EXPECT_TRUE(pointsNear(outputOf("pCubeShape1").points()[0], MPoint(-0.5, -0.5, -0.5)))
        << "outMesh stays in object space";
}

// The plane has 4 vertices and the cube 8, so the vertex count tells which geometry the target
// shows.
TEST_F(MeshNodeTest, AConnectedInMeshReplacesTheOwnGeometryAndSharesItsPoints)
{
    ok("polyPlane -sx 1 -sy 1 -n source; polyCube -ch 0 -n target");
    ok("connectAttr sourceShape.outMesh targetShape.inMesh");
    EXPECT_EQ(ok("polyEvaluate -v target").asInt(), 4);
    MObject upstreamHolder = plug("sourceShape.outMesh").asMObject();
    EXPECT_TRUE(outputOf("targetShape").sharesPointsWith(*geometry::MeshData::from(upstreamHolder)))
        << "an untweaked mesh passes its points on without copying them";

    ok("setAttr sourceShape.pnts[0].pnty 2");
    EXPECT_EQ(number("targetShape.vt[0].vty"), 2.0f) << "reading the output pulls the chain";
    // Tweaks add up along the chain: the source delivers y = 2 and the target's own tweak of 1
    // makes it 3.
    ok("setAttr targetShape.pnts[0].pnty 1");
    EXPECT_EQ(number("targetShape.vt[0].vty"), 3.0f);
    // Read again because the source has been tweaked since the first read. Compared with the older
    // mesh, the points could differ for that reason alone and the check would prove nothing.
    upstreamHolder = plug("sourceShape.outMesh").asMObject();
    EXPECT_FALSE(
        outputOf("targetShape").sharesPointsWith(*geometry::MeshData::from(upstreamHolder)));
    EXPECT_EQ(number("sourceShape.vt[0].vty"), 2.0f)
        << "the tweak downstream left the source alone";

    // The cube's own points were kept while the connection stood in for them, so breaking it
    // brings all 8 vertices back.
    ok("disconnectAttr sourceShape.outMesh targetShape.inMesh");
    EXPECT_EQ(ok("polyEvaluate -v target").asInt(), 8) << "back to its own geometry";
}

TEST_F(MeshNodeTest, MFnMeshCreatesReadsAndWritesPoints)
{
    MPointArray points;
    points.append(0, 0, 0);
    points.append(2, 0, 0);
    points.append(0, 2, 0);
    MIntArray counts, connects;
    counts.append(3);
    for (int i : {0, 1, 2})
        connects.append(i);
    MFnMesh fn;
    MStatus status;
    // Without a parent, create() makes a transform as well and returns it, while fn itself is left
    // attached to the new shape.
    const MObject transform = fn.create(3, 1, points, counts, connects, MObject::kNullObj, &status);
    ASSERT_TRUE(status);
    EXPECT_TRUE(transform.hasFn(MFn::kTransform));
    EXPECT_EQ(fn.numVertices(), 3);
    EXPECT_EQ(fn.numPolygons(), 1);

    const std::string shape = fn.name().asChar();
    const std::string owner = MFnDependencyNode(transform).name().asChar();
    EXPECT_EQ(owner, "polySurface1") << "named as the host names a mesh made from nothing";
    EXPECT_EQ(shape, "polySurfaceShape1");
    ok("move 0 0 5 " + owner);
    MPoint p;
    EXPECT_TRUE(fn.getPoint(1, p, MSpace::kWorld));
    EXPECT_TRUE(pointsNear(p, MPoint(2, 0, 5)));
    // The transform sits at z = 5, so world (3, 0, 5) has to be stored as (3, 0, 0), which the
    // local query below confirms.
    EXPECT_TRUE(fn.setPoint(1, MPoint(3, 0, 5), MSpace::kWorld));
    EXPECT_TRUE(pointsNear(pointPosition("-l " + shape + ".vtx[1]"), MPoint(3, 0, 0)));

    // With a tweak on the vertex the write still lands where asked.
    ok("setAttr " + shape + ".pnts[2].pntx 1");
    // The tweak of 1 in x must be allowed for: if the value were stored under it unchanged, the
    // vertex would show at x = 8 instead of 7.
    EXPECT_TRUE(fn.setPoint(2, MPoint(7, 7, 0)));
    EXPECT_TRUE(pointsNear(pointPosition("-l " + shape + ".vtx[2]"), MPoint(7, 7, 0)));

    MPointArray read;
    EXPECT_TRUE(fn.getPoints(read));
    EXPECT_EQ(read.length(), 3u);
    read.setLength(2);
    EXPECT_FALSE(fn.setPoints(read)) << "a point count that differs is refused";
    // Three points have the indices 0 to 2, so 3 is the first one out of range.
    EXPECT_FALSE(fn.getPoint(3, p));
    connects[2] = 9;
    fn.create(3, 1, points, counts, connects, MObject::kNullObj, &status);
    EXPECT_FALSE(status) << "an index outside the points";
}

} // namespace
} // namespace vnhost::testing
