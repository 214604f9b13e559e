// Tests of MItGeometry over mesh shapes: spaces, components, normals and writing points back.
#include "deformerTestFixture.h"
#include "geometry/component.h"

#include <maya/MDagPath.h>

#include <cmath>

namespace vnhost::testing {
namespace {

// Checks MItGeometry on mesh shapes: reading points, weights and normals in object and world
// space, writing points back, and refusing a node that is not a mesh. The fixture turns node names
// into DAG paths and index lists into vertex components. Most tests build a scene with commands,
// take the shape's points with points() before the iterator touches it, and then compare the
// iterator or the shape against that snapshot. In the writing tests the snapshot has to come
// first, because the expected result is computed from the points as they were.
class ItGeometryTest : public DeformerTest {
protected:
    // Uses EXPECT rather than ASSERT because a function that returns a value cannot hold a fatal
    // assertion; after a failed lookup the test goes on with the path as it stands.
    MDagPath pathTo(const std::string& name)
    {
        MDagPath path;
        EXPECT_TRUE(MDagPath::getAPathTo(node(name), path)) << name;
        return path;
    }
    // Adds the indices in the order given, without sorting or range checks, so a test can ask for
    // an unusual order or an index the mesh lacks.
    static MObject vertices(std::initializer_list<int> indices)
    {
        MObject component = geometry::Component::create(MFn::kMeshVertComponent);
        for (int index : indices)
            geometry::Component::from(component)->addElement(index);
        return component;
    }
};

TEST_F(ItGeometryTest, ReadsPointsInObjectAndWorldSpace)
{
    ok("polyCube; setAttr pCube1.translate 1 2 3; setAttr pCube1.rotateZ 90");
    ok("setAttr pCube1.scale 2 2 2");
    const std::vector<MPoint> local = points("pCubeShape1");
    MStatus status;
    // No component is passed, so the iterator covers the whole mesh and its points come in vertex
    // order.
    MItGeometry it(pathTo("pCube1"), &status); // the transform: its mesh shape is iterated
    ASSERT_TRUE(status);
    EXPECT_EQ(it.count(), 8);
    EXPECT_EQ(it.exactCount(), 8);
    int visited = 0;
    for (; !it.isDone(); it.next(), ++visited) {
        // Without a component the position in the walk and the vertex index agree, which lets the
        // counter pick the matching local point.
        const MPoint& p = local[static_cast<size_t>(visited)];
        EXPECT_EQ(it.index(), visited);
        EXPECT_EQ(it.positionIndex(), visited);
        EXPECT_LT(it.position().distanceTo(p), 1e-12);
        // Scale 2, then 90 degrees about Z ((x, y) -> (-y, x)), then the translation.
        const MPoint world(-2 * p.y + 1, 2 * p.x + 2, 2 * p.z + 3);
        // A corner at (0.5, -0.5, 0.5) lands at (2, 3, 4). The tolerance is wider than in object
        // space because the point has gone through a rotated matrix.
        EXPECT_LT(it.position(MSpace::kWorld).distanceTo(world), 1e-9) << visited;
    }
    EXPECT_EQ(visited, 8);
    // Stepping on from the end fails, and reset() makes the same iterator usable again from the
    // first point.
    EXPECT_FALSE(it.next());
    EXPECT_TRUE(it.reset());
    EXPECT_EQ(it.index(), 0);

    MPointArray all;
    ASSERT_TRUE(it.allPositions(all, MSpace::kWorld));
    // Fatal on purpose: all[7] is read next and needs eight entries.
    ASSERT_EQ(all.length(), 8u);
    EXPECT_LT(
        all[7].distanceTo(MPoint(-2 * local[7].y + 1, 2 * local[7].x + 2, 2 * local[7].z + 3)),
        1e-9);
}

// With a component, index() gives the vertex in the mesh and positionIndex() the place in the
// walk, so the two differ here.
TEST_F(ItGeometryTest, AComponentChoosesThePointsAndTheirOrder)
{
    ok("polyCube");
    const std::vector<MPoint> local = points("pCubeShape1");
    MObject chosen = vertices({5, 1, 6, 42}); // 42 is beyond the mesh and skipped
    // The first argument is a place in the component's list, not a vertex: place 2 holds vertex 6,
    // which is why the third weight expected below is 0.25.
    geometry::Component::from(chosen)->setWeight(2, 0.25f);
    MItGeometry it(pathTo("pCubeShape1"), chosen);
    ASSERT_EQ(it.count(), 3);
    const int expectedIndex[] = {5, 1, 6};
    const float expectedWeight[] = {1.0f, 1.0f, 0.25f};
    for (int position = 0; position < 3; ++position, it.next()) {
        EXPECT_EQ(it.index(), expectedIndex[position]);
        EXPECT_EQ(it.positionIndex(), position);
        EXPECT_FLOAT_EQ(it.weight().influence(), expectedWeight[position]);
        EXPECT_LT(
            it.position().distanceTo(local[static_cast<size_t>(expectedIndex[position])]), 1e-12);
        // The component is kept in a named object because item is a plain pointer obtained from it
        // and is used on the lines that follow.
        const MObject current = it.currentItem();
        const geometry::Component* item = geometry::Component::from(current);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->elements(), std::vector<int>{expectedIndex[position]});
    }
    EXPECT_TRUE(it.isDone());
    MStatus status;
    // The loop has stepped past its third point. position() returns a point by value, so the
    // status argument is what tells the caller that there was none.
    it.position(MSpace::kObject, &status);
    EXPECT_FALSE(status) << "no point past the end";
}

// The scale is uneven on purpose: under a uniform scale, normals transformed like ordinary vectors
// would pass as well.
TEST_F(ItGeometryTest, NormalsAverageTheFacesAroundAPoint)
{
    ok("polyCube; setAttr pCube1.scale 2 1 1");
    const std::vector<MPoint> local = points("pCubeShape1");
    for (MItGeometry it(pathTo("pCube1")); !it.isDone(); it.next()) {
        const MPoint& p = local[static_cast<size_t>(it.index())];
        // A cube corner touches three faces of equal area: the normal is along its diagonal.
        const MVector corner(p.x > 0 ? 1 : -1, p.y > 0 ? 1 : -1, p.z > 0 ? 1 : -1);
        EXPECT_LT((it.normal() - corner / std::sqrt(3.0)).length(), 1e-9) << it.index();
        // Stretching along X flattens the normals towards the YZ plane.
        MVector world(corner.x / 2, corner.y, corner.z);
        // Normals are divided by the scale, not multiplied. For corner (1, 1, 1) this gives (0.5,
        // 1, 1) of length 1.5, so the unit normal is (1/3, 2/3, 2/3).
        world.normalize();
        EXPECT_LT((it.normal(MSpace::kWorld) - world).length(), 1e-9) << it.index();
    }
}

// The cube keeps its construction history here, and the written point ends up as an offset in
// pnts.
TEST_F(ItGeometryTest, SettingAPointOfAShapeWritesATweak)
{
    ok("polyCube; setAttr pCube1.translate 0 10 0");
    const std::vector<MPoint> local = points("pCubeShape1");
    MObject sixth = vertices({6});
    MItGeometry it(pathTo("pCube1"), sixth);
    ASSERT_TRUE(it.setPosition(MPoint(4, 5, 6), MSpace::kWorld));
    EXPECT_LT(it.position(MSpace::kWorld).distanceTo(MPoint(4, 5, 6)), 1e-12);
    const MPoint tweak(ok("getAttr pCubeShape1.pnts[6].pntx").asFloat(),
        ok("getAttr pCubeShape1.pnts[6].pnty").asFloat(),
        ok("getAttr pCubeShape1.pnts[6].pntz").asFloat());
    // World (4, 5, 6) is (4, -5, 6) in object space once the translation of 10 is taken off. The
    // tweak is the difference from the untweaked point, so a local y of 0.5 needs a pnty of -5.5.
    // Subtracting MPoint() turns the local point into a vector.
    EXPECT_LT(tweak.distanceTo(MPoint(4, -5, 6) - (local[6] - MPoint())), 1e-9);
    std::vector<MPoint> expected = local;
    expected[6] = MPoint(4, -5, 6);
    // Comparing the whole shape also shows that the other seven vertices stayed where they were.
    EXPECT_TRUE(pointsAre("pCubeShape1", expected));
}

// With -ch 0 the shape has no history that would recompute its points, so they can be replaced
// directly.
TEST_F(ItGeometryTest, SettingAllPointsOfAShapeWithoutHistoryRewritesItsOwnPoints)
{
    ok("polyCube -ch 0; setAttr pCube1.translate 1 0 0");
    std::vector<MPoint> target = points("pCubeShape1");
    for (MPoint& p : target)
        p = MPoint(p.x * 3, p.y, p.z - 1);
    MPointArray world;
    // The world points are the target plus the transform's translation; the iterator has to take
    // that off again for the shape to match target.
    for (const MPoint& p : target)
        world.append(p + MVector(1, 0, 0));
    MItGeometry it(pathTo("pCube1"));
    ASSERT_TRUE(it.setAllPositions(world, MSpace::kWorld));
    EXPECT_TRUE(pointsAre("pCubeShape1", target));
    EXPECT_EQ(plug("pCubeShape1.pnts").numElements(), 0u) << "no tweaks were needed";

    // One point for eight vertices is refused as a whole: a single error is reported and the
    // points written before stay.
    MPointArray tooFew;
    tooFew.append(MPoint());
    EXPECT_EQ(it.setAllPositions(tooFew), MStatus::kInvalidParameter);
    ASSERT_EQ(takeErrors().size(), 1u);
    EXPECT_TRUE(pointsAre("pCubeShape1", target));
}

TEST_F(ItGeometryTest, SettingPointsOfADeformedShapeTweaksOnTopOfTheDeformers)
{
    ok("polyCube");
    // Taken before the deformer exists, so it holds the input points and not the lifted ones.
    const std::vector<MPoint> before = points("pCubeShape1");
    ok("deformer -type testOffsetDeformer -n lift pCube1");
    MItGeometry it(pathTo("pCubeShape1"));
    MPointArray flat;
    ASSERT_TRUE(it.allPositions(flat));
    for (unsigned int i = 0; i < flat.length(); ++i)
        flat[i].y = 0;
    // The deformer adds 1 to y at full envelope, so a corner at y = 0.5 arrives at 1.5 and needs a
    // tweak of -1.5 to reach 0. Its x and z are unchanged by the offset, so they still match the
    // earlier snapshot.
    ASSERT_TRUE(it.setAllPositions(flat));
    std::vector<MPoint> expected = before;
    for (MPoint& p : expected)
        p.y = 0;
    EXPECT_TRUE(pointsAre("pCubeShape1", expected));
    EXPECT_TRUE(pointsAre("pCubeShape1Orig", before)) << "the original is left alone";
    // The tweaks sit after the deformer: a weaker deformer now lowers the points.
    ok("setAttr lift.envelope 0.5");
    // At half envelope the same corner is lifted to 1.0 and the stored tweak of -1.5 takes it to
    // -0.5. Corners that started at y = -0.5 get there too: 0.0 with a tweak of -0.5.
    EXPECT_TRUE(pointsAre("pCubeShape1", offsetPoints(expected, MVector(0, -0.5, 0))));
}

TEST_F(ItGeometryTest, RefusesWhatIsNotAMesh)
{
    ok("spaceLocator -n marker");
    MStatus status;
    // The node exists and its path resolves, so the refusal comes from the iterator. It is left
    // empty and already done, which means a loop over it does nothing.
    MItGeometry it(pathTo("marker"), &status);
    EXPECT_EQ(status, MStatus::kInvalidParameter);
    EXPECT_TRUE(it.isDone());
    EXPECT_EQ(it.count(), 0);
    EXPECT_FALSE(it.setPosition(MPoint()));
    const std::vector<std::string> shown = takeErrors();
    // The refused construction and the failed write leave one message between them, and it names
    // the node.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("marker"), std::string::npos) << shown[0];
}

} // namespace
} // namespace vnhost::testing
