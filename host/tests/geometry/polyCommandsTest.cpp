// Tests of the mesh creation commands, polyEvaluate, pointPosition and duplicate.
#include "geometryTestFixture.h"

#include <maya/MVector.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vnhost::testing {
namespace {

using Names = std::vector<std::string>;
using PolyCommandsTest = GeometryTest;

/// Six times the signed volume a closed mesh encloses: positive when every face is wound
/// counter-clockwise seen from outside.
double signedVolume(const geometry::MeshData& mesh)
{
    // Each fan triangle adds a · (b × c), six times the signed volume of the tetrahedron it forms
    // with the origin. The parts outside the mesh cancel only when the surface is closed, so the
    // sum means nothing for a plane. A unit cube gives 6, which is why the caller divides by 6.
    double volume = 0.0;
    // The connects of the faces lie end to end in one flat array. This is the offset of the
    // current face's first corner, moved on by the face's corner count.
    size_t at = 0;
    for (int count : mesh.faceCounts()) {
        const MPoint& a = mesh.points()[static_cast<size_t>(mesh.faceConnects()[at])];
        // The face is cut into a fan around its first corner: a quad gives the corner triples (0,
        // 1, 2) and (0, 2, 3). A face with fewer than three corners adds nothing.
        for (int i = 1; i + 1 < count; ++i) {
            const MPoint& b = mesh.points()[static_cast<size_t>(mesh.faceConnects()[at + i])];
            const MPoint& c = mesh.points()[static_cast<size_t>(mesh.faceConnects()[at + i + 1])];
            volume += MVector(a) * (MVector(b) ^ MVector(c));
        }
        at += static_cast<size_t>(count);
    }
    return volume;
}

/// Whether every edge of a mesh is used by exactly two faces in opposite directions (closed
/// and consistently wound).
bool closedAndConsistent(const geometry::MeshData& mesh)
{
    // The key is a directed edge, so (a, b) and (b, a) are counted apart. That is what lets the
    // check tell a shared edge from two faces wound against each other.
    std::map<std::pair<int, int>, int> edges;
    size_t at = 0;
    for (int count : mesh.faceCounts()) {
        for (int i = 0; i < count; ++i) {
            const int a = mesh.faceConnects()[at + static_cast<size_t>(i)];
            // The modulo joins the last corner back to the first: in a quad, i = 3 gives (3 + 1) %
            // 4 = 0.
            const int b = mesh.faceConnects()[at + static_cast<size_t>((i + 1) % count)];
            ++edges[{a, b}];
        }
        at += static_cast<size_t>(count);
    }
    // A border edge fails because its reverse is missing. Two neighbours with opposite winding
    // fail because they walk their common edge the same way, giving it two uses. A mesh without
    // faces passes, so callers need to check counts as well.
    for (const auto& [edge, uses] : edges)
        if (uses != 1 || edges.count({edge.second, edge.first}) != 1)
            return false;
    return true;
}

TEST_F(PolyCommandsTest, PrimitivesHaveTheirCountsAndAreClosedAndOutwardWound)
{
    struct Case {
        std::string command;
        Names names; // the transform and the creator node
        std::string shape;
        int vertices;
        int faces;
        bool closed;
        // Compared when positive. A closed shape with -1 gets just the check that its volume is
        // above zero, as its flat facets do not enclose the volume of the ideal round solid.
        double volume; // the enclosed volume, 0 for an open mesh
    };
    // The cases share one scene and run in order, so the numbers in the names build up: the cube
    // named box still takes polyCube2 for its creator. A box has 2 * (sx*sy + sy*sz + sx*sz) quads
    // and two more points than quads, here 52 and 54. The default sphere's 382 points are 19 rings
    // of 20 and two poles. The last cylinder has 3 side rings of 6, one inner ring per cap and two
    // centres, 32 points.
    const Case cases[] = {
        {"polyCube", {"pCube1", "polyCube1"}, "pCubeShape1", 8, 6, true, 1.0},
        {"polyCube -w 2 -h 3 -d 4 -sx 2 -sy 3 -sz 4 -n box", {"box", "polyCube2"}, "boxShape",
            2 * (6 + 12 + 8) + 2, 2 * (6 + 12 + 8), true, 24.0},
        {"polyPlane", {"pPlane1", "polyPlane1"}, "pPlaneShape1", 121, 100, false, 0.0},
        {"polyPlane -w 4 -h 2 -sx 2 -sy 1", {"pPlane2", "polyPlane2"}, "pPlaneShape2", 6, 2, false,
            0.0},
        {"polySphere", {"pSphere1", "polySphere1"}, "pSphereShape1", 382, 400, true, -1.0},
        {"polySphere -r 2 -sx 4 -sy 2", {"pSphere2", "polySphere2"}, "pSphereShape2", 6, 8, true,
            -1.0},
        {"polyCylinder", {"pCylinder1", "polyCylinder1"}, "pCylinderShape1", 42, 60, true, -1.0},
        {"polyCylinder -r 1 -h 4 -sx 6 -sy 2 -sz 2", {"pCylinder2", "polyCylinder2"},
            "pCylinderShape2", 6 * 3 + 2 * 6 + 2, 6 * 2 + 2 * (6 + 6), true, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(ok(c.command).asStringArray(), c.names);
        EXPECT_EQ(ok("ls -sl").asStringArray(), Names{c.names[0]});
        // The points are counted through the transform and the faces through the shape, so both
        // ways of naming a mesh are exercised.
        EXPECT_EQ(ok("polyEvaluate -v " + c.names[0]).asInt(), c.vertices);
        EXPECT_EQ(ok("polyEvaluate -f " + c.shape).asInt(), c.faces);
        EXPECT_EQ(plug(c.shape + ".inMesh").source().name().str(), c.names[1] + ".output");
        const geometry::MeshData& mesh = outputOf(c.shape);
        EXPECT_TRUE(mesh.isConsistent());
        // Compared with the expected flag instead of being required, so an open plane has to fail
        // the closedness check.
        EXPECT_EQ(closedAndConsistent(mesh), c.closed);
        if (c.closed) {
            EXPECT_GT(signedVolume(mesh), 0.0) << "faces wound inwards";
            if (c.volume > 0.0) {
                EXPECT_NEAR(signedVolume(mesh) / 6.0, c.volume, 1e-9);
            }
        }
    }
}

TEST_F(PolyCommandsTest, PointsFollowTheDocumentedOrder)
{
    // Three different sizes give half extents of 1, 2 and 3, so a swapped axis shows up in the
    // coordinates.
    ok("polyCube -w 2 -h 4 -d 6");
    // Bottom face first (back row, then front row, each left to right), then the top.
    const MPoint cube[8] = {{-1, -2, -3}, {1, -2, -3}, {-1, -2, 3}, {1, -2, 3}, {-1, 2, -3},
        {1, 2, -3}, {-1, 2, 3}, {1, 2, 3}};
    // The lowest bit of the index picks the side in x, the next one in z and the highest in y.
    // Vertex 5 is binary 101: right, back, top, so (1, 2, -3).
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(pointsNear(pointPosition("pCube1.vtx[" + std::to_string(i) + "]"), cube[i]))
            << "vertex " << i;

    // Two by one subdivisions make rows of three points, starting with the front row at z = 1.
    // Vertex 5 is the last of the second row, at z = -1.
    ok("polyPlane -w 4 -h 2 -sx 2 -sy 1");
    EXPECT_TRUE(pointsNear(pointPosition("pPlane1.vtx[0]"), MPoint(-2, 0, 1)));
    EXPECT_TRUE(pointsNear(pointPosition("pPlane1.vtx[2]"), MPoint(2, 0, 1)));
    EXPECT_TRUE(pointsNear(pointPosition("pPlane1.vtx[5]"), MPoint(2, 0, -1)));

    // Four subdivisions in height leave three rings of four points, 0 to 11, and the poles come
    // after them as 12 and 13.
    ok("polySphere -r 2 -sx 4 -sy 4");
    EXPECT_TRUE(pointsNear(pointPosition("pSphere1.vtx[12]"), MPoint(0, -2, 0))) << "bottom pole";
    EXPECT_TRUE(pointsNear(pointPosition("pSphere1.vtx[13]"), MPoint(0, 2, 0))) << "top pole";
    // The lowest ring lies 45 degrees below the equator, so its radius is 2 cos 45° and its height
    // -2 sin 45°, both about 1.414 in size. Vertex 5 is the second point of the equator, a quarter
    // turn from +x towards -z.
    const double r = 2.0 * std::cos(M_PI / 4.0);
    EXPECT_TRUE(pointsNear(pointPosition("pSphere1.vtx[0]"), MPoint(r, -std::sqrt(2.0), 0)));
    EXPECT_TRUE(pointsNear(pointPosition("pSphere1.vtx[5]"), MPoint(0, 0, -2)));

    // Points 0 to 3 form the bottom ring and 4 to 7 the top one, followed by the bottom and top
    // centres. Vertex 5 is thus a quarter turn round the top ring.
    ok("polyCylinder -r 3 -h 4 -sx 4");
    EXPECT_TRUE(pointsNear(pointPosition("pCylinder1.vtx[0]"), MPoint(3, -2, 0)));
    EXPECT_TRUE(pointsNear(pointPosition("pCylinder1.vtx[5]"), MPoint(0, 2, -3)));
    EXPECT_TRUE(pointsNear(pointPosition("pCylinder1.vtx[8]"), MPoint(0, -2, 0)));
    EXPECT_TRUE(pointsNear(pointPosition("pCylinder1.vtx[9]"), MPoint(0, 2, 0)));
}

TEST_F(PolyCommandsTest, CreationUndoesAndRefusesBadFlags)
{
    ok("polyCube -n keep");
    ok("polySphere");
    ok("undo");
    EXPECT_FALSE(ok("objExists pSphere1").asInt());
    EXPECT_FALSE(ok("objExists pSphereShape1").asInt());
    // Creating the sphere had moved the selection to it, so undo has to restore the selection
    // along with removing the nodes.
    EXPECT_EQ(ok("ls -sl").asStringArray(), Names{"keep"});
    ok("redo");
    EXPECT_EQ(ok("polyEvaluate -v pSphere1").asInt(), 382);

    struct Case {
        std::string command;
        std::string named;
    };
    // The errors are expected to use the long flag name even though the short one was typed. The
    // last case asks for 100001 * 100001 points, about 10^10, which no longer fits a 32-bit int.
    const Case cases[] = {
        {"polyCube -w -1", "width"},
        {"polyCube -sx 0", "subdivisionsX"},
        {"polySphere -sx 2", "subdivisionsX"},
        {"polyCylinder -r -2", "radius"},
        {"polyPlane -sx 100000 -sy 100000", "points"},
    };
    for (const Case& c : cases)
        EXPECT_NE(fails(c.command).find(c.named), std::string::npos) << c.command;
    // The refused commands must leave neither a mesh nor a creator behind, so just the nodes made
    // before the table remain.
    EXPECT_EQ(ok("ls -type mesh").asStringArray(), (Names{"keepShape", "pSphereShape1"}));
    EXPECT_EQ(ok("ls -type polySphere").asStringArray(), (Names{"polySphere1"}));
}

TEST_F(PolyCommandsTest, TheCreatorNodeDrivesTheMeshAndGoesWithIt)
{
    ok("polyCube -w 2");
    EXPECT_EQ(ok("nodeType polyCube1").asString(), "polyCube");
    ok("setAttr polyCube1.subdivisionsWidth 3");
    // Three subdivisions in width give 4 points along x, times 2 in height and 2 in depth: 16. The
    // new count shows that setting the creator's attribute reaches the mesh.
    EXPECT_EQ(ok("polyEvaluate -v pCube1").asInt(), 16);
    EXPECT_TRUE(pointsNear(pointPosition("pCube1.vtx[0]"), MPoint(-1, -0.5, -0.5)));

    // Query and edit reach the creator through its transform or shape.
    EXPECT_EQ(ok("polyCube -q -w pCube1").asFloat(), 2.0);
    EXPECT_EQ(ok("polyCube -q -sx pCubeShape1").asInt(), 3);
    // The edit names the creator node itself. One undo then takes back this height and leaves the
    // earlier subdivision change in place.
    ok("polyCube -e -h 4 polyCube1");
    EXPECT_TRUE(pointsNear(pointPosition("pCube1.vtx[0]"), MPoint(-1, -2, -0.5)));
    ok("undo");
    EXPECT_EQ(number("polyCube1.height"), 1.0);
    EXPECT_NE(fails("polySphere -q -r pCube1").find("no polySphere history"), std::string::npos);

    // Deleting the mesh deletes the history that fed only it; undo brings both back.
    ok("delete pCube1");
    EXPECT_FALSE(ok("objExists polyCube1").asInt());
    ok("undo");
    EXPECT_EQ(plug("pCubeShape1.inMesh").source().name().str(), "polyCube1.output");
    // Sixteen points rather than eight show that the creator came back with its edited
    // subdivisions, not with defaults.
    EXPECT_EQ(ok("polyEvaluate -v pCube1").asInt(), 16);

    // Without history the mesh is baked and the result names the transform alone.
    EXPECT_EQ(ok("polyCube -ch 0").asStringArray(), Names{"pCube2"});
    EXPECT_FALSE(plug("pCubeShape2.inMesh").isConnected());
    EXPECT_EQ(ok("polyEvaluate -v pCube2").asInt(), 8);
}

TEST_F(PolyCommandsTest, AxisTurnsThePrimitiveAndCapsCanBeSingleFaces)
{
    // With -sc 0 each cap is a single four-sided face without a centre point: 2 * 4 = 8 points,
    // and 4 sides plus 2 caps = 6 faces.
    ok("polyCylinder -r 1 -h 4 -sx 4 -sc 0 -ax 1 0 0");
    EXPECT_EQ(ok("polyEvaluate -v pCylinder1").asInt(), 8);
    EXPECT_EQ(ok("polyEvaluate -f pCylinder1").asInt(), 6);
    EXPECT_TRUE(closedAndConsistent(outputOf("pCylinderShape1")));
    // The winding is checked again on the turned shape, since a mirrored axis frame would keep the
    // counts but turn the faces inwards.
    EXPECT_GT(signedVolume(outputOf("pCylinderShape1")), 0.0);
    // The height runs along X now.
    EXPECT_NEAR(std::fabs(pointPosition("pCylinder1.vtx[0]").x), 2.0, 1e-9);
    ok("setAttr polyCylinder1.axis 0 1 0");
    EXPECT_NEAR(pointPosition("pCylinder1.vtx[0]").y, -2.0, 1e-9);
    // One cap subdivision adds a centre point to each end, 8 + 2 = 10.
    ok("setAttr polyCylinder1.subdivisionsCaps 1");
    EXPECT_EQ(ok("polyEvaluate -v pCylinder1").asInt(), 10);
}

TEST_F(PolyCommandsTest, PointPositionIsWorldByDefault)
{
    ok("polyCube; move 5 0 0 pCube1; scale 2 2 2 pCube1");
    // Vertex 7 is (0.5, 0.5, 0.5) in local space. Scale applies before translation, so x is 0.5 *
    // 2 + 5 = 6; the reverse order would give 11.
    EXPECT_TRUE(pointsNear(pointPosition("pCube1.vtx[7]"), MPoint(6, 1, 1)));
    EXPECT_TRUE(pointsNear(pointPosition("-w pCubeShape1.vtx[7]"), MPoint(6, 1, 1)));
    EXPECT_TRUE(pointsNear(pointPosition("-l pCube1.vtx[7]"), MPoint(0.5, 0.5, 0.5)));
    // A cube has vertices 0 to 7, so 8 is the first index out of range.
    EXPECT_NE(fails("pointPosition pCube1.vtx[8]").find("outside"), std::string::npos);
    EXPECT_NE(fails("pointPosition pCube1.vtx[0:1]").find("one vertex"), std::string::npos);
    EXPECT_NE(fails("pointPosition nothing.vtx[0]").find("nothing"), std::string::npos);
}

TEST_F(PolyCommandsTest, DuplicateIsAnIndependentCopyOfTheCurrentShape)
{
    // The tweak is an offset on the point: x becomes -0.5 - 4 + 1 = -3.5 in world space, with y at
    // -0.5 + 2 and z at -0.5 + 3.
    ok("polyCube; move 1 2 3 pCube1; setAttr pCubeShape1.pnts[0].pntx -4");
    EXPECT_EQ(ok("duplicate pCube1").asStringArray(), (Names{"pCube2", "pCubeShape2"}));
    EXPECT_EQ(ok("ls -sl").asStringArray(), Names{"pCube2"});
    EXPECT_TRUE(pointsNear(pointPosition("pCube2.vtx[0]"), MPoint(-3.5, 1.5, 2.5)))
        << "the copy has the tweaked output and the same placement";
    // Had the offset been copied on top of the baked points it would count twice and put x at
    // -7.5.
    EXPECT_EQ(number("pCubeShape2.pnts[0].pntx"), 0.0) << "the tweak is baked into the copy";

    // Independence is tried in both directions: first the source is changed and the copy read,
    // then the copy is tweaked and the source read.
    ok("setAttr pCubeShape1.pnts[0].pntx 0; move -r 0 10 0 pCube1");
    EXPECT_TRUE(pointsNear(pointPosition("pCube2.vtx[0]"), MPoint(-3.5, 1.5, 2.5)));
    ok("setAttr pCubeShape2.pnts[1].pnty 1");
    // The source's own move gives y = -0.5 + 2 + 10 = 11.5. A tweak leaking back from the copy
    // would make it 12.5.
    EXPECT_TRUE(pointsNear(pointPosition("pCube1.vtx[1]"), MPoint(1.5, 11.5, 2.5)));

    EXPECT_EQ(ok("duplicate -n twin pCube1").asStringArray(), (Names{"twin", "twinShape"}));
    ok("undo");
    EXPECT_FALSE(ok("objExists twin").asInt());
    EXPECT_NE(fails("duplicate nothing").find("nothing"), std::string::npos);
}

TEST_F(PolyCommandsTest, DuplicateCopiesHierarchiesAndDependencyNodes)
{
    ok("polyCube -n box; group -n grp box; spaceLocator -n loc; parent loc grp;"
       "setAttr grp.tx 4; setAttr box.ry 30; createNode multiplyDivide -n md;"
       "setAttr md.input1X 3; connectAttr grp.ty md.input2X");
    struct Case {
        const char* command;
        Names result;
    };
    // Order matters, because each case adds nodes. After the first one, box and loc exist under
    // two parents, so later cases and results need paths such as grp|box. Children copied inside a
    // hierarchy keep their names under the new root, while a copy made beside its source gets a
    // new one.
    const Case cases[] = {
        {"duplicate grp",
            {"grp1", "grp1|box", "grp1|box|boxShape", "grp1|loc", "grp1|loc|locShape"}},
        {"duplicate -rr grp", {"grp2"}},
        {"duplicate md", {"md1"}},
        {"duplicate -n twin grp|box", {"twin", "twinShape"}},
        {"duplicate grp|loc", {"loc1", "locShape1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ok(c.command).asStringArray(), c.result) << c.command;
    // Values are copied, connections are not; the copy of a child stays under the parent.
    EXPECT_EQ(number("grp1.tx"), 4.0);
    EXPECT_NEAR(number("grp1|box.ry"), 30.0, 1e-9);
    EXPECT_EQ(number("md1.input1X"), 3.0);
    // The source's input2X is driven by grp.ty; the copy must not be.
    EXPECT_EQ(ok("listConnections md1").asStringArray(), Names{});
    EXPECT_EQ(ok("listRelatives -p twin").asStringArray(), Names{"grp"});
    EXPECT_EQ(ok("ls -sl").asStringArray(), Names{"loc1"});
    // Three undos take back the copies of loc, box and md in that order, so the single redo below
    // restores md1 and nothing later.
    ok("undo; undo; undo");
    EXPECT_FALSE(ok("objExists twin").asInt());
    EXPECT_FALSE(ok("objExists md1").asInt());
    ok("redo");
    EXPECT_EQ(number("md1.input1X"), 3.0) << "redo brings the copy back with its values";
}

} // namespace
} // namespace vnhost::testing
