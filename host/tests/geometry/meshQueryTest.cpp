// Tests of the mesh queries plug-ins use: MFnMesh's topology, normals, closest points, UVs and
// triangles, and the vertex, face and edge iterators.
#include "geometryTestFixture.h"

#include <maya/MColor.h>
#include <maya/MColorArray.h>
#include <maya/MDagPath.h>
#include <maya/MFloatArray.h>
#include <maya/MFloatPointArray.h>
#include <maya/MFloatVectorArray.h>
#include <maya/MFnComponentListData.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnGenericAttribute.h>
#include <maya/MFnMesh.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MIntArray.h>
#include <maya/MItMeshEdge.h>
#include <maya/MItMeshPolygon.h>
#include <maya/MItMeshVertex.h>
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vnhost::testing {
namespace {

using MeshQueryTest = GeometryTest;

// Looks the name up through a selection list and takes its first entry, so the name should match a
// single DAG node.
MDagPath pathTo(const std::string& name)
{
    MSelectionList list;
    list.add(MString(name.c_str()));
    MDagPath path;
    list.getDagPath(0, path);
    return path;
}

/// A 2 x 1 strip of quads in the XZ plane: vertices 0-2 along z = 0, 3-5 along z = 1.
MObject makeStrip(MFnMesh& fn, const MFloatArray* u = nullptr, const MFloatArray* v = nullptr)
{
    // X varies fastest, so the vertex at (x, z) has index 3 * z + x: vertex 4 is at x = 1, z = 1.
    MFloatPointArray points;
    for (float z : {0.0F, 1.0F})
        for (float x : {0.0F, 1.0F, 2.0F})
            points.append(x, 0.0F, z);
    MIntArray counts, connects;
    for (int c : {4, 4})
        counts.append(c);
    // The faces are 0-3-4-1 and 1-4-5-2. They run along their common edge in opposite directions,
    // 4 to 1 and 1 to 4, so both face the same way.
    for (int i : {0, 3, 4, 1, 1, 4, 5, 2})
        connects.append(i);
    MStatus status;
    // The UV arrays go together: v is read whenever u is given. On return fn is attached to the
    // new shape, and the transform is what the caller gets.
    MObject made = u ? fn.create(6, 2, points, counts, connects, *u, *v, MObject::kNullObj, &status)
                     : fn.create(6, 2, points, counts, connects, MObject::kNullObj, &status);
    EXPECT_TRUE(status);
    return made;
}

// Asks the edge, vertex and polygon iterators about the same cube, whose counts are known, so that
// a disagreement between their ideas of what is connected shows up.
TEST_F(MeshQueryTest, TheCubesTopologyIsConsistentFromEveryIterator)
{
    ok("polyCube -ch 0");
    const MDagPath shape = pathTo("pCubeShape1");
    MFnMesh fn(shape);
    EXPECT_EQ(fn.numEdges(), 12);
    EXPECT_EQ(fn.numPolygons(), 6);

    // Every edge has two faces, and each of those lists the edge among its own.
    int edges = 0;
    for (MItMeshEdge it(shape); !it.isDone(); it.next(), ++edges) {
        MIntArray faces;
        EXPECT_EQ(it.getConnectedFaces(faces), 2) << "edge " << it.index();
        EXPECT_FALSE(it.onBoundary());
        EXPECT_FALSE(it.isSmooth()) << "a made mesh's edges start hard";
        MIntArray neighbours;
        EXPECT_EQ(it.getConnectedEdges(neighbours), 4) << "two more edges at each end";
        int2 ends;
        // Fatal on failure, because ends has no values until the call has filled it.
        ASSERT_TRUE(fn.getEdgeVertices(it.index(), ends));
        EXPECT_EQ(ends[0], it.index(0));
        EXPECT_EQ(ends[1], it.index(1));
        EXPECT_NEAR((it.point(1) - it.point(0)).length(), 1.0, 1e-12);
        for (unsigned int f = 0; f < faces.length(); ++f) {
            MItMeshPolygon face(shape);
            int previous;
            // setIndex() jumps straight to the face and hands back the index it left through
            // previous, which these tests need only as an argument.
            ASSERT_TRUE(face.setIndex(faces[f], previous));
            EXPECT_TRUE(face.isConnectedToEdge(it.index()));
        }
    }
    EXPECT_EQ(edges, 12);

    // Each corner has three edges, three faces and three neighbours, all joined by its edges.
    for (MItMeshVertex it(shape); !it.isDone(); it.next()) {
        MIntArray vertexEdges, vertexFaces, neighbours;
        it.getConnectedEdges(vertexEdges);
        it.getConnectedFaces(vertexFaces);
        it.getConnectedVertices(neighbours);
        EXPECT_EQ(vertexEdges.length(), 3u);
        EXPECT_EQ(vertexFaces.length(), 3u);
        ASSERT_EQ(neighbours.length(), 3u);
        for (unsigned int e = 0; e < vertexEdges.length(); ++e) {
            int other = -1;
            // Seen from this vertex, the far end of each of its edges has to be among the
            // neighbours reported separately.
            EXPECT_TRUE(it.getOppositeVertex(other, vertexEdges[e]));
            EXPECT_TRUE(std::find(neighbours.items().begin(), neighbours.items().end(), other)
                != neighbours.items().end());
        }
        EXPECT_FALSE(it.onBoundary());
    }

    // Faces point away from the centre, are planar, convex unit squares with four neighbours.
    for (MItMeshPolygon it(shape); !it.isDone(); it.next()) {
        MVector normal;
        it.getNormal(normal);
        const MPoint center = it.center();
        // The product of two vectors is their dot product. A face centre is 0.5 from the origin,
        // so an outward unit normal gives 0.5 and an inward one would give -0.5.
        EXPECT_NEAR(normal * MVector(center), 0.5, 1e-12) << "face " << it.index();
        double area = 0;
        it.getArea(area);
        EXPECT_NEAR(area, 1.0, 1e-12);
        EXPECT_TRUE(it.isPlanar() && it.isConvex() && !it.isLamina() && !it.zeroArea());
        MIntArray faces, others, outside;
        it.getConnectedFaces(faces);
        EXPECT_EQ(faces.length(), 4u) << "every face but itself and its opposite";
        // These are the edges that touch a corner of the face without bordering it; the four sides
        // of the face itself are not counted.
        it.getConnectedEdges(others);
        EXPECT_EQ(others.length(), 4u) << "the edges leaving its corners";
        it.getConnectedVertices(outside);
        EXPECT_EQ(outside.length(), 4u) << "the opposite face's corners";
        int triangles = 0;
        it.numTriangles(triangles);
        EXPECT_EQ(triangles, 2);
    }
}

// Starts with hard edges, where face-vertices have normals of their own, then uses a copy with
// smooth edges, where the faces around a vertex share one.
TEST_F(MeshQueryTest, NormalsFollowTheEdgesSmoothness)
{
    ok("polyCube -ch 0");
    MFnMesh fn(pathTo("pCubeShape1"));
    const double third = 1.0 / std::sqrt(3.0);
    MVector normal;
    MPoint corner0;
    fn.getPoint(0, corner0);
    // Corner coordinates are plus or minus 0.5, so doubling them gives the signs and the factor
    // 1/sqrt(3) makes the length 1.
    const MPoint outward(2 * third * corner0.x, 2 * third * corner0.y, 2 * third * corner0.z);
    ASSERT_TRUE(fn.getVertexNormal(0, false, normal));
    EXPECT_TRUE(pointsNear(MPoint(normal), outward, 1e-12))
        << "the plain average of the corner's three faces";
    // Here the faces are weighted by their angle at the vertex. All three angles of a cube corner
    // are 90 degrees, so the result equals the plain average.
    ASSERT_TRUE(fn.getVertexNormal(0, true, normal));
    EXPECT_TRUE(pointsNear(MPoint(normal), outward, 1e-12));
    MFloatVectorArray normals;
    fn.getNormals(normals);
    EXPECT_EQ(normals.length(), 24u) << "hard edges: one normal per face-vertex";

    // A shared vertex normal where every edge at the vertex is smooth (as a file gives them).
    MObject holder = plug("pCubeShape1.outMesh").asMObject();
    // The edges are changed on a clone so that the mesh held by the shape's output stays as it
    // was. clone() returns the base data type, hence the cast.
    auto soft
        = std::static_pointer_cast<geometry::MeshData>(geometry::MeshData::from(holder)->clone());
    std::vector<geometry::MeshEdge> smooth;
    for (MItMeshEdge it(holder); !it.isDone(); it.next())
        smooth.push_back({it.index(0), it.index(1), true});
    soft->setEdges(smooth);
    MObject softObject(soft);
    MFnMesh softFn(softObject);
    // One normal for each of the 8 vertices, against 6 faces * 4 corners = 24 with hard edges.
    softFn.getNormals(normals);
    EXPECT_EQ(normals.length(), 8u);
    MItMeshPolygon face(softObject);
    MVector corner;
    face.getNormal(0, corner);
    // A component of about 0.577 can only come from the shared normal: on this cube a face normal
    // has 0 or 1 there.
    EXPECT_NEAR(std::abs(corner.x), third, 1e-6) << "the vertex normal, not the face's";

    // World space turns normals with the transform.
    ok("rotate 0 0 90 pCube1");
    MFnMesh turned(pathTo("pCubeShape1"));
    MVector up;
    MItMeshPolygon top(pathTo("pCubeShape1"));
    int previous;
    // Looks for the top face by its object-space normal, which the rotation leaves alone, so no
    // face number is assumed.
    for (; !top.isDone(); top.next()) {
        top.getNormal(up);
        if (up.y > 0.9)
            break;
    }
    ASSERT_FALSE(top.isDone());
    top.getNormal(up, MSpace::kWorld);
    // A quarter turn about Z takes (x, y) to (-y, x), so up (0, 1, 0) becomes (-1, 0, 0).
    EXPECT_TRUE(pointsNear(MPoint(up), MPoint(-1, 0, 0), 1e-9));
    EXPECT_TRUE(top.setIndex(0, previous));
}

TEST_F(MeshQueryTest, ClosestPointsLieOnTheNearestFace)
{
    // The sides are 2 long, so the faces lie at plus and minus 1 in object space; the move matters
    // only for the world-space case.
    ok("polyCube -ch 0 -w 2 -h 2 -d 2; move 10 0 0 pCube1");
    MFnMesh fn(pathTo("pCubeShape1"));
    struct Case {
        MPoint query;
        MSpace::Space space;
        MPoint expected;
        MVector normal;
    };
    // The third query lies inside the cube: x = 1 is 0.5 away, y = 1 is 0.9 and z = 1 is 0.8, so
    // the x face wins. The fourth is nearest to a corner where three faces tie, so its normal is
    // left zero. The last one is (0, -7, 0.5) in object space, which meets the bottom face at y =
    // -1.
    const Case cases[] = {
        {MPoint(0, 5, 0), MSpace::kObject, MPoint(0, 1, 0), MVector(0, 1, 0)},
        {MPoint(0.2, 0.3, -4), MSpace::kObject, MPoint(0.2, 0.3, -1), MVector(0, 0, -1)},
        {MPoint(0.5, 0.1, 0.2), MSpace::kObject, MPoint(1, 0.1, 0.2), MVector(1, 0, 0)},
        {MPoint(3, 3, 3), MSpace::kObject, MPoint(1, 1, 1), MVector()},
        {MPoint(10, -7, 0.5), MSpace::kWorld, MPoint(10, -1, 0.5), MVector(0, -1, 0)},
    };
    for (const Case& c : cases) {
        MPoint found;
        MVector normal;
        int face = -1;
        ASSERT_TRUE(fn.getClosestPointAndNormal(c.query, found, normal, c.space, &face));
        EXPECT_TRUE(pointsNear(found, c.expected, 1e-12));
        // A zero normal marks the tie at the corner, where any of three faces would be a right
        // answer.
        if (c.normal.length() > 0) {
            EXPECT_TRUE(pointsNear(MPoint(normal), MPoint(c.normal), 1e-12));
        }
        MItMeshPolygon it(pathTo("pCubeShape1"));
        int previous;
        ASSERT_TRUE(it.setIndex(face, previous));
        MVector faceNormal;
        it.getNormal(faceNormal, c.space);
        // Holds for the tie as well: whichever face was chosen, the normal returned must be the
        // one of the face reported.
        EXPECT_TRUE(pointsNear(MPoint(normal), MPoint(faceNormal), 1e-12)) << "its face's normal";
    }
    MFnMesh empty;
    MObject data = geometry::MeshData::create();
    empty.setObject(data);
    MPoint nowhere;
    EXPECT_FALSE(empty.getClosestPoint(MPoint(), nowhere)) << "no faces, no closest point";
}

// UVs are given as lists of values first and then assigned to face corners by index, and that
// assignment is read back through MFnMesh and both iterators.
TEST_F(MeshQueryTest, CreateTakesFloatPointsAndUVsAndEveryReaderSeesThem)
{
    MFloatArray u, v;
    for (float value : {0.0F, 0.5F, 1.0F, 0.0F, 0.5F, 1.0F})
        u.append(value);
    for (float value : {0.0F, 0.0F, 0.0F, 1.0F, 1.0F, 1.0F})
        v.append(value);
    MFnMesh fn;
    const MObject transform = makeStrip(fn, &u, &v);
    EXPECT_EQ(MFnDependencyNode(transform).name().str(), "polySurface1");
    EXPECT_EQ(fn.numUVs(), 6);
    MIntArray uvCounts, uvIds;
    for (int c : {4, 0})
        uvCounts.append(c);
    for (int i : {0, 3, 4, 1})
        uvIds.append(i);
    // The counts have an entry per face and must add up to the number of ids: 4 for face 0 and
    // none for face 1.
    ASSERT_TRUE(fn.assignUVs(uvCounts, uvIds));

    MIntArray gotCounts, gotIds;
    fn.getAssignedUVs(gotCounts, gotIds);
    EXPECT_EQ(gotCounts.items(), (std::vector<int>{4, 0}));
    EXPECT_EQ(gotIds.items(), (std::vector<int>{0, 3, 4, 1}));
    float pu = 0, pv = 0;
    // Corner 2 of face 0 uses UV 4, whose values are u = 0.5 and v = 1.
    ASSERT_TRUE(fn.getPolygonUV(0, 2, pu, pv));
    EXPECT_EQ(std::make_pair(pu, pv), std::make_pair(0.5F, 1.0F));
    EXPECT_FALSE(fn.getPolygonUV(1, 0, pu, pv)) << "face 1 has no UVs";

    MItMeshPolygon faces(fn.dagPath());
    EXPECT_TRUE(faces.hasUVs());
    MFloatArray faceU, faceV;
    faces.getUVs(faceU, faceV);
    // The values come in corner order through the ids 0, 3, 4, 1, not in the order of the UV list.
    EXPECT_EQ(faceU.items(), (std::vector<float>{0.0F, 0.0F, 0.5F, 0.5F}));
    faces.next();
    EXPECT_FALSE(faces.hasUVs());

    MItMeshVertex vertices(fn.dagPath());
    int previous;
    // Vertex 4 belongs to both faces, but the second has no UVs, so a single entry is expected.
    vertices.setIndex(4, previous);
    MFloatArray vu, vv;
    MIntArray onFaces;
    vertices.getUVs(vu, vv, onFaces);
    EXPECT_EQ(onFaces.items(), (std::vector<int>{0})) << "only face 0 gives vertex 4 a UV";
    EXPECT_EQ(vu[0], 0.5F);

    // The MFloatPointArray readers, the raw buffer and the triangles.
    MFloatPointArray points;
    fn.getPoints(points);
    ASSERT_EQ(points.length(), 6u);
    EXPECT_EQ(points[5].x, 2.0F);
    MStatus status;
    const float* raw = fn.getRawPoints(&status);
    ASSERT_TRUE(status);
    // The buffer is x, y, z triples in vertex order, so the first six floats are vertices 0 and 1.
    EXPECT_EQ(std::vector<float>(raw, raw + 6), (std::vector<float>{0, 0, 0, 1, 0, 0}));
    MIntArray triangleCounts, triangleVertices;
    fn.getTriangles(triangleCounts, triangleVertices);
    EXPECT_EQ(triangleCounts.items(), (std::vector<int>{2, 2}));
    // The quads are split from their first corner: 0-3-4-1 gives 0-3-4 and 0-4-1. The indices are
    // mesh vertices, not corner numbers.
    EXPECT_EQ(triangleVertices.items(), (std::vector<int>{0, 3, 4, 0, 4, 1, 1, 4, 5, 1, 5, 2}));

    // The strip's middle edge is the only inner one.
    int boundary = 0;
    for (MItMeshEdge it(fn.dagPath()); !it.isDone(); it.next())
        boundary += it.onBoundary() ? 1 : 0;
    // Two quads have 8 sides, and the shared one is counted once, which leaves 7 edges with 6 on
    // the boundary.
    EXPECT_EQ(fn.numEdges(), 7);
    EXPECT_EQ(boundary, 6);
}

// Colour queries on a mesh without colours must fail and also reset what they were handed, so that
// a caller ignoring the status does not read old values.
TEST_F(MeshQueryTest, IteratorsAnswerColoursAsOnAMeshWithoutColourSets)
{
    ok("polyCube -ch 0");
    const MDagPath shape = pathTo("pCubeShape1");
    MItMeshVertex vertex(shape);
    MItMeshPolygon face(shape);
    EXPECT_FALSE(vertex.hasColor());
    EXPECT_FALSE(face.hasColor());
    // The outputs start with values that differ from the expected ones; otherwise a call that left
    // them untouched would pass.
    MColor color(0.5F, 0.5F, 0.5F);
    MColorArray colors(3);
    MIntArray indices(2, 7);
    int index = 5;
    const MStatus answers[]
        = {vertex.getColor(color), vertex.getColor(color, 0), vertex.getColors(colors),
            vertex.getColorIndices(indices), face.getColor(color), face.getColor(color, 0),
            face.getColors(colors), face.getColorIndices(indices), face.getColorIndex(0, index)};
    for (const MStatus& answer : answers)
        EXPECT_EQ(answer, MStatus::kFailure);
    EXPECT_EQ(colors.length(), 0u);
    EXPECT_EQ(indices.length(), 0u);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(color, MColor());

    // Past the end the iterator's own failure is the status.
    while (!vertex.isDone())
        vertex.next();
    MStatus status;
    // A plain false could also mean that the vertex has no colour, so the status is what tells the
    // two apart.
    EXPECT_FALSE(vertex.hasColor(&status));
    EXPECT_FALSE(status);
}

// The plane is a 3 x 3 grid of vertices with vertex 4 in the centre, moved up by 5 so that object
// and world positions differ.
TEST_F(MeshQueryTest, IteratorsFollowAComponentAndWriteThroughToTheShape)
{
    ok("polyPlane -sx 2 -sy 2 -ch 0; move 0 5 0 pPlane1");
    const MDagPath shape = pathTo("pPlaneShape1");
    MFnSingleIndexedComponent chosen;
    MObject faces = chosen.create(MFn::kMeshPolygonComponent);
    // Added in falling order on purpose: an iterator that sorted the faces would visit 1 before 3.
    chosen.addElement(3);
    chosen.addElement(1);
    std::vector<int> visited;
    for (MItMeshPolygon it(shape, faces); !it.isDone(); it.next())
        visited.push_back(it.index());
    EXPECT_EQ(visited, (std::vector<int>{3, 1})) << "the component's order";

    MStatus status;
    MItMeshVertex wrongKind(shape, faces, &status);
    EXPECT_EQ(status, MStatus::kInvalidParameter) << "a face component for a vertex iterator";

    MFnSingleIndexedComponent one;
    MObject vertex = one.create(MFn::kMeshVertComponent);
    one.addElement(4);
    MItMeshVertex it(shape, vertex);
    EXPECT_EQ(it.count(), 1);
    EXPECT_TRUE(pointsNear(it.position(MSpace::kWorld), MPoint(0, 5, 0)));
    // World y = 7 less the translation of 5 is stored as y = 2, and the object-space read on the
    // same iterator must already show it.
    ASSERT_TRUE(it.setPosition(MPoint(0, 7, 0), MSpace::kWorld));
    EXPECT_TRUE(pointsNear(it.position(), MPoint(0, 2, 0))) << "read back at once";
    EXPECT_TRUE(pointsNear(pointPosition("pPlane1.vtx[4]"), MPoint(0, 7, 0)));
    it.translateBy(MVector(1, 0, 0));
    // The transform only translates, so a step of 1 along X is the same in object and world space.
    EXPECT_TRUE(pointsNear(pointPosition("pPlane1.vtx[4]"), MPoint(1, 7, 0)));
    it.next();
    EXPECT_TRUE(it.isDone());
    // Past the end the index is -1, and the status reports the failure as well.
    EXPECT_EQ(it.index(&status), -1);
    EXPECT_EQ(status, MStatus::kFailure) << "past the end";

    // Inner and boundary vertices of the 3 x 3 grid.
    std::vector<int> boundary;
    for (MItMeshVertex all(shape); !all.isDone(); all.next())
        if (!all.onBoundary())
            boundary.push_back(all.index());
    EXPECT_EQ(boundary, (std::vector<int>{4}));
}

// A mesh may carry its own edge list, which sets the edge numbers and smoothness as long as it
// covers the sides of the faces.
TEST_F(MeshQueryTest, EdgesKeepTheOrderAFileGaveThem)
{
    MFnMesh fn;
    makeStrip(fn);
    MObject holder = MPlug(fn.object(), geometry::MeshNode::outMesh).asMObject();
    // Works on a clone, so the edge lists set below do not reach the strip's own output.
    auto mesh
        = std::static_pointer_cast<geometry::MeshData>(geometry::MeshData::from(holder)->clone());
    // The file's order reversed, with one smooth edge.
    std::vector<geometry::MeshEdge> listed;
    {
        MObject derived(mesh);
        // Inserting at the front reverses the order: of the 7 edges, index 0 ends up at 6 and
        // index 3, the smooth one, stays at 3.
        for (MItMeshEdge it(derived); !it.isDone(); it.next())
            listed.insert(listed.begin(), {it.index(0), it.index(1), it.index() == 3});
    }
    mesh->setEdges(listed);
    MObject data(mesh);
    std::vector<std::pair<int, int>> ends;
    for (MItMeshEdge it(data); !it.isDone(); it.next())
        ends.emplace_back(it.index(0), it.index(1));
    ASSERT_EQ(ends.size(), listed.size());
    for (size_t e = 0; e < ends.size(); ++e)
        EXPECT_EQ(ends[e], std::make_pair(listed[e].from, listed[e].to));
    MFnMesh dataFn(data);
    // Seven entries less 4 is 3, the middle of the list, where the smooth edge stays after the
    // reversal.
    EXPECT_TRUE(dataFn.isEdgeSmooth(static_cast<int>(listed.size()) - 4));

    // A list that misses a face side is not used: edges are numbered from the faces again.
    listed.pop_back();
    // The entry dropped was the first derived edge, which the reversal had put last. data refers
    // to the same mesh, so the function sets made from it below see the new list.
    mesh->setEdges(listed);
    EXPECT_EQ(MFnMesh(data).numEdges(), 7);
    int2 first;
    MFnMesh(data).getEdgeVertices(0, first);
    // Numbering starts with the first side of face 0, which runs from vertex 0 to vertex 3.
    EXPECT_EQ(std::make_pair(first[0], first[1]), std::make_pair(0, 3));
}

// Builds a component of any single-index type with the indices in the order given, which keeps the
// tables below short.
MObject components(MFn::Type type, std::initializer_list<int> indices)
{
    MFnSingleIndexedComponent fn;
    MObject made = fn.create(type);
    for (int index : indices)
        fn.addElement(index);
    return made;
}

// length() counts runs of consecutive indices, not components added or elements held.
TEST_F(MeshQueryTest, ComponentListsKeepTheirComponentsAsRuns)
{
    MFnComponentListData list;
    const MObject data = list.create();
    MObject vertices = components(MFn::kMeshVertComponent, {0, 1, 2, 5});
    MObject face = components(MFn::kMeshPolygonComponent, {3});
    ASSERT_TRUE(list.add(vertices));
    ASSERT_TRUE(list.add(face));
    EXPECT_EQ(list.length(), 3u) << "vtx[0:2], vtx[5], f[3]";
    struct Case {
        MObject component;
        bool held;
    };
    // The first case spans two runs, 0 to 2 and 5, and still counts as held. The last one has the
    // index of the held face but another type, so it must not match.
    const Case cases[] = {
        {components(MFn::kMeshVertComponent, {1, 5}), true},
        {components(MFn::kMeshVertComponent, {3}), false},
        {components(MFn::kMeshPolygonComponent, {3}), true},
        {components(MFn::kMeshEdgeComponent, {3}), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.has(c.component), c.held);
    // Entry 1 is the second run, which holds vertex 5 alone.
    MFnSingleIndexedComponent second(list[1]);
    EXPECT_EQ(second.elementCount(), 1);
    EXPECT_EQ(second.element(0), 5);
    EXPECT_TRUE(list[2].hasFn(MFn::kMeshPolygonComponent));

    ASSERT_TRUE(list.remove(components(MFn::kMeshVertComponent, {1})));
    // Taking 1 out of the run 0 to 2 splits it in two, so the length grows from 3 to 4 although an
    // element has gone.
    EXPECT_EQ(list.length(), 4u) << "vtx[0], vtx[2], vtx[5], f[3]";
    EXPECT_FALSE(list.has(components(MFn::kMeshVertComponent, {1})));
    // An unsigned argument removes by position; entry 3 is now the face, after the three vertex
    // runs.
    ASSERT_TRUE(list.remove(3u));
    EXPECT_FALSE(list.has(face));
    ASSERT_TRUE(list.clear());
    // A second function set on the same data object sees the cleared list, so the edits went into
    // the data and not into a private copy.
    EXPECT_EQ(MFnComponentListData(data).length(), 0u);
}

// The list of accepted types decides which connections the attribute takes, and it can be changed
// after creation.
TEST_F(MeshQueryTest, GenericAttributesTakeTheTypesTheyAccept)
{
    ok("polyCube -n box; createNode network -n holder; createNode plusMinusAverage -n sum");
    MFnGenericAttribute fn;
    MObject geometry = fn.create("geometry", "geo");
    ASSERT_TRUE(fn.addDataAccept(MFnData::kMesh));
    ASSERT_TRUE(fn.addAccept(MFnData::kNurbsCurve)) << "the obsolete name";
    EXPECT_TRUE(fn.accepts(MFnData::kMesh));
    EXPECT_FALSE(fn.accepts(MFnData::kString));
    MFnDependencyNode holder(node("holder"));
    ASSERT_TRUE(holder.addAttribute(geometry));

    ok("connectAttr boxShape.outMesh holder.geometry");
    // The data object is held in a variable because the mesh pointers below are taken from it.
    MObject held = plug("holder.geometry").asMObject();
    ASSERT_NE(geometry::MeshData::from(held), nullptr) << "the mesh arrives";
    EXPECT_EQ(geometry::MeshData::from(held)->numVertices(), 8);
    const std::string refused = fails("connectAttr -f box.tx holder.geometry");
    EXPECT_NE(refused.find("does not accept"), std::string::npos) << refused;
    // Generic attributes hold data here: numbers are refused even where doubles are accepted.
    MFnGenericAttribute numbers;
    MObject amount = numbers.create("amount", "amt");
    numbers.addNumericDataAccept(MFnNumericData::kDouble);
    ASSERT_TRUE(holder.addAttribute(amount));
    EXPECT_NE(fails("connectAttr box.tx holder.amount").find("does not accept"), std::string::npos);
    ASSERT_TRUE(fn.removeDataAccept(MFnData::kNurbsCurve));
    // The type was removed on the line before, so a second removal finds nothing to take out and
    // says so.
    EXPECT_EQ(fn.removeDataAccept(MFnData::kNurbsCurve), MStatus::kInvalidParameter);
}

} // namespace
} // namespace vnhost::testing

namespace vnhost::testing {
namespace {

using MeshEditTest = GeometryTest;

// A unit square in the XZ plane from x0 to x0 + 1. Corners 1 and 2 are its far side, which
// coincides with the near side of quadAt(x0 + 1).
MPointArray quadAt(double x0)
{
    MPointArray corners;
    corners.append(MPoint(x0, 0, 0));
    corners.append(MPoint(x0 + 1, 0, 0));
    corners.append(MPoint(x0 + 1, 0, 1));
    corners.append(MPoint(x0, 0, 1));
    return corners;
}

// Adds quads one after another to the same mesh, so the expected totals build on the case before.
TEST_F(MeshEditTest, AddPolygonMergesCornersAndKeepsEdgeIdsAndSmoothing)
{
    // A function set without a mesh makes one holding the face.
    MFnMesh fn;
    MStatus status;
    int face = -1;
    const MObject made
        = fn.addPolygon(quadAt(0), face, true, kMFnMeshPointTolerance, MObject::kNullObj, &status);
    ASSERT_TRUE(status);
    EXPECT_EQ(face, 0);
    EXPECT_EQ(MFnDependencyNode(made).name(), "polySurface1");
    ASSERT_EQ(fn.numPolygons(), 1);
    // Edge 1 joins vertices 1 and 2, the side at x = 1. It is made smooth here so that the loop
    // can tell whether its number and flag survive later additions.
    ASSERT_TRUE(fn.setEdgeSmoothing(1, true));

    struct Case {
        bool merge;
        double x0;
        int vertices, faces, edges;
    };
    // From 4 vertices, 1 face and 4 edges, the first case reuses one side and adds 2 vertices and
    // 3 edges. The other two share nothing and add 4 of each, giving 10 and 11, then 14 and 15.
    const Case cases[] = {
        {true, 1, 6, 2, 7}, // shares the side x = 1
        {false, 2, 10, 3, 11}, // four new corners even where x = 2 has vertices
        {true, 0.5, 14, 4, 15}, // across the others: no corner lies on a vertex
    };
    for (const Case& c : cases) {
        int added = -1;
        fn.addPolygon(quadAt(c.x0), added, c.merge, 1e-6, MObject::kNullObj, &status);
        ASSERT_TRUE(status) << c.x0;
        EXPECT_EQ(added, c.faces - 1);
        EXPECT_EQ(fn.numVertices(), c.vertices) << c.x0;
        EXPECT_EQ(fn.numPolygons(), c.faces) << c.x0;
        EXPECT_EQ(fn.numEdges(), c.edges) << c.x0;
        EXPECT_TRUE(fn.isEdgeSmooth(1)) << "edge 1 keeps its id and smoothing";
        // New edges are numbered after the existing ones, so the last index belongs to the face
        // just added.
        EXPECT_FALSE(fn.isEdgeSmooth(c.edges - 1)) << "new edges are hard";
    }
    int2 first;
    fn.getEdgeVertices(1, first);
    // Compared as sets because the direction in which the edge is stored does not matter here.
    EXPECT_EQ(std::set<int>({first[0], first[1]}), std::set<int>({1, 2}));

    // Fewer than three distinct corners, holes and a shape made by its history are refused.
    MPointArray line;
    line.append(MPoint(0, 0, 0));
    line.append(MPoint(1, 0, 0));
    line.append(MPoint(1, 0, 0));
    // The last two points coincide and merging is on, so two distinct corners remain and the mesh
    // keeps its 4 faces.
    fn.addPolygon(line, true, 1e-6, MObject::kNullObj, &status);
    EXPECT_EQ(status, MStatus::kInvalidParameter);
    EXPECT_EQ(fn.numPolygons(), 4);
    EXPECT_EQ(fn.addHoles(0, quadAt(0), MIntArray()), MStatus::kNotImplemented);
    // One message for the two refusals above: the caller can't expect an error to be reported
    // wherever a status fails.
    ASSERT_EQ(takeErrors().size(), 1u);
    ok("polyCube");
    MFnMesh cube(pathTo("pCubeShape1"));
    // This cube still has its history, unlike those made with -ch 0, so the face is refused and
    // the count stays at 6.
    cube.addPolygon(quadAt(5), true, 1e-6, MObject::kNullObj, &status);
    EXPECT_FALSE(status);
    EXPECT_EQ(cube.numPolygons(), 6);
}

// The function set is attached before the edges are edited, so its later counts also show that it
// reads the shape's current state.
TEST_F(MeshEditTest, EdgeSmoothingFromTheIteratorChangesTheNormals)
{
    ok("polyCube -ch 0");
    MFnMesh fn(pathTo("pCubeShape1"));
    EXPECT_EQ(fn.numNormals(), 24) << "hard edges: a normal per face-vertex";
    MDagPath path = pathTo("pCubeShape1");
    for (MItMeshEdge it(path); !it.isDone(); it.next()) {
        // Edge 0 stays hard and the rest become smooth, which leaves just its two end vertices
        // with split normals.
        ASSERT_TRUE(it.setSmoothing(it.index() != 0));
        EXPECT_EQ(it.isSmooth(), it.index() != 0) << it.index();
        ASSERT_TRUE(it.cleanupSmoothing());
    }
    EXPECT_FALSE(fn.isEdgeSmooth(0));
    EXPECT_TRUE(fn.isEdgeSmooth(5));
    // The two ends of the hard edge keep a normal per face there: 6 + 2 * 3.
    EXPECT_EQ(fn.numNormals(), 12);
    // Called without an argument, setSmoothing() makes the edge smooth, so this pass also softens
    // edge 0.
    for (MItMeshEdge it(path); !it.isDone(); it.next())
        it.setSmoothing();
    EXPECT_EQ(fn.numNormals(), 8) << "all smooth: a normal per vertex";
}

} // namespace
} // namespace vnhost::testing
