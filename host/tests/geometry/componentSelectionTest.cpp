// Tests of mesh components (vertices, edges, faces) in selection strings and of moving them.
#include "geometryTestFixture.h"

#include <maya/MDagPath.h>
#include <maya/MFnMesh.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MItSelectionList.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vnhost::testing {
namespace {

using Names = std::vector<std::string>;
using ComponentSelectionTest = GeometryTest;

// Each name goes through MSelectionList::add, comes back as a path plus a component, and is then
// turned into strings again. The path must be the shape's whether the text named the transform or
// the shape, while the printed form uses the transform's name, so "pCubeShape1.vtx[5]" prints as
// "pCube1.vtx[5]".
TEST_F(ComponentSelectionTest, VertexNamesGiveTheShapePathWithAComponentAndPrintBack)
{
    ok("polyCube");
    struct Case {
        std::string text;
        MFn::Type type;
        std::vector<int> elements;
        Names printed;
    };
    // An empty element list marks the [*] cases, which are expected to give a complete component
    // instead of listed indices.
    const Case cases[] = {
        {"pCube1.vtx[0:3]", MFn::kMeshVertComponent, {0, 1, 2, 3}, {"pCube1.vtx[0:3]"}},
        {"pCubeShape1.vtx[5]", MFn::kMeshVertComponent, {5}, {"pCube1.vtx[5]"}},
        {"pCube1.vtx[*]", MFn::kMeshVertComponent, {}, {"pCube1.vtx[*]"}},
        {"pCube1.e[0:3]", MFn::kMeshEdgeComponent, {0, 1, 2, 3}, {"pCube1.e[0:3]"}},
        {"pCube1.e[11]", MFn::kMeshEdgeComponent, {11}, {"pCube1.e[11]"}},
        {"pCubeShape1.f[2]", MFn::kMeshPolygonComponent, {2}, {"pCube1.f[2]"}},
        {"pCube1.f[*]", MFn::kMeshPolygonComponent, {}, {"pCube1.f[*]"}},
    };
    for (const Case& c : cases) {
        MSelectionList list;
        ASSERT_TRUE(list.add(MString(c.text.c_str()))) << c.text;
        MDagPath path;
        MObject component;
        ASSERT_TRUE(list.getDagPath(0, path, component));
        EXPECT_EQ(path.partialPathName().str(), "pCubeShape1") << c.text;
        EXPECT_EQ(component.apiType(), c.type) << c.text;
        MFnSingleIndexedComponent fn(component);
        MIntArray elements;
        // The [*] cases are checked through isComplete, because the component itself carries no
        // element list to compare with.
        if (!c.elements.empty()) {
            fn.getElements(elements);
            EXPECT_EQ(elements.items(), c.elements) << c.text;
        } else {
            EXPECT_TRUE(fn.isComplete()) << c.text;
        }
        MStringArray strings;
        list.getSelectionStrings(strings);
        Names printed;
        for (unsigned int i = 0; i < strings.length(); ++i)
            printed.push_back(strings[i].asChar());
        EXPECT_EQ(printed, c.printed);
    }

    ok("select pCube1.vtx[1] pCube1.vtx[6:7]");
    EXPECT_EQ(ok("ls -sl").asStringArray(), (Names{"pCube1.vtx[1]", "pCube1.vtx[6:7]"}));
    // The error has to name the node that was asked for, both when it does not exist and when,
    // like time1, it exists but has no vertices.
    EXPECT_NE(fails("select nothing.vtx[1]").find("nothing"), std::string::npos);
    EXPECT_NE(fails("select time1.vtx[1]").find("time1"), std::string::npos);
    // Edges and faces as the real host's scripts name them, read back through the iterator.
    ok("select pCube1.e[0:3] pCube1.f[2]");
    EXPECT_EQ(ok("ls -sl").asStringArray(), (Names{"pCube1.e[0:3]", "pCube1.f[2]"}));
    MSelectionList active;
    MGlobal::getActiveSelectionList(active);
    std::vector<MFn::Type> types;
    // The iterator hands out the entries in the order they were selected, edges first, so the list
    // of types below is compared in order.
    for (MItSelectionList it(active); !it.isDone(); it.next()) {
        MDagPath path;
        MObject component;
        ASSERT_TRUE(it.getDagPath(path, component));
        EXPECT_EQ(path.partialPathName().str(), "pCubeShape1");
        types.push_back(component.apiType());
    }
    EXPECT_EQ(types, (std::vector<MFn::Type>{MFn::kMeshEdgeComponent, MFn::kMeshPolygonComponent}));
    // A cube has 12 edges and 6 faces, so e[12] and f[6] are the first indices past the end.
    EXPECT_NE(fails("select pCube1.e[12]").find("edges beyond the 12"), std::string::npos);
    EXPECT_NE(fails("select pCube1.f[6]").find("faces beyond the 6"), std::string::npos);
    EXPECT_NE(fails("select pCube1.vtx[3:1]").find("vtx"), std::string::npos)
        << "a reversed range is not a component, and no plug either";
}

// Vertex 7 lies at (0.5, 0.5, 0.5) in the shape's own space. Scaled by 2 and moved by 10 in x that
// gives (11, 1, 1) in world space; without -ws the query returns the untransformed point.
TEST_F(ComponentSelectionTest, XformQueriesAVertexInWorldOrObjectSpace)
{
    ok("polyCube; move 10 0 0 pCube1; scale 2 2 2 pCube1");
    EXPECT_EQ(ok("xform -q -ws -t pCube1.vtx[7]").asFloatArray(), (std::vector<double>{11, 1, 1}));
    EXPECT_EQ(
        ok("xform -q -t pCubeShape1.vtx[7]").asFloatArray(), (std::vector<double>{0.5, 0.5, 0.5}));
    EXPECT_NE(fails("xform -q -ws -t pCube1.vtx[99]").find("outside"), std::string::npos);
    // A query returns a single position, so a range of two vertices is refused rather than
    // answered for its first one.
    EXPECT_NE(fails("xform -q -ws -t pCube1.vtx[0:1]").find("one vertex"), std::string::npos);
}

// A move of vertices leaves the transform alone and writes offsets into the shape's pnts tweaks,
// in object space. The steps below build on each other, so the undo and redo counts depend on
// every command issued before them.
TEST_F(ComponentSelectionTest, MovingVerticesWritesTweaksThatUndo)
{
    ok("polyCube; move 10 0 0 pCube1");
    ok("move -r 0 1 0 pCube1.vtx[0:3]");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(number("pCubeShape1.pnts[" + std::to_string(i) + "].pnty"), 1.0) << i;
    EXPECT_TRUE(pointsNear(pointPosition("pCube1.vtx[0]"), MPoint(9.5, 0.5, -0.5)));
    EXPECT_TRUE(pointsNear(pointPosition("pCube1.vtx[4]"), MPoint(9.5, 0.5, -0.5)))
        << "the top face is where the bottom went";

    // Two commands in one string are two undo steps, which is why the undo below takes back the
    // move alone and leaves the selection.
    ok("select pCube1.vtx[7]; move 0 0 0");
    EXPECT_TRUE(pointsNear(pointPosition("pCube1.vtx[7]"), MPoint(0, 0, 0)))
        << "absolute moves place the selected vertex in world space";
    // The vertex stood at x = 10.5 in world space. To reach 0 the tweak has to be -10.5: 0.5 -
    // 10.5 + 10 = 0.
    EXPECT_EQ(number("pCubeShape1.pnts[7].pntx"), -10.5);

    ok("undo");
    EXPECT_TRUE(pointsNear(pointPosition("pCube1.vtx[7]"), MPoint(10.5, 0.5, 0.5)));
    ok("undo; undo"); // the select, then the first move
    EXPECT_EQ(number("pCubeShape1.pnts[0].pnty"), 0.0);
    EXPECT_TRUE(pointsNear(pointPosition("pCube1.vtx[0]"), MPoint(9.5, -0.5, -0.5)));
    // This brings back the first move alone: vertex 3 rises from y = -0.5 to 0.5, and the select
    // and the absolute move stay undone.
    ok("redo");
    EXPECT_TRUE(pointsNear(pointPosition("pCube1.vtx[3]"), MPoint(10.5, 0.5, 0.5)));

    EXPECT_NE(fails("move 1 0 0 pCube1.vtx[0] pCube1").find("not both"), std::string::npos);
    EXPECT_TRUE(pointsNear(pointPosition("pCube1.vtx[0]"), MPoint(9.5, 0.5, -0.5)))
        << "a refused move leaves nothing behind";
}

// The transform's scale separates the two modes. By default a distance is measured in world units,
// so 2 becomes a tweak of 2 / 2 = 1; with -os the 2 goes into the tweak unchanged.
TEST_F(ComponentSelectionTest, ObjectSpaceMovesFollowTheShapeAxes)
{
    ok("polyCube; scale 2 2 2 pCube1");
    ok("move -r 0 2 0 pCube1.vtx[0]");
    EXPECT_EQ(number("pCubeShape1.pnts[0].pnty"), 1.0) << "world distance in object units";
    ok("move -r -os 0 2 0 pCube1.vtx[1]");
    EXPECT_EQ(number("pCubeShape1.pnts[1].pnty"), 2.0);
}

} // namespace
} // namespace vnhost::testing

namespace vnhost::testing {
namespace {

/// The vertices an edge or face list of pCube1 touches, from the mesh's own lists.
std::vector<int> touched(const std::string& kind, const std::vector<int>& items)
{
    MSelectionList list;
    list.add("pCubeShape1");
    MDagPath path;
    list.getDagPath(0, path);
    MFnMesh mesh(path);
    std::vector<int> vertices;
    for (int item : items) {
        MIntArray corners;
        if (kind == "e") {
            int2 ends;
            mesh.getEdgeVertices(item, ends);
            corners.append(ends[0]);
            corners.append(ends[1]);
        } else {
            mesh.getPolygonVertices(item, corners);
        }
        for (unsigned int i = 0; i < corners.length(); ++i)
            vertices.push_back(corners[i]);
    }
    // Neighbouring edges and faces share vertices. std::unique drops adjacent duplicates only, so
    // the list must be sorted first; callers also rely on the sorted order when they compare.
    std::sort(vertices.begin(), vertices.end());
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
    return vertices;
}

// The expected vertices come from the mesh's own topology through touched(), so the cases need no
// hand-written vertex numbers. Both moving and adding to a set must arrive at the same vertices.
TEST_F(ComponentSelectionTest, EdgesAndFacesActOnTheirVertices)
{
    struct Case {
        std::string kind;
        std::vector<int> items;
        std::string text;
    };
    const Case cases[] = {
        {"e", {0}, "pCube1.e[0]"},
        {"e", {2, 3, 7}, "pCube1.e[2:3] pCube1.e[7]"},
        {"f", {1}, "pCube1.f[1]"},
        {"f", {0, 5}, "pCubeShape1.f[0] pCube1.f[5]"},
    };
    for (const Case& c : cases) {
        // A new scene for each case makes the cube pCube1 again, with no tweaks or sets left from
        // the case before.
        ok("file -f -new; polyCube");
        const std::vector<int> expected = touched(c.kind, c.items);
        // move: named, then selected; each vertex moves once per move.
        std::vector<double> before;
        // Only y is recorded, since the moves below go along y alone.
        for (int v = 0; v < 8; ++v)
            before.push_back(pointPosition("pCube1.vtx[" + std::to_string(v) + "]").y);
        // Three undoable commands: a move by name, a select, and a move of the selection. A
        // touched vertex ends 2 higher in total; one shared by two listed edges would end higher
        // still if it were moved once per edge.
        ok("move -r 0 1 0 " + c.text + "; select " + c.text + "; move -r 0 1 0");
        for (int v = 0; v < 8; ++v) {
            const bool moved = std::count(expected.begin(), expected.end(), v) > 0;
            const double y = pointPosition("pCube1.vtx[" + std::to_string(v) + "]").y;
            EXPECT_NEAR(y, before[v] + (moved ? 2.0 : 0.0), 1e-9) << c.text << " vertex " << v;
        }
        ok("undo; undo; undo"); // the moves and the select
        for (int v = 0; v < 8; ++v)
            EXPECT_NEAR(pointPosition("pCube1.vtx[" + std::to_string(v) + "]").y, before[v], 1e-9);
        // A set of vertices holds their vertices.
        ok("sets -v -em -n verts; sets -add verts " + c.text);
        std::vector<int> held;
        MSelectionList fromStrings;
        // The set answers with strings, so they are parsed into a selection list again to get at
        // the vertex indices.
        for (const std::string& member : ok("sets -q verts").asStringArray())
            fromStrings.add(MString(member.c_str()));
        for (MItSelectionList it(fromStrings); !it.isDone(); it.next()) {
            MDagPath path;
            MObject component;
            it.getDagPath(path, component);
            // The set was given edges or faces, yet its members must read back as vertices.
            ASSERT_TRUE(component.hasFn(MFn::kMeshVertComponent)) << c.text;
            MIntArray indices;
            MFnSingleIndexedComponent(component).getElements(indices);
            for (unsigned int i = 0; i < indices.length(); ++i)
                held.push_back(indices[i]);
        }
        // Sorted but not made unique: a vertex held twice makes the comparison below fail.
        std::sort(held.begin(), held.end());
        EXPECT_EQ(held, expected) << c.text;
    }
    ok("file -f -new; polyCube");
    EXPECT_NE(fails("move -r 0 1 0 pCube1.e[12]").find("beyond"), std::string::npos);
}

} // namespace
} // namespace vnhost::testing
