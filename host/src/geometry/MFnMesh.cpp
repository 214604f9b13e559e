// MFnMesh over mesh shapes and mesh data.
#include "base/output.h"
#include "dag/dagAlgo.h"
#include "dag/dagNode.h"
#include "dg/evaluation.h"
#include "dg/plugAddress.h"
#include "dg/scene.h"
#include "geometry/meshData.h"
#include "geometry/meshNode.h"
#include "geometry/meshTopology.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using vnhost::geometry::MeshData;
using vnhost::geometry::MeshNode;
using vnhost::geometry::MeshTopology;

namespace {

void setStatus(MStatus* status, MStatus code)
{
    if (status)
        *status = code;
}

/// The mesh the set reads: the data object itself, or the shape's evaluated outMesh (kept
/// alive by `holder`).
const MeshData* readable(const MObject& object, MObject& holder)
{
    // Mesh data is tried first. In that case `holder` stays empty and the caller's own object
    // keeps the mesh alive; for a shape, the pointer is good only while `holder` is in scope.
    if (MeshData* data = MeshData::from(object))
        return data;
    return MeshNode::outputOf(object, holder);
}

MPoint tweakOf(const MObject& shape, unsigned int index)
{
    // The result is an offset and not a position, hence the w of 0; its users read only x, y and
    // z.
    MPlug element = MPlug(shape, MeshNode::pnts).elementByLogicalIndex(index);
    return MPoint(element.child(MeshNode::pntx).asDouble(),
        element.child(MeshNode::pnty).asDouble(), element.child(MeshNode::pntz).asDouble(), 0.0);
}

/// Makes the shape's output show `targets` at the vertices `indices` (see the class comment).
MStatus writeShapePoints(
    const MObject& shape, const std::vector<int>& indices, const std::vector<MPoint>& targets)
{
    // The output of a shape is its source mesh plus the offsets in pnts. Without a connection the
    // source belongs to the shape and is rewritten; with one, the source comes from history, so
    // the change has to go into the offsets. The callers check the indices against the vertex
    // count, as nothing here does.
    const bool driven = MPlug(shape, MeshNode::inMesh).isConnected();
    MPlug sourcePlug(shape, driven ? MeshNode::inMesh : MeshNode::cachedInMesh);
    const MObject sourceObject = sourcePlug.asMObject();
    const MeshData* source = MeshData::from(sourceObject);
    if (!source)
        return MStatus::kFailure;
    if (!driven) {
        // The edit is made on a clone and handed back through the plug, so the mesh that the plug
        // held is not changed behind its back and the shape learns of the new value.
        auto own = std::static_pointer_cast<MeshData>(source->clone());
        std::vector<MPoint>& points = own->editPoints();
        for (size_t i = 0; i < indices.size(); ++i) {
            const unsigned int index = static_cast<unsigned int>(indices[i]);
            const MPoint tweak = tweakOf(shape, index);
            // The existing offset is added again on output, so it is taken off here: for a target
            // x of 5 and an offset of 2, 3 is stored.
            points[index]
                = MPoint(targets[i].x - tweak.x, targets[i].y - tweak.y, targets[i].z - tweak.z);
        }
        return sourcePlug.setMObject(MObject(own));
    }
    for (size_t i = 0; i < indices.size(); ++i) {
        const unsigned int index = static_cast<unsigned int>(indices[i]);
        const MPoint& base = source->points()[index];
        MPlug element = MPlug(shape, MeshNode::pnts).elementByLogicalIndex(index);
        // The offset is replaced, not added to: with a source x of 3 and a target of 5, pntx
        // becomes 2 whatever it was before.
        element.child(MeshNode::pntx).setDouble(targets[i].x - base.x);
        element.child(MeshNode::pnty).setDouble(targets[i].y - base.y);
        element.child(MeshNode::pntz).setDouble(targets[i].z - base.z);
    }
    return MStatus::kSuccess;
}

} // namespace

MFnMesh::MFnMesh() = default;

MFnMesh::MFnMesh(MObject& object, MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, setObject(object));
}

MFnMesh::MFnMesh(const MObject& object, MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, setObject(object));
}

MFnMesh::MFnMesh(const MDagPath& object, MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, setObject(object));
}

MFnMesh::~MFnMesh() = default;

MFn::Type MFnMesh::type() const
{
    return MFn::kMesh;
}

MStatus MFnMesh::setObject(MObject& object)
{
    return setObject(static_cast<const MObject&>(object));
}

MStatus MFnMesh::setObject(const MObject& object)
{
    // Mesh data answers hasFn(kMesh) too; it simply has no DAG path.
    return MFnDagNode::setObject(object);
}

// Keeps the path, which getPoints() and the other world-space calls use to pick the matrix of this
// very instance.
MStatus MFnMesh::setObject(const MDagPath& path)
{
    return MFnDagNode::setObject(path);
}

namespace {

/// Builds the mesh of a create call, with an optional "map1" of UV points (assigned to no
/// face-vertex yet).
MStatus buildMesh(MeshData& mesh, int numVertices, int numPolygons, std::vector<MPoint> points,
    const MIntArray& polygonCounts, const MIntArray& polygonConnects, const MFloatArray* u,
    const MFloatArray* v)
{
    // The signs are tested before the cast to size_t, which would turn a negative count into a
    // huge one. `v` is read only when `u` is given, so the two must be passed together.
    if (numVertices < 0 || numPolygons < 0 || points.size() != static_cast<size_t>(numVertices)
        || polygonCounts.length() != static_cast<unsigned int>(numPolygons)
        || (u && u->length() != v->length()))
        return MStatus::kInvalidParameter;
    for (MPoint& point : points)
        point.w = 1.0;
    MStatus status
        = mesh.setMesh(std::move(points), polygonCounts.items(), polygonConnects.items());
    if (status && u && u->length() > 0) {
        vnhost::geometry::MeshUVSet map;
        map.name = "map1";
        map.u = u->items();
        map.v = v->items();
        // One entry for each face corner, -1 meaning no UV: a cube of six quads gets 24 entries.
        // assignUVs() fills them in later.
        map.faceVertexUVs.assign(mesh.faceConnects().size(), -1);
        status = mesh.setUVSets({std::move(map)});
    }
    return status;
}

std::vector<MPoint> toPoints(const MFloatPointArray& array)
{
    std::vector<MPoint> points;
    points.reserve(array.length());
    for (unsigned int i = 0; i < array.length(); ++i)
        points.emplace_back(array[i]);
    return points;
}

/// Puts a built mesh where create() was asked to (see MFnMesh::create) and points the set at it.
MObject place(MFnMesh& fn, const MeshData& mesh, MObject parentOrOwner, MStatus* ReturnStatus)
{
    MStatus status;
    // A mesh data object is overwritten in place, with no node made, and the same object is
    // returned.
    if (MeshData* owner = MeshData::from(parentOrOwner)) {
        *owner = mesh;
        fn.setObject(parentOrOwner);
        setStatus(ReturnStatus, MStatus::kSuccess);
        return parentOrOwner;
    }
    if (!parentOrOwner.isNull() && !parentOrOwner.hasFn(MFn::kTransform)) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MObject();
    }
    // Without a parent the new transform and shape are named as the host names a mesh made
    // from nothing: polySurface1 and polySurfaceShape1.
    MObject made;
    if (parentOrOwner.isNull()) {
        // Each step runs only if the one before succeeded, with `status` carrying the first
        // failure to the check below.
        made = vnhost::dag::createDagNode("transform", "", MObject(), &status);
        if (status)
            status = vnhost::Scene::instance().renameNode(made, "polySurface#", nullptr);
        if (status) {
            // The shape's name is built from the name the transform really got, so the rename has
            // to come first.
            const std::string shapeName
                = vnhost::dag::shapeNameFor(MFnDependencyNode(made).name().asChar());
            vnhost::dag::createDagNode("mesh", shapeName, made, &status);
        }
    } else {
        // With a parent given, `made` is the shape itself; without one it is the new transform.
        // The caller gets back whichever it was.
        made = vnhost::dag::createDagNode("mesh", "", parentOrOwner, &status);
    }
    if (!status) {
        setStatus(ReturnStatus, status);
        return MObject();
    }
    // A transform made just above has the new shape as its only child, so the first child is the
    // right one.
    const MObject shape = made.hasFn(MFn::kMesh) ? made : vnhost::dag::childrenOf(made).front();
    // The mesh is a local of the calling create(), so the shape is given a clone of its own. It
    // goes to cachedInMesh, the source that writeShapePoints() and editOwnMesh() use while inMesh
    // is not connected.
    MPlug(shape, MeshNode::cachedInMesh).setMObject(MObject(mesh.clone()));
    // The function set is bound to the shape even when the transform is returned, so mesh calls
    // can follow directly.
    fn.setObject(shape);
    setStatus(ReturnStatus, MStatus::kSuccess);
    return made;
}

} // namespace

// The mesh is built and checked as a local before place() touches the scene, so bad arrays leave
// no empty nodes behind. The other overloads work the same way.
MObject MFnMesh::create(int numVertices, int numPolygons, const MPointArray& vertexArray,
    const MIntArray& polygonCounts, const MIntArray& polygonConnects, MObject parentOrOwner,
    MStatus* ReturnStatus)
{
    MeshData mesh;
    const MStatus status = buildMesh(mesh, numVertices, numPolygons, vertexArray.items(),
        polygonCounts, polygonConnects, nullptr, nullptr);
    if (!status) {
        setStatus(ReturnStatus, status);
        return MObject();
    }
    return place(*this, mesh, parentOrOwner, ReturnStatus);
}

// The points are widened to double by toPoints(), so both precisions share buildMesh().
MObject MFnMesh::create(int numVertices, int numPolygons, const MFloatPointArray& vertexArray,
    const MIntArray& polygonCounts, const MIntArray& polygonConnects, MObject parentOrOwner,
    MStatus* ReturnStatus)
{
    MeshData mesh;
    const MStatus status = buildMesh(mesh, numVertices, numPolygons, toPoints(vertexArray),
        polygonCounts, polygonConnects, nullptr, nullptr);
    if (!status) {
        setStatus(ReturnStatus, status);
        return MObject();
    }
    return place(*this, mesh, parentOrOwner, ReturnStatus);
}

// The UV arrays must have equal lengths. They only become the points of "map1"; no face uses them
// until assignUVs() is called.
MObject MFnMesh::create(int numVertices, int numPolygons, const MFloatPointArray& vertexArray,
    const MIntArray& polygonCounts, const MIntArray& polygonConnects, const MFloatArray& uArray,
    const MFloatArray& vArray, MObject parentOrOwner, MStatus* ReturnStatus)
{
    MeshData mesh;
    const MStatus status = buildMesh(mesh, numVertices, numPolygons, toPoints(vertexArray),
        polygonCounts, polygonConnects, &uArray, &vArray);
    if (!status) {
        setStatus(ReturnStatus, status);
        return MObject();
    }
    return place(*this, mesh, parentOrOwner, ReturnStatus);
}

MObject MFnMesh::create(int numVertices, int numPolygons, const MPointArray& vertexArray,
    const MIntArray& polygonCounts, const MIntArray& polygonConnects, const MFloatArray& uArray,
    const MFloatArray& vArray, MObject parentOrOwner, MStatus* ReturnStatus)
{
    MeshData mesh;
    const MStatus status = buildMesh(mesh, numVertices, numPolygons, vertexArray.items(),
        polygonCounts, polygonConnects, &uArray, &vArray);
    if (!status) {
        setStatus(ReturnStatus, status);
        return MObject();
    }
    return place(*this, mesh, parentOrOwner, ReturnStatus);
}

// Returns 0 both for an empty mesh and for a set without one; the status tells which.
int MFnMesh::numVertices(MStatus* ReturnStatus) const
{
    MObject holder;
    const MeshData* mesh = readable(m_object, holder);
    setStatus(ReturnStatus, mesh ? MStatus::kSuccess : MStatus::kInvalidParameter);
    return mesh ? mesh->numVertices() : 0;
}

int MFnMesh::numPolygons(MStatus* ReturnStatus) const
{
    MObject holder;
    const MeshData* mesh = readable(m_object, holder);
    setStatus(ReturnStatus, mesh ? MStatus::kSuccess : MStatus::kInvalidParameter);
    return mesh ? mesh->numPolygons() : 0;
}

int MFnMesh::numFaceVertices(MStatus* ReturnStatus) const
{
    MObject holder;
    const MeshData* mesh = readable(m_object, holder);
    setStatus(ReturnStatus, mesh ? MStatus::kSuccess : MStatus::kInvalidParameter);
    return mesh ? mesh->numFaceVertices() : 0;
}

namespace {

/// The matrix from object space to `space` for the set's path; false when world space is
/// asked of mesh data.
bool spaceMatrix(const MDagPath& path, const MObject& object, MSpace::Space space, MMatrix& matrix)
{
    // Every space but kWorld is treated as object space and gets the identity.
    matrix = MMatrix::identity;
    if (space != MSpace::kWorld)
        return true;
    if (MeshData::from(object))
        return false;
    // An instanced shape has one world matrix for each path, so the path the set was given comes
    // first. Without a valid one, the matrix is worked out from the node.
    matrix = path.isValid() ? path.inclusiveMatrix() : vnhost::dag::worldMatrixOf(object);
    return true;
}

} // namespace

MStatus MFnMesh::getPoints(MPointArray& vertexArray, MSpace::Space space) const
{
    MObject holder;
    const MeshData* mesh = readable(m_object, holder);
    if (!mesh)
        return MStatus::kInvalidParameter;
    MMatrix matrix;
    if (!spaceMatrix(dagPath(), m_object, space, matrix))
        return MStatus::kInvalidParameter;
    // Copies the points in object space and then moves the copy, so the mesh itself is not
    // touched. For object space the multiplication is skipped.
    vertexArray.items() = mesh->points();
    if (space == MSpace::kWorld)
        for (MPoint& point : vertexArray.items())
            point = point * matrix;
    return MStatus::kSuccess;
}

MStatus MFnMesh::getPoint(int vertexId, MPoint& pos, MSpace::Space space) const
{
    MObject holder;
    const MeshData* mesh = readable(m_object, holder);
    if (!mesh || vertexId < 0 || vertexId >= mesh->numVertices())
        return MStatus::kInvalidParameter;
    MMatrix matrix;
    if (!spaceMatrix(dagPath(), m_object, space, matrix))
        return MStatus::kInvalidParameter;
    pos = mesh->points()[static_cast<size_t>(vertexId)] * matrix;
    return MStatus::kSuccess;
}

// Expects one point for each vertex, in vertex order, and refuses a shorter or longer array before
// anything is written.
MStatus MFnMesh::setPoints(MPointArray& vertexArray, MSpace::Space space)
{
    MObject holder;
    const MeshData* mesh = readable(m_object, holder);
    if (!mesh || vertexArray.length() != static_cast<unsigned int>(mesh->numVertices()))
        return MStatus::kInvalidParameter;
    MMatrix matrix;
    if (!spaceMatrix(dagPath(), m_object, space, matrix))
        return MStatus::kInvalidParameter;
    std::vector<MPoint> targets = vertexArray.items();
    const MMatrix inverse = matrix.inverse();
    for (MPoint& point : targets) {
        // Points are stored in object space: if the shape is moved by 10 along x, a world x of 12
        // is stored as 2. The w is then set to 1, as in create().
        point = point * inverse;
        point.w = 1.0;
    }
    // Mesh data has neither a source plug nor offsets, so its points are replaced directly. Only
    // shapes go through writeShapePoints().
    if (MeshData* data = MeshData::from(m_object)) {
        data->editPoints() = std::move(targets);
        return MStatus::kSuccess;
    }
    std::vector<int> indices(targets.size());
    // writeShapePoints() takes pairs of index and target, so a full update lists the vertices 0 to
    // n - 1.
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<int>(i);
    return writeShapePoints(m_object, indices, targets);
}

MStatus MFnMesh::setPoint(int vertexId, const MPoint& pos, MSpace::Space space)
{
    MObject holder;
    const MeshData* mesh = readable(m_object, holder);
    if (!mesh || vertexId < 0 || vertexId >= mesh->numVertices())
        return MStatus::kInvalidParameter;
    MMatrix matrix;
    if (!spaceMatrix(dagPath(), m_object, space, matrix))
        return MStatus::kInvalidParameter;
    // The same conversion to object space as in setPoints(), for one point.
    MPoint target = pos * matrix.inverse();
    target.w = 1.0;
    if (MeshData* data = MeshData::from(m_object)) {
        data->editPoints()[static_cast<size_t>(vertexId)] = target;
        return MStatus::kSuccess;
    }
    return writeShapePoints(m_object, {vertexId}, {target});
}

// The list holds the vertex ids of all faces end to end, and the counts say where each face stops:
// with counts of 4 and 3 the second face begins at entry 4.
MStatus MFnMesh::getVertices(MIntArray& vertexCount, MIntArray& vertexList) const
{
    MObject holder;
    const MeshData* mesh = readable(m_object, holder);
    if (!mesh)
        return MStatus::kInvalidParameter;
    vertexCount.items() = mesh->faceCounts();
    vertexList.items() = mesh->faceConnects();
    return MStatus::kSuccess;
}

// Reads through the double overload, and resizes the caller's array only once that has succeeded.
MStatus MFnMesh::getPoints(MFloatPointArray& vertexArray, MSpace::Space space) const
{
    MPointArray points;
    const MStatus status = getPoints(points, space);
    if (!status)
        return status;
    vertexArray.setLength(points.length());
    for (unsigned int i = 0; i < points.length(); ++i)
        vertexArray[i] = MFloatPoint(points[i]);
    return MStatus::kSuccess;
}

MStatus MFnMesh::setPoints(MFloatPointArray& vertexArray, MSpace::Space space)
{
    MPointArray points;
    points.setLength(vertexArray.length());
    for (unsigned int i = 0; i < vertexArray.length(); ++i)
        points[i] = MPoint(vertexArray[i]);
    return setPoints(points, space);
}

// The mesh stores doubles, so the floats are a copy kept in this function set, in object space and
// three to a vertex: vertex 2 starts at entry 6. The next call refills the buffer and may move it,
// so the pointer must not be kept beyond that call or the life of the set.
const float* MFnMesh::getRawPoints(MStatus* ReturnStatus)
{
    MObject holder;
    const MeshData* mesh = readable(m_object, holder);
    if (!mesh) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return nullptr;
    }
    m_rawPoints.resize(3 * mesh->points().size());
    float* to = m_rawPoints.data();
    for (const MPoint& point : mesh->points()) {
        *to++ = static_cast<float>(point.x);
        *to++ = static_cast<float>(point.y);
        *to++ = static_cast<float>(point.z);
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    return m_rawPoints.data();
}

namespace {

/// A mesh read for a query together with its topology and the matrix to the asked space.
struct MeshQuery {
    // Keeps the evaluated mesh alive for as long as the query lives; `mesh` may point into it.
    MObject holder;
    const MeshData* mesh = nullptr;
    std::unique_ptr<MeshTopology> topology;
    MMatrix matrix;

    // A missing mesh and a world-space query on mesh data both end with a null `mesh` and
    // kInvalidParameter. Callers must test the query before they use `topology`, which stays null
    // in that case.
    MeshQuery(const MObject& object, const MDagPath& path, MSpace::Space space, bool withTopology,
        MStatus& status)
    {
        mesh = readable(object, holder);
        status = MStatus::kSuccess;
        if (!mesh || !spaceMatrix(path, object, space, matrix)) {
            status = MStatus::kInvalidParameter;
            mesh = nullptr;
            return;
        }
        // Without this flag `topology` is null even for a good query.
        if (withTopology)
            topology = std::make_unique<MeshTopology>(*mesh);
    }
    explicit operator bool() const { return mesh != nullptr; }

    /// A normal in the asked space (unit length; the matrix's inverse transpose).
    MVector toSpace(const MVector& normal) const
    {
        // For the identity the normal is returned as it came. Otherwise it is scaled back to unit
        // length, since the transform can change its length.
        if (matrix == MMatrix::identity)
            return normal;
        return normal.transformAsNormal(matrix).normal();
    }
};

/// The point of triangle abc nearest p.
MPoint closestOnTriangle(const MPoint& p, const MPoint& a, const MPoint& b, const MPoint& c)
{
    // Finds which part of the triangle lies nearest to p: first the corners a and b, then edge ab,
    // corner c, the edges ac and bc, and last the inside. The order matters, because each test
    // relies on the earlier ones having failed.
    const MVector ab = b - a, ac = c - a, ap = p - a;
    const double d1 = ab * ap, d2 = ac * ap;
    // Seen from a, the point lies behind both edges, so no other point of the triangle is nearer
    // than a.
    if (d1 <= 0 && d2 <= 0)
        return a;
    const MVector bp = p - b;
    const double d3 = ab * bp, d4 = ac * bp;
    if (d3 >= 0 && d4 <= d3)
        return b;
    const double vc = d1 * d4 - d3 * d2;
    // Edge ab. For a (0,0,0), b (4,0,0), c (0,4,0) and p (1,-2,0), d1 is 4, d3 is -12 and vc is
    // -128; the fraction 4 / 16 gives the point (1,0,0).
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return a + ab * (d1 / (d1 - d3));
    const MVector cp = p - c;
    const double d5 = ab * cp, d6 = ac * cp;
    if (d6 >= 0 && d5 <= d6)
        return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return a + ac * (d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    // Edge bc, with the fraction measured from b towards c.
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const double denominator = va + vb + vc;
    if (denominator == 0.0)
        return a; // a degenerate triangle: its corners were tried above
    // The nearest point lies inside, and v and w are the shares of b and c. For the triangle a
    // (0,0,0), b (4,0,0), c (0,4,0) and p (1,1,5), va is 128 and vb and vc are 64, so both shares
    // are 0.25 and the result is (1,1,0).
    const double v = vb / denominator, w = vc / denominator;
    return a + ab * v + ac * w;
}

/// The UV set named (the first one for null), or null.
const vnhost::geometry::MeshUVSet* uvSetOf(const MeshData& mesh, const MString* name)
{
    // An empty name is treated like null and takes the first set.
    for (const auto& set : mesh.uvSets())
        if (!name || name->length() == 0 || set.name == name->asChar())
            return &set;
    return nullptr;
}

/// Edits the shape's own geometry (or the data itself), for changes of UVs: refused for a
/// shape whose inMesh is driven (its geometry comes from its history).
template <typename Edit> MStatus editOwnMesh(const MObject& object, Edit&& edit)
{
    // Mesh data is edited in place, with no clone to fall back on, so an edit should finish its
    // checks before it changes the mesh.
    if (MeshData* data = MeshData::from(object))
        return edit(*data);
    if (MPlug(object, MeshNode::inMesh).isConnected())
        return MStatus::kFailure;
    MPlug sourcePlug(object, MeshNode::cachedInMesh);
    const MObject sourceObject = sourcePlug.asMObject();
    const MeshData* source = MeshData::from(sourceObject);
    if (!source)
        return MStatus::kFailure;
    // The edit works on a clone that reaches the plug only on success; a refused edit leaves the
    // shape as it was.
    auto own = std::static_pointer_cast<MeshData>(source->clone());
    const MStatus status = edit(*own);
    if (!status)
        return status;
    return sourcePlug.setMObject(MObject(own));
}

} // namespace

// Edges are counted by the topology, so one is built for each call; loops should keep the result.
int MFnMesh::numEdges(MStatus* ReturnStatus) const
{
    MStatus status;
    MeshQuery query(m_object, dagPath(), MSpace::kObject, true, status);
    setStatus(ReturnStatus, status);
    return query ? query.topology->numEdges() : 0;
}

int MFnMesh::polygonVertexCount(int polygonId, MStatus* ReturnStatus) const
{
    MObject holder;
    const MeshData* mesh = readable(m_object, holder);
    if (!mesh || polygonId < 0 || polygonId >= mesh->numPolygons()) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return 0;
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    return mesh->faceCounts()[static_cast<size_t>(polygonId)];
}

MStatus MFnMesh::getPolygonVertices(int polygonId, MIntArray& vertexList) const
{
    MObject holder;
    const MeshData* mesh = readable(m_object, holder);
    if (!mesh || polygonId < 0 || polygonId >= mesh->numPolygons())
        return MStatus::kInvalidParameter;
    const std::vector<int>& counts = mesh->faceCounts();
    // Faces lie end to end, so a face starts at the sum of the counts before it: with counts of 4,
    // 3 and 5, polygon 2 starts at entry 7 and takes five. The cost grows with the polygon id.
    size_t start = 0;
    for (int face = 0; face < polygonId; ++face)
        start += static_cast<size_t>(counts[static_cast<size_t>(face)]);
    const auto first = mesh->faceConnects().begin() + static_cast<std::ptrdiff_t>(start);
    vertexList.items().assign(first, first + counts[static_cast<size_t>(polygonId)]);
    return MStatus::kSuccess;
}

MStatus MFnMesh::getEdgeVertices(int edgeId, int2& vertexList) const
{
    MStatus status;
    MeshQuery query(m_object, dagPath(), MSpace::kObject, true, status);
    if (!query)
        return status;
    if (edgeId < 0 || edgeId >= query.topology->numEdges())
        return MStatus::kInvalidParameter;
    vertexList[0] = query.topology->edgeVertex(edgeId, 0);
    vertexList[1] = query.topology->edgeVertex(edgeId, 1);
    return MStatus::kSuccess;
}

bool MFnMesh::isEdgeSmooth(int edgeId, MStatus* ReturnStatus) const
{
    MStatus status;
    MeshQuery query(m_object, dagPath(), MSpace::kObject, true, status);
    // The query is tested first, since `topology` is null when it failed.
    if (query && (edgeId < 0 || edgeId >= query.topology->numEdges()))
        status = MStatus::kInvalidParameter;
    setStatus(ReturnStatus, status);
    // A bad status ends the expression before `topology` is used.
    return status && query.topology->edgeSmooth(edgeId);
}

namespace {

/// Every edge of a mesh with its smoothing, in id order: the list that keeps the ids.
std::vector<vnhost::geometry::MeshEdge> edgeList(const MeshTopology& topology)
{
    std::vector<vnhost::geometry::MeshEdge> edges(static_cast<size_t>(topology.numEdges()));
    for (int e = 0; e < topology.numEdges(); ++e)
        edges[static_cast<size_t>(e)]
            = {topology.edgeVertex(e, 0), topology.edgeVertex(e, 1), topology.edgeSmooth(e)};
    return edges;
}

} // namespace

MStatus MFnMesh::setEdgeSmoothing(int edgeId, bool smooth)
{
    return editOwnMesh(m_object, [&](MeshData& mesh) {
        const MeshTopology topology(mesh);
        if (edgeId < 0 || edgeId >= topology.numEdges())
            return MStatus(MStatus::kInvalidParameter);
        // setEdges() gets the full list in id order with one flag changed, so the edge ids stay as
        // they were.
        std::vector<vnhost::geometry::MeshEdge> edges = edgeList(topology);
        edges[static_cast<size_t>(edgeId)].smooth = smooth;
        mesh.setEdges(std::move(edges));
        return MStatus(MStatus::kSuccess);
    });
}

// Changes nothing and only checks that a mesh can be read: the edge queries here build their
// topology anew on each call, so there is no smoothing state to bring up to date.
MStatus MFnMesh::cleanupEdgeSmoothing()
{
    MObject holder;
    return readable(m_object, holder) ? MStatus::kSuccess : MStatus::kInvalidParameter;
}

// For callers who do not need the index of the new face.
MObject MFnMesh::addPolygon(const MPointArray& vertexArray, bool mergeVertices,
    double pointTolerance, MObject parentOrOwner, MStatus* ReturnStatus)
{
    int faceIndex = 0;
    return addPolygon(
        vertexArray, faceIndex, mergeVertices, pointTolerance, parentOrOwner, ReturnStatus);
}

MObject MFnMesh::addPolygon(const MPointArray& vertexArray, int& faceIndex, bool mergeVertices,
    double pointTolerance, MObject parentOrOwner, MStatus* ReturnStatus)
{
    // The corners as vertex ids: existing vertices (within the tolerance) or new points.
    auto corners = [&](std::vector<MPoint>& points, std::vector<int>& face) {
        // Remembered so that a refused polygon can take its new points off again.
        const size_t existing = points.size();
        for (unsigned int i = 0; i < vertexArray.length(); ++i) {
            MPoint point = vertexArray[i];
            point.w = 1.0;
            int id = -1;
            // The search takes the first point within the tolerance, not the nearest one. It also
            // covers points added for earlier corners of this polygon, so two new corners close
            // together become one vertex.
            if (mergeVertices)
                for (size_t k = 0; k < points.size() && id < 0; ++k)
                    if (points[k].distanceTo(point) <= pointTolerance)
                        id = static_cast<int>(k);
            if (id < 0) {
                id = static_cast<int>(points.size());
                points.push_back(point);
            }
            // A corner repeated next to itself is one corner.
            if (face.empty() || face.back() != id)
                face.push_back(id);
        }
        // The polygon closes by itself, so a last corner equal to the first is dropped: 0, 1, 2, 0
        // becomes 0, 1, 2.
        if (face.size() > 1 && face.front() == face.back())
            face.pop_back();
        // Sorting a copy keeps the corner order of `face`. A polygon needs three different
        // vertices, so 0, 1, 0, 1 is refused although it has four corners.
        std::vector<int> distinct = face;
        std::sort(distinct.begin(), distinct.end());
        if (std::unique(distinct.begin(), distinct.end()) - distinct.begin() < 3) {
            points.resize(existing);
            return false;
        }
        return true;
    };
    // With no mesh held, the polygon becomes a new mesh of one face. parentOrOwner is used only in
    // this branch.
    if (m_object.isNull()) {
        std::vector<MPoint> points;
        std::vector<int> face;
        if (!corners(points, face)) {
            setStatus(ReturnStatus, MStatus::kInvalidParameter);
            return MObject();
        }
        MeshData mesh;
        MStatus status = mesh.setMesh(std::move(points), {static_cast<int>(face.size())}, face);
        if (!status) {
            setStatus(ReturnStatus, status);
            return MObject();
        }
        faceIndex = 0;
        return place(*this, mesh, parentOrOwner, ReturnStatus);
    }
    const MStatus status = editOwnMesh(m_object, [&](MeshData& mesh) {
        std::vector<MPoint> points = mesh.points();
        std::vector<int> face;
        // The status is built explicitly because a lambda without a stated return type needs the
        // same type in each return, and the later ones return an MStatus.
        if (!corners(points, face))
            return MStatus(MStatus::kInvalidParameter);
        // Edges, UV sets and face lists are taken before setMesh() replaces the geometry. The
        // edges and UV sets are then put back with the additions for the new face.
        const MeshTopology before(mesh);
        std::vector<vnhost::geometry::MeshEdge> edges = edgeList(before);
        std::vector<vnhost::geometry::MeshUVSet> uvSets = mesh.uvSets();
        std::vector<int> counts = mesh.faceCounts();
        std::vector<int> connects = mesh.faceConnects();
        const int index = static_cast<int>(counts.size());
        counts.push_back(static_cast<int>(face.size()));
        connects.insert(connects.end(), face.begin(), face.end());
        MStatus edited = mesh.setMesh(std::move(points), std::move(counts), std::move(connects));
        if (!edited)
            return edited;
        // The new face's sides the mesh lacks become new (hard) edges after the old ones.
        for (size_t side = 0; side < face.size(); ++side) {
            const int a = face[side];
            // The remainder joins the last corner to the first: the face 0, 1, 5, 4 has the sides
            // 0-1, 1-5, 5-4 and 4-0.
            const int b = face[(side + 1) % face.size()];
            // A side may run either way along an existing edge, as neighbouring faces usually pass
            // it in opposite directions.
            const bool known = std::any_of(edges.begin(), edges.end(), [&](const auto& edge) {
                return (edge.from == a && edge.to == b) || (edge.from == b && edge.to == a);
            });
            if (!known)
                edges.push_back({a, b, false});
        }
        mesh.setEdges(std::move(edges));
        // Each UV set needs an entry for each face corner, so the new corners are added as -1,
        // without a UV.
        for (auto& set : uvSets)
            set.faceVertexUVs.resize(set.faceVertexUVs.size() + face.size(), -1);
        if (!uvSets.empty())
            edited = mesh.setUVSets(std::move(uvSets));
        // The new face is the last one, so its index is the old face count: 6 on a cube of six
        // faces.
        faceIndex = index;
        return edited;
    });
    setStatus(ReturnStatus, status);
    return status ? m_object : MObject();
}

// Reports an error and leaves the mesh alone, so callers have to handle kNotImplemented.
MStatus MFnMesh::addHoles(int, const MPointArray&, const MIntArray&, bool, double)
{
    vnhost::output::error("MFnMesh::addHoles: meshes have no face holes in this host.");
    return MStatus::kNotImplemented;
}

MStatus MFnMesh::getPolygonNormal(int polygonId, MVector& normal, MSpace::Space space) const
{
    MStatus status;
    MeshQuery query(m_object, dagPath(), space, true, status);
    if (!query)
        return status;
    if (polygonId < 0 || polygonId >= query.topology->numFaces())
        return MStatus::kInvalidParameter;
    // The normal is worked out in object space and converted afterwards; the inverse transpose in
    // toSpace() keeps it perpendicular to the face under uneven scaling.
    normal = query.toSpace(vnhost::geometry::faceNormal(*query.mesh, *query.topology, polygonId));
    return MStatus::kSuccess;
}

MStatus MFnMesh::getVertexNormal(
    int vertexId, bool angleWeighted, MVector& normal, MSpace::Space space) const
{
    MStatus status;
    MeshQuery query(m_object, dagPath(), space, true, status);
    if (!query)
        return status;
    if (vertexId < 0 || vertexId >= query.mesh->numVertices())
        return MStatus::kInvalidParameter;
    normal = query.toSpace(
        vnhost::geometry::vertexNormal(*query.mesh, *query.topology, vertexId, angleWeighted));
    return MStatus::kSuccess;
}

// Takes the plain vertex normal, without angle weighting.
MStatus MFnMesh::getVertexNormal(int vertexId, MVector& normal, MSpace::Space space) const
{
    return getVertexNormal(vertexId, false, normal, space);
}

// One query serves all vertices, so the topology is built once; calling getVertexNormal() in a
// loop would build it for every vertex.
MStatus MFnMesh::getVertexNormals(
    bool angleWeighted, MFloatVectorArray& normals, MSpace::Space space) const
{
    MStatus status;
    MeshQuery query(m_object, dagPath(), space, true, status);
    if (!query)
        return status;
    normals.setLength(static_cast<unsigned int>(query.mesh->numVertices()));
    for (int vertex = 0; vertex < query.mesh->numVertices(); ++vertex)
        normals[static_cast<unsigned int>(vertex)] = MFloatVector(query.toSpace(
            vnhost::geometry::vertexNormal(*query.mesh, *query.topology, vertex, angleWeighted)));
    return MStatus::kSuccess;
}

// Returns one normal for each normal id and not for each vertex or corner. getNormalIds() gives
// the ids that index this array.
MStatus MFnMesh::getNormals(MFloatVectorArray& normals, MSpace::Space space) const
{
    MStatus status;
    MeshQuery query(m_object, dagPath(), space, true, status);
    if (!query)
        return status;
    std::vector<int> ids;
    std::vector<MVector> byId;
    vnhost::geometry::normalIds(*query.mesh, *query.topology, ids, byId);
    normals.setLength(static_cast<unsigned int>(byId.size()));
    for (size_t i = 0; i < byId.size(); ++i)
        normals[static_cast<unsigned int>(i)] = MFloatVector(query.toSpace(byId[i]));
    return MStatus::kSuccess;
}

MStatus MFnMesh::getNormalIds(MIntArray& normalIdCounts, MIntArray& normalIds) const
{
    MStatus status;
    MeshQuery query(m_object, dagPath(), MSpace::kObject, true, status);
    if (!query)
        return status;
    std::vector<MVector> byId;
    // The same function numbers the normals for getNormals(), so the ids match that array as long
    // as the mesh does not change between the two calls.
    vnhost::geometry::normalIds(*query.mesh, *query.topology, normalIds.items(), byId);
    normalIdCounts.items() = query.mesh->faceCounts();
    return MStatus::kSuccess;
}

// Builds the whole list to count it. When that fails, the array is still empty and 0 is returned.
int MFnMesh::numNormals(MStatus* ReturnStatus) const
{
    MFloatVectorArray normals;
    const MStatus status = getNormals(normals);
    setStatus(ReturnStatus, status);
    return static_cast<int>(normals.length());
}

MStatus MFnMesh::getClosestPoint(const MPoint& toThisPoint, MPoint& theClosestPoint,
    MSpace::Space space, int* closestPolygon, MMeshIsectAccelParams*) const
{
    MVector normal;
    return getClosestPointAndNormal(
        toThisPoint, theClosestPoint, normal, space, closestPolygon, nullptr);
}

// Tests every triangle of every face, so the cost grows with the mesh; the acceleration parameter
// is not used.
MStatus MFnMesh::getClosestPointAndNormal(const MPoint& toThisPoint, MPoint& theClosestPoint,
    MVector& theNormal, MSpace::Space space, int* closestPolygon, MMeshIsectAccelParams*) const
{
    MStatus status;
    MeshQuery query(m_object, dagPath(), space, true, status);
    if (!query)
        return status;
    const MeshTopology& topology = *query.topology;
    const std::vector<MPoint>& points = query.mesh->points();
    // Moving the one query point into object space saves moving all the mesh points into the asked
    // space.
    const MPoint target = toThisPoint * query.matrix.inverse();
    double best = std::numeric_limits<double>::infinity();
    int bestFace = -1;
    MPoint bestPoint;
    std::vector<int> corners;
    for (int face = 0; face < topology.numFaces(); ++face) {
        // Fills `corners` with triples of corner numbers within the face, which faceVertex() then
        // turns into vertex ids.
        vnhost::geometry::faceTriangles(topology.faceVertexCount(face), corners);
        for (size_t t = 0; t < corners.size(); t += 3) {
            const MPoint candidate = closestOnTriangle(target,
                points[static_cast<size_t>(topology.faceVertex(face, corners[t]))],
                points[static_cast<size_t>(topology.faceVertex(face, corners[t + 1]))],
                points[static_cast<size_t>(topology.faceVertex(face, corners[t + 2]))]);
            const double distance = (candidate - target).length();
            // The strict comparison keeps the first of equal distances, so a point nearest to a
            // shared edge is reported with the lower face id.
            if (distance < best) {
                best = distance;
                bestFace = face;
                bestPoint = candidate;
            }
        }
    }
    // Reached when the mesh has no triangles to test; the outputs are left as they were.
    if (bestFace < 0)
        return MStatus::kFailure;
    // The point goes back to the asked space, while the normal is that of the whole face and not
    // one interpolated at the point.
    theClosestPoint = bestPoint * query.matrix;
    theNormal = query.toSpace(vnhost::geometry::faceNormal(*query.mesh, topology, bestFace));
    if (closestPolygon)
        *closestPolygon = bestFace;
    return MStatus::kSuccess;
}

// A mesh without UV sets counts 0 and still succeeds, whereas the overload with a name fails when
// it finds no set.
int MFnMesh::numUVs(MStatus* ReturnStatus) const
{
    MObject holder;
    const MeshData* mesh = readable(m_object, holder);
    setStatus(ReturnStatus, mesh ? MStatus::kSuccess : MStatus::kInvalidParameter);
    const auto* set = mesh ? uvSetOf(*mesh, nullptr) : nullptr;
    return set ? static_cast<int>(set->u.size()) : 0;
}

int MFnMesh::numUVs(const MString& uvSet, MStatus* ReturnStatus) const
{
    MObject holder;
    const MeshData* mesh = readable(m_object, holder);
    const auto* set = mesh ? uvSetOf(*mesh, &uvSet) : nullptr;
    setStatus(ReturnStatus, set ? MStatus::kSuccess : MStatus::kInvalidParameter);
    return set ? static_cast<int>(set->u.size()) : 0;
}

MStatus MFnMesh::getUVs(MFloatArray& uArray, MFloatArray& vArray, const MString* uvSet) const
{
    MObject holder;
    const MeshData* mesh = readable(m_object, holder);
    if (!mesh)
        return MStatus::kInvalidParameter;
    // Null here is an error only when a set was asked for by name.
    const auto* set = uvSetOf(*mesh, uvSet);
    if (!set) {
        // A mesh that never had UVs has an empty default set.
        if (uvSet && uvSet->length() > 0)
            return MStatus::kInvalidParameter;
        uArray.clear();
        vArray.clear();
        return MStatus::kSuccess;
    }
    uArray.items() = set->u;
    vArray.items() = set->v;
    return MStatus::kSuccess;
}

// One range check covers both arrays, as setUVs() and create() refuse lengths that differ.
MStatus MFnMesh::getUV(int uvId, float& u, float& v, const MString* uvSet) const
{
    MObject holder;
    const MeshData* mesh = readable(m_object, holder);
    const auto* set = mesh ? uvSetOf(*mesh, uvSet) : nullptr;
    if (!set || uvId < 0 || static_cast<size_t>(uvId) >= set->u.size())
        return MStatus::kInvalidParameter;
    u = set->u[static_cast<size_t>(uvId)];
    v = set->v[static_cast<size_t>(uvId)];
    return MStatus::kSuccess;
}

MStatus MFnMesh::getPolygonUVid(
    int polygonId, int vertexIndex, int& uvId, const MString* uvSet) const
{
    MObject holder;
    const MeshData* mesh = readable(m_object, holder);
    const auto* set = mesh ? uvSetOf(*mesh, uvSet) : nullptr;
    if (!set || polygonId < 0 || polygonId >= mesh->numPolygons())
        return MStatus::kInvalidParameter;
    const std::vector<int>& counts = mesh->faceCounts();
    if (vertexIndex < 0 || vertexIndex >= counts[static_cast<size_t>(polygonId)])
        return MStatus::kInvalidParameter;
    size_t start = 0;
    for (int face = 0; face < polygonId; ++face)
        start += static_cast<size_t>(counts[static_cast<size_t>(face)]);
    // The entries follow the face corners of the mesh: with counts of 4 and 3, corner 2 of polygon
    // 1 is entry 6.
    uvId = set->faceVertexUVs[start + static_cast<size_t>(vertexIndex)];
    // A corner without a UV writes -1 and returns kFailure, which keeps it apart from a bad index.
    return uvId >= 0 ? MStatus::kSuccess : MStatus::kFailure;
}

MStatus MFnMesh::getPolygonUV(
    int polygonId, int vertexIndex, float& u, float& v, const MString* uvSet) const
{
    int uvId = -1;
    const MStatus status = getPolygonUVid(polygonId, vertexIndex, uvId, uvSet);
    // The id is used only when the lookup succeeded, so an unassigned corner returns its kFailure
    // and leaves `u` and `v` alone.
    return status ? getUV(uvId, u, v, uvSet) : status;
}

MStatus MFnMesh::getAssignedUVs(MIntArray& uvCounts, MIntArray& uvIds, const MString* uvSet) const
{
    MObject holder;
    const MeshData* mesh = readable(m_object, holder);
    if (!mesh)
        return MStatus::kInvalidParameter;
    const auto* set = uvSetOf(*mesh, uvSet);
    // A set missing by name is an error, but a mesh without any set goes on and reports 0 UVs for
    // each face.
    if (!set && uvSet && uvSet->length() > 0)
        return MStatus::kInvalidParameter;
    uvCounts.clear();
    uvIds.clear();
    size_t k = 0;
    for (int count : mesh->faceCounts()) {
        // A face counts its UVs only when every corner has one.
        bool complete = set != nullptr;
        for (int corner = 0; complete && corner < count; ++corner)
            complete = set->faceVertexUVs[k + static_cast<size_t>(corner)] >= 0;
        // A quad with a UV on only three corners is listed with 0 and adds no ids, so the counts
        // add up to the length of uvIds.
        uvCounts.append(complete ? count : 0);
        for (int corner = 0; complete && corner < count; ++corner)
            uvIds.append(set->faceVertexUVs[k + static_cast<size_t>(corner)]);
        // Advances by the corners of the face even when it added nothing, because the stored ids
        // have a place for every corner.
        k += static_cast<size_t>(count);
    }
    return MStatus::kSuccess;
}

MStatus MFnMesh::getUVSetNames(MStringArray& setNames) const
{
    MObject holder;
    const MeshData* mesh = readable(m_object, holder);
    if (!mesh)
        return MStatus::kInvalidParameter;
    setNames.clear();
    for (const auto& set : mesh->uvSets())
        setNames.append(MString(set.name.c_str()));
    // A mesh without UV sets is listed as having "map1", the name that create() and setUVs() give
    // to a first set.
    if (setNames.length() == 0)
        setNames.append("map1");
    return MStatus::kSuccess;
}

MStatus MFnMesh::setUVs(const MFloatArray& uArray, const MFloatArray& vArray, const MString* uvSet)
{
    if (uArray.length() != vArray.length())
        return MStatus::kInvalidParameter;
    return editOwnMesh(m_object, [&](MeshData& mesh) {
        std::vector<vnhost::geometry::MeshUVSet> sets = mesh.uvSets();
        const std::string name = uvSet && uvSet->length() > 0 ? uvSet->asChar() : "";
        // An empty name matches the first set.
        auto set = std::find_if(sets.begin(), sets.end(),
            [&](const auto& each) { return name.empty() || each.name == name; });
        if (set == sets.end()) {
            // A name is refused only when other sets exist; on a mesh with none, the set is made
            // under the name given, or as "map1".
            if (!name.empty() && !sets.empty())
                return MStatus(MStatus::kInvalidParameter);
            vnhost::geometry::MeshUVSet made;
            made.name = name.empty() ? "map1" : name;
            made.faceVertexUVs.assign(mesh.faceConnects().size(), -1);
            sets.push_back(std::move(made));
            // push_back() can move the elements, so the iterator has to be taken again.
            set = sets.end() - 1;
        }
        set->u = uArray.items();
        set->v = vArray.items();
        // Corners pointing past a shorter list lose their UV: with 10 new UVs an id of 12 becomes
        // -1, while 9 stays.
        for (int& id : set->faceVertexUVs)
            if (id >= static_cast<int>(set->u.size()))
                id = -1;
        return mesh.setUVSets(std::move(sets));
    });
}

// Needs an existing set, so setUVs() comes first on a mesh that has none.
MStatus MFnMesh::assignUVs(const MIntArray& uvCounts, const MIntArray& uvIds, const MString* uvSet)
{
    return editOwnMesh(m_object, [&](MeshData& mesh) {
        std::vector<vnhost::geometry::MeshUVSet> sets = mesh.uvSets();
        const std::string name = uvSet && uvSet->length() > 0 ? uvSet->asChar() : "";
        auto set = std::find_if(sets.begin(), sets.end(),
            [&](const auto& each) { return name.empty() || each.name == name; });
        if (set == sets.end() || uvCounts.length() != static_cast<unsigned int>(mesh.numPolygons()))
            return MStatus(MStatus::kInvalidParameter);
        // Collected apart from the set, so mismatched arrays are refused with the old assignment
        // still in place. Faces with a count of 0 keep the -1 and end up without UVs.
        std::vector<int> assigned(mesh.faceConnects().size(), -1);
        size_t k = 0, next = 0;
        for (unsigned int face = 0; face < uvCounts.length(); ++face) {
            const int corners = mesh.faceCounts()[face];
            const int given = uvCounts[face];
            // A face gets UVs on all its corners or on none.
            if (given != 0 && given != corners)
                return MStatus(MStatus::kInvalidParameter);
            for (int corner = 0; corner < given; ++corner) {
                if (next >= uvIds.length())
                    return MStatus(MStatus::kInvalidParameter);
                // Two positions run side by side: `k` counts the corners of the mesh and `next`
                // the ids given. For two quads with counts of 0 and 4, uvIds[0] goes to corner
                // entry 4.
                assigned[k + static_cast<size_t>(corner)]
                    = uvIds[static_cast<unsigned int>(next++)];
            }
            k += static_cast<size_t>(corners);
        }
        set->faceVertexUVs = std::move(assigned);
        return mesh.setUVSets(std::move(sets));
    });
}

// Splits each face into triangles and lists their vertex ids, three to a triangle; a quad counts
// as 2.
MStatus MFnMesh::getTriangles(MIntArray& triangleCounts, MIntArray& triangleVertices) const
{
    MObject holder;
    const MeshData* mesh = readable(m_object, holder);
    if (!mesh)
        return MStatus::kInvalidParameter;
    triangleCounts.clear();
    triangleVertices.clear();
    std::vector<int> corners;
    size_t start = 0;
    for (int count : mesh->faceCounts()) {
        vnhost::geometry::faceTriangles(count, corners);
        triangleCounts.append(static_cast<int>(corners.size() / 3));
        // The triangles name corners within the face, so the start of the face is added before the
        // vertex id is looked up.
        for (int corner : corners)
            triangleVertices.append(mesh->faceConnects()[start + static_cast<size_t>(corner)]);
        start += static_cast<size_t>(count);
    }
    return MStatus::kSuccess;
}

MStatus MFnMesh::updateSurface()
{
    // Mesh data is changed directly and has no output plug to refresh.
    if (MeshData::from(m_object))
        return MStatus::kSuccess;
    if (!m_object.hasFn(MFn::kMesh))
        return MStatus::kInvalidParameter;
    // Marks the shape's outMesh as out of date, so the next read evaluates it again.
    vnhost::Evaluation::dirty(
        vnhost::PlugAccess::address(MPlug(m_object, MeshNode::outMesh)), true);
    return MStatus::kSuccess;
}
