// MItMeshPolygon: the faces of a mesh with their corners, normals, triangles and UVs.
#include "geometry/meshIteration.h"

#include <maya/MDagPath.h>
#include <maya/MFnMesh.h>
#include <maya/MItMeshPolygon.h>

#include <algorithm>
#include <cmath>

using vnhost::geometry::current;
using vnhost::geometry::inSpace;
using vnhost::geometry::MeshIteration;
using vnhost::geometry::reportStatus;
using vnhost::geometry::uvSetOf;
using vnhost::geometry::writerOf;

namespace {

/// The iteration on a face and the corner `corner` of it; null (kInvalidParameter) for a
/// corner the face lacks.
MeshIteration* atCorner(const std::unique_ptr<MeshIteration>& state, int corner, MStatus* status)
{
    // The corner count is that of the face the iteration stands on, so current() must succeed
    // before the range test. A quad takes corners 0 to 3, and -1 or 4 gives kInvalidParameter in
    // place of what current() reported.
    MeshIteration* it = current(state, status);
    if (it && (corner < 0 || corner >= it->topology->faceVertexCount(it->index()))) {
        reportStatus(status, MStatus::kInvalidParameter);
        return nullptr;
    }
    return it;
}

// Goes from corner to mesh vertex to point, in the mesh's own coordinates. It does no checks:
// callers pass a corner already accepted by atCorner() or taken from a loop bounded by
// faceVertexCount().
const MPoint& cornerPoint(const MeshIteration& it, int corner)
{
    return it.mesh->points()[static_cast<size_t>(it.topology->faceVertex(it.index(), corner))];
}

/// Sorted, without repeats.
std::vector<int> distinct(std::vector<int> items)
{
    // std::unique drops only neighbouring repeats, so the sort has to come first: 7, 3, 7 becomes
    // 3, 7, 7 and then 3, 7. The sorted result also serves the binary searches and the set
    // comparison further down.
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    return items;
}

} // namespace

// The state is allocated before reset() runs, and the members dereference m_state without a null
// test. If reset() fails the iterator object still exists, and the failure shows only in
// ReturnStatus.
MItMeshPolygon::MItMeshPolygon(const MObject& polyObject, MStatus* ReturnStatus)
    : m_state(std::make_unique<MeshIteration>())
{
    reportStatus(ReturnStatus, reset(polyObject));
}

MItMeshPolygon::MItMeshPolygon(
    const MDagPath& polyObject, MObject& component, MStatus* ReturnStatus)
    : m_state(std::make_unique<MeshIteration>())
{
    reportStatus(ReturnStatus, reset(polyObject, component));
}

// Defaulted here, where meshIteration.h has been included, because unique_ptr needs the complete
// MeshIteration type to delete it.
MItMeshPolygon::~MItMeshPolygon() = default;

// Being finished is an ordinary answer, so the status is success whatever the result.
bool MItMeshPolygon::isDone(MStatus* ReturnStatus)
{
    reportStatus(ReturnStatus, MStatus::kSuccess);
    return m_state->isDone();
}

MStatus MItMeshPolygon::next()
{
    return m_state->step();
}

MStatus MItMeshPolygon::reset()
{
    return m_state->rewind();
}

// Iterates a bare mesh object: there is no DAG path and the component is null. The component type
// passed along is what makes the shared MeshIteration walk faces here, while MItMeshVertex passes
// kMeshVertComponent to the same function.
MStatus MItMeshPolygon::reset(const MObject& polyObject)
{
    return m_state->reset(polyObject, nullptr, MObject(), MFn::kMeshPolygonComponent);
}

// The counterpart for a DAG path: the object argument is null and the path's address is passed
// instead, together with the caller's component.
MStatus MItMeshPolygon::reset(const MDagPath& polyObject, MObject& component)
{
    return m_state->reset(MObject(), &polyObject, component, MFn::kMeshPolygonComponent);
}

// Asks ready() and not current(), since the count belongs to the whole iteration and needs no face
// to stand on.
unsigned int MItMeshPolygon::count(MStatus* ReturnStatus)
{
    reportStatus(ReturnStatus, m_state->ready() ? MStatus::kSuccess : MStatus::kInvalidParameter);
    return static_cast<unsigned int>(m_state->count());
}

int MItMeshPolygon::index(MStatus* ReturnStatus)
{
    const MeshIteration* it = current(m_state, ReturnStatus);
    return it ? it->index() : -1;
}

// prevIndex is read before the move, because setIndex() on the state changes the position. It is
// filled in even when the new index is refused, and is -1 when the iteration had already finished.
MStatus MItMeshPolygon::setIndex(int index, int& prevIndex)
{
    prevIndex = m_state->isDone() ? -1 : m_state->index();
    return m_state->setIndex(index) ? MStatus::kSuccess : MStatus::kInvalidParameter;
}

MObject MItMeshPolygon::currentItem(MStatus* ReturnStatus)
{
    const MeshIteration* it = current(m_state, ReturnStatus);
    return it ? it->currentItem() : MObject();
}

MObject MItMeshPolygon::polygon(MStatus* ReturnStatus)
{
    return currentItem(ReturnStatus);
}

unsigned int MItMeshPolygon::polygonVertexCount(MStatus* ReturnStatus)
{
    const MeshIteration* it = current(m_state, ReturnStatus);
    return it ? static_cast<unsigned int>(it->topology->faceVertexCount(it->index())) : 0;
}

// The argument is a corner of the face, the result a vertex of the mesh. For a face with vertices
// 4, 5, 9, 8, corner 2 gives 9 and corner 4 gives -1 with kInvalidParameter.
int MItMeshPolygon::vertexIndex(int index, MStatus* ReturnStatus)
{
    const MeshIteration* it = atCorner(m_state, index, ReturnStatus);
    return it ? it->topology->faceVertex(it->index(), index) : -1;
}

// Lists mesh vertex ids in corner order, so entry i agrees with vertexIndex(i) and with point i of
// getPoints(). The array is cleared only once the iterator is known to be valid, so a failed call
// leaves it as it was.
MStatus MItMeshPolygon::getVertices(MIntArray& vertices)
{
    MStatus status;
    const MeshIteration* it = current(m_state, &status);
    if (!it)
        return status;
    vertices.clear();
    for (int corner = 0; corner < it->topology->faceVertexCount(it->index()); ++corner)
        vertices.append(it->topology->faceVertex(it->index(), corner));
    return MStatus::kSuccess;
}

// One edge id for each side, in side order. A face has as many sides as corners, hence the loop
// over faceVertexCount().
MStatus MItMeshPolygon::getEdges(MIntArray& edges)
{
    MStatus status;
    const MeshIteration* it = current(m_state, &status);
    if (!it)
        return status;
    edges.clear();
    for (int side = 0; side < it->topology->faceVertexCount(it->index()); ++side)
        edges.append(it->topology->faceEdge(it->index(), side));
    return MStatus::kSuccess;
}

// The plain average of the corners, not weighted by area. Corners (0,0,0), (2,0,0), (2,2,0),
// (0,2,0) sum to (4,4,0), and dividing by 4 gives (1,1,0).
MPoint MItMeshPolygon::center(MSpace::Space space, MStatus* ReturnStatus)
{
    MPointArray points;
    const MStatus status = getPoints(points, space);
    reportStatus(ReturnStatus, status);
    // The length test keeps the division below from dividing by zero; an empty face yields a
    // default point while the status stays success.
    if (!status || points.length() == 0)
        return MPoint();
    MVector sum(0, 0, 0);
    for (unsigned int i = 0; i < points.length(); ++i)
        sum += MVector(points[i]);
    return MPoint(sum / static_cast<double>(points.length()));
}

// The corner is checked first and the space second. atCorner() has already written the status by
// the time matrixFor() can refuse the space, so that refusal has to report again.
MPoint MItMeshPolygon::point(int index, MSpace::Space space, MStatus* ReturnStatus)
{
    const MeshIteration* it = atCorner(m_state, index, ReturnStatus);
    MMatrix matrix;
    if (!it)
        return MPoint();
    if (!it->matrixFor(space, matrix)) {
        reportStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MPoint();
    }
    return cornerPoint(*it, index) * matrix;
}

// The outcome goes both to ReturnStatus and to the return value. center() and getArea() build on
// this, which is how they get their points already in the asked space.
MStatus MItMeshPolygon::getPoints(
    MPointArray& pointArray, MSpace::Space space, MStatus* ReturnStatus)
{
    MStatus status;
    const MeshIteration* it = current(m_state, &status);
    MMatrix matrix;
    if (it && !it->matrixFor(space, matrix))
        status = MStatus::kInvalidParameter;
    reportStatus(ReturnStatus, status);
    // Past this test `it` is not null and the matrix is filled, because both failures above leave
    // a bad status.
    if (!status)
        return status;
    pointArray.clear();
    for (int corner = 0; corner < it->topology->faceVertexCount(it->index()); ++corner)
        pointArray.append(cornerPoint(*it, corner) * matrix);
    return MStatus::kSuccess;
}

// Writes through an MFnMesh and not into the iteration's own data. The index is a corner,
// translated to a mesh vertex, so the other faces that use that vertex move with it.
MStatus MItMeshPolygon::setPoint(const MPoint& point, unsigned int index, MSpace::Space space)
{
    MStatus status;
    // The cast lets one test cover both ends: an unsigned 4294967295 turns into -1 and atCorner()
    // refuses it.
    MeshIteration* it = atCorner(m_state, static_cast<int>(index), &status);
    if (!it)
        return status;
    MFnMesh writer = writerOf(*it);
    status = writer.setPoint(
        it->topology->faceVertex(it->index(), static_cast<int>(index)), point, space);
    // The iteration reads the mesh again only after a successful write, so that later queries work
    // from the moved point; a failed write has nothing new to read.
    if (status)
        it->reread(false);
    return status;
}

// Hands each corner to setPoint(), which writes and rereads every time. The loop stops at the
// first failure and returns its status, and corners written before it keep their new positions.
MStatus MItMeshPolygon::setPoints(MPointArray& pointArray, MSpace::Space space)
{
    MStatus status;
    const MeshIteration* it = current(m_state, &status);
    if (!it)
        return status;
    // The size is compared before anything is written, so an array of the wrong length changes no
    // point.
    if (pointArray.length()
        != static_cast<unsigned int>(it->topology->faceVertexCount(it->index())))
        return MStatus::kInvalidParameter;
    for (unsigned int corner = 0; status && corner < pointArray.length(); ++corner)
        status = setPoint(pointArray[corner], corner, space);
    return status;
}

MStatus MItMeshPolygon::getArea(double& area, MSpace::Space space)
{
    MPointArray points;
    const MStatus status = getPoints(points, space);
    if (!status)
        return status;
    // Half the length of the Newell vector of the corners in the asked space.
    MVector sum(0, 0, 0);
    // With no points the loop body, and so the modulo by n, never runs and the area comes out as
    // 0.
    const unsigned int n = points.length();
    for (unsigned int k = 0; k < n; ++k) {
        const MPoint& a = points[k];
        // The modulo closes the loop by pairing the last corner with the first: for n = 4, k = 3
        // pairs with 0.
        const MPoint& b = points[(k + 1) % n];
        // For the unit square (0,0), (1,0), (1,1), (0,1) in the z = 0 plane, the z terms are 0, 0,
        // 2 and 0. The sum is (0,0,2), and half its length gives the area 1.
        sum += MVector(
            (a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
    }
    area = 0.5 * sum.length();
    return MStatus::kSuccess;
}

// The normal of the face as a whole, computed from the mesh's own points and brought into the
// asked space last. `normal` is written only on success.
MStatus MItMeshPolygon::getNormal(MVector& normal, MSpace::Space space) const
{
    MStatus status;
    const MeshIteration* it = current(m_state, &status);
    MMatrix matrix;
    if (!it)
        return status;
    if (!it->matrixFor(space, matrix))
        return MStatus::kInvalidParameter;
    normal = inSpace(vnhost::geometry::faceNormal(*it->mesh, *it->topology, it->index()), matrix);
    return MStatus::kSuccess;
}

namespace {

/// The normal ids of the face's corners and the normal of each corner.
void cornerNormals(const MeshIteration& it, std::vector<int>& ids, std::vector<MVector>& normals)
{
    std::vector<int> all;
    std::vector<MVector> byId;
    // Fills tables for the whole mesh on each call: `all` holds an id for each face-vertex, `byId`
    // the normal of each id. Asking corner by corner repeats this work, whereas getNormals() does
    // it once for the face.
    vnhost::geometry::normalIds(*it.mesh, *it.topology, all, byId);
    ids.clear();
    normals.clear();
    const int face = it.index();
    for (int corner = 0; corner < it.topology->faceVertexCount(face); ++corner) {
        // Face-vertex data lies face after face, so a corner is found at the face's start plus its
        // number. If the face starts at 4, its corner 2 is entry 6. The UV lookups below use the
        // same layout.
        const int id = all[static_cast<size_t>(it.topology->faceStart(face) + corner)];
        ids.push_back(id);
        normals.push_back(byId[static_cast<size_t>(id)]);
    }
}

} // namespace

// vertexIndex is a corner of the face, not a mesh vertex id. atCorner() checks it against the
// face's corner count, and cornerNormals() yields one entry for each corner, which keeps
// normals[vertexIndex] in range.
MStatus MItMeshPolygon::getNormal(
    unsigned int vertexIndex, MVector& normal, MSpace::Space space) const
{
    MStatus status;
    const MeshIteration* it = atCorner(m_state, static_cast<int>(vertexIndex), &status);
    MMatrix matrix;
    if (!it)
        return status;
    if (!it->matrixFor(space, matrix))
        return MStatus::kInvalidParameter;
    std::vector<int> ids;
    std::vector<MVector> normals;
    cornerNormals(*it, ids, normals);
    normal = inSpace(normals[vertexIndex], matrix);
    return MStatus::kSuccess;
}

// One normal for each corner, in corner order. Corners that share a normal id repeat the normal,
// so the array lines up with getVertices().
MStatus MItMeshPolygon::getNormals(MVectorArray& vectorArray, MSpace::Space space) const
{
    MStatus status;
    const MeshIteration* it = current(m_state, &status);
    MMatrix matrix;
    if (!it)
        return status;
    if (!it->matrixFor(space, matrix))
        return MStatus::kInvalidParameter;
    std::vector<int> ids;
    std::vector<MVector> normals;
    cornerNormals(*it, ids, normals);
    vectorArray.clear();
    for (const MVector& normal : normals)
        vectorArray.append(inSpace(normal, matrix));
    return MStatus::kSuccess;
}

// Returns the id that normalIds() gave the corner, or -1 when the iterator or the corner is
// invalid.
int MItMeshPolygon::normalIndex(int localVertexIndex, MStatus* ReturnStatus) const
{
    const MeshIteration* it = atCorner(m_state, localVertexIndex, ReturnStatus);
    if (!it)
        return -1;
    std::vector<int> ids;
    std::vector<MVector> normals;
    cornerNormals(*it, ids, normals);
    return ids[static_cast<size_t>(localVertexIndex)];
}

MStatus MItMeshPolygon::numTriangles(int& triCount) const
{
    MStatus status;
    const MeshIteration* it = current(m_state, &status);
    // A face of n corners splits into n - 2 triangles: 2 for a quad, 3 for a pentagon. The clamp
    // keeps a face of fewer than two corners from giving a negative count, and a failed call
    // leaves triCount alone.
    if (it)
        triCount = std::max(0, it->topology->faceVertexCount(it->index()) - 2);
    return status;
}

// Builds all triangles of the face and copies one out, so a caller that wants them all does less
// work with getTriangles(). The local arrays keep the caller's untouched when the index is
// refused.
MStatus MItMeshPolygon::getTriangle(
    int localTriIndex, MPointArray& points, MIntArray& vertexList, MSpace::Space space) const
{
    MPointArray all;
    MIntArray vertices;
    const MStatus status = getTriangles(all, vertices, space);
    if (!status)
        return status;
    // vertexList holds three entries for each triangle. A quad has 6, so index 1 starts at 3 and
    // passes, while index 2 starts at 6 and is refused.
    if (localTriIndex < 0 || 3 * static_cast<unsigned int>(localTriIndex) >= vertices.length())
        return MStatus::kInvalidParameter;
    points.clear();
    vertexList.clear();
    for (unsigned int k = 0; k < 3; ++k) {
        points.append(all[3 * static_cast<unsigned int>(localTriIndex) + k]);
        vertexList.append(vertices[3 * static_cast<unsigned int>(localTriIndex) + k]);
    }
    return MStatus::kSuccess;
}

// faceTriangles() answers with corner numbers within the face, three to a triangle. Each is turned
// into a point and a mesh vertex id in the same step, so points[i] always belongs to
// vertexList[i].
MStatus MItMeshPolygon::getTriangles(
    MPointArray& points, MIntArray& vertexList, MSpace::Space space) const
{
    MStatus status;
    const MeshIteration* it = current(m_state, &status);
    MMatrix matrix;
    if (!it)
        return status;
    if (!it->matrixFor(space, matrix))
        return MStatus::kInvalidParameter;
    std::vector<int> corners;
    vnhost::geometry::faceTriangles(it->topology->faceVertexCount(it->index()), corners);
    points.clear();
    vertexList.clear();
    for (int corner : corners) {
        points.append(cornerPoint(*it, corner) * matrix);
        vertexList.append(it->topology->faceVertex(it->index(), corner));
    }
    return MStatus::kSuccess;
}

// Tests the corner count alone: three or more corners pass, whatever their positions.
bool MItMeshPolygon::hasValidTriangulation(MStatus* ReturnStatus) const
{
    const MeshIteration* it = current(m_state, ReturnStatus);
    return it && it->topology->faceVertexCount(it->index()) >= 3;
}

// True only if every corner has a UV id, so a single unmapped corner, marked by a negative id, is
// enough for false. A missing set also gives false, while ReturnStatus keeps what current()
// reported.
bool MItMeshPolygon::hasUVs(MStatus* ReturnStatus) const
{
    const MeshIteration* it = current(m_state, ReturnStatus);
    if (!it)
        return false;
    const auto* set = uvSetOf(*it, nullptr);
    if (!set)
        return false;
    const int start = it->topology->faceStart(it->index());
    for (int corner = 0; corner < it->topology->faceVertexCount(it->index()); ++corner)
        if (set->faceVertexUVs[static_cast<size_t>(start + corner)] < 0)
            return false;
    return true;
}

// The two ways to have no UV differ in status: an unknown set is kInvalidParameter, an unmapped
// corner of an existing set is kFailure. `index` changes only on success.
MStatus MItMeshPolygon::getUVIndex(int vertex, int& index, const MString* uvSet) const
{
    MStatus status;
    const MeshIteration* it = atCorner(m_state, vertex, &status);
    if (!it)
        return status;
    const auto* set = uvSetOf(*it, uvSet);
    if (!set)
        return MStatus::kInvalidParameter;
    const int uv
        = set->faceVertexUVs[static_cast<size_t>(it->topology->faceStart(it->index()) + vertex)];
    if (uv < 0)
        return MStatus::kFailure;
    index = uv;
    return MStatus::kSuccess;
}

MStatus MItMeshPolygon::getUV(int vertex, float2& uvPoint, const MString* uvSet) const
{
    int uv = -1;
    const MStatus status = getUVIndex(vertex, uv, uvSet);
    if (!status)
        return status;
    // getUVIndex() has just succeeded with the same set name, which proves the set exists and uv
    // is not negative, so neither is tested again.
    const auto* set = uvSetOf(*m_state, uvSet);
    uvPoint[0] = set->u[static_cast<size_t>(uv)];
    uvPoint[1] = set->v[static_cast<size_t>(uv)];
    return MStatus::kSuccess;
}

// Goes through getUV() for each corner, so the first unmapped corner ends the call with kFailure
// and the arrays then hold only the corners before it.
MStatus MItMeshPolygon::getUVs(MFloatArray& uArray, MFloatArray& vArray, const MString* uvSet) const
{
    MStatus status;
    const MeshIteration* it = current(m_state, &status);
    if (!it)
        return status;
    uArray.clear();
    vArray.clear();
    for (int corner = 0; corner < it->topology->faceVertexCount(it->index()); ++corner) {
        float2 uv;
        status = getUV(corner, uv, uvSet);
        if (!status)
            return status;
        uArray.append(uv[0]);
        vArray.append(uv[1]);
    }
    return MStatus::kSuccess;
}

// Neighbours are found across shared edges; a face that touches this one at a single corner is not
// listed. A neighbour sharing two edges is found twice, and distinct() reduces it to one entry in
// a sorted list.
MStatus MItMeshPolygon::getConnectedFaces(MIntArray& faces)
{
    MStatus status;
    const MeshIteration* it = current(m_state, &status);
    if (!it)
        return status;
    std::vector<int> found;
    const int face = it->index();
    for (int side = 0; side < it->topology->faceVertexCount(face); ++side) {
        const int edge = it->topology->faceEdge(face, side);
        const auto& edgeFaces = it->topology->edgeFaces();
        for (const int* other = edgeFaces.begin(edge); other != edgeFaces.end(edge); ++other)
            if (*other != face)
                found.push_back(*other);
    }
    faces.items() = distinct(std::move(found));
    return MStatus::kSuccess;
}

// Collects the edges that leave the face's corners without being sides of the face. The face's own
// sides are sorted first because binary_search needs sorted input.
MStatus MItMeshPolygon::getConnectedEdges(MIntArray& edges)
{
    MStatus status;
    const MeshIteration* it = current(m_state, &status);
    if (!it)
        return status;
    const int face = it->index();
    std::vector<int> own, found;
    for (int side = 0; side < it->topology->faceVertexCount(face); ++side)
        own.push_back(it->topology->faceEdge(face, side));
    own = distinct(std::move(own));
    const auto& vertexEdges = it->topology->vertexEdges();
    for (int corner = 0; corner < it->topology->faceVertexCount(face); ++corner) {
        const int vertex = it->topology->faceVertex(face, corner);
        for (const int* edge = vertexEdges.begin(vertex); edge != vertexEdges.end(vertex); ++edge)
            if (!std::binary_search(own.begin(), own.end(), *edge))
                found.push_back(*edge);
    }
    // An edge joining two corners of the face without being one of its sides is met from both
    // ends, so repeats have to be removed.
    edges.items() = distinct(std::move(found));
    return MStatus::kSuccess;
}

// Vertices one edge away from the face, leaving out its own corners. Looping over `own` after
// distinct() visits each corner vertex once even if the face repeats it.
MStatus MItMeshPolygon::getConnectedVertices(MIntArray& vertices)
{
    MStatus status;
    const MeshIteration* it = current(m_state, &status);
    if (!it)
        return status;
    const int face = it->index();
    std::vector<int> own, found;
    for (int corner = 0; corner < it->topology->faceVertexCount(face); ++corner)
        own.push_back(it->topology->faceVertex(face, corner));
    own = distinct(std::move(own));
    const auto& vertexEdges = it->topology->vertexEdges();
    for (int vertex : own)
        for (const int* edge = vertexEdges.begin(vertex); edge != vertexEdges.end(vertex); ++edge) {
            const int other = it->topology->otherEnd(*edge, vertex);
            if (!std::binary_search(own.begin(), own.end(), other))
                found.push_back(other);
        }
    vertices.items() = distinct(std::move(found));
    return MStatus::kSuccess;
}

// The cast is needed because getConnectedFaces() is not declared const; it reads the iteration
// through a pointer to const. faceCount is set only on success.
MStatus MItMeshPolygon::numConnectedFaces(int& faceCount) const
{
    MIntArray faces;
    const MStatus status = const_cast<MItMeshPolygon*>(this)->getConnectedFaces(faces);
    if (status)
        faceCount = static_cast<int>(faces.length());
    return status;
}

MStatus MItMeshPolygon::numConnectedEdges(int& edgeCount) const
{
    MIntArray edges;
    const MStatus status = const_cast<MItMeshPolygon*>(this)->getConnectedEdges(edges);
    if (status)
        edgeCount = static_cast<int>(edges.length());
    return status;
}

// True for the face's own corners, which are the very vertices getConnectedVertices() leaves out.
// The index picks the row of vertexFaces() to search, so its range is checked first.
bool MItMeshPolygon::isConnectedToVertex(int index, MStatus* ReturnStatus)
{
    const MeshIteration* it = current(m_state, ReturnStatus);
    return it && index >= 0 && index < it->topology->numVertices()
        && it->topology->vertexFaces().contains(index, it->index());
}

// True for the sides of the face, unlike getConnectedEdges(), which excludes them. The index picks
// a row here too, hence the range test before contains().
bool MItMeshPolygon::isConnectedToEdge(int index, MStatus* ReturnStatus)
{
    const MeshIteration* it = current(m_state, ReturnStatus);
    return it && index >= 0 && index < it->topology->numEdges()
        && it->topology->edgeFaces().contains(index, it->index());
}

// Relies on getConnectedFaces() returning a sorted list. A face is not connected to itself, and an
// index outside the mesh is simply not found.
bool MItMeshPolygon::isConnectedToFace(int index, MStatus* ReturnStatus)
{
    MIntArray faces;
    if (!current(m_state, ReturnStatus) || !getConnectedFaces(faces))
        return false;
    return std::binary_search(faces.items().begin(), faces.items().end(), index);
}

// One boundary side is enough. A face that meets the border at a corner only, with no side on it,
// gives false.
bool MItMeshPolygon::onBoundary(MStatus* ReturnStatus)
{
    const MeshIteration* it = current(m_state, ReturnStatus);
    if (!it)
        return false;
    for (int side = 0; side < it->topology->faceVertexCount(it->index()); ++side)
        if (it->topology->edgeOnBoundary(it->topology->faceEdge(it->index(), side)))
            return true;
    return false;
}

bool MItMeshPolygon::isPlanar(MStatus* ReturnStatus)
{
    const MeshIteration* it = current(m_state, ReturnStatus);
    if (!it)
        return false;
    const MVector normal = vnhost::geometry::faceNormal(*it->mesh, *it->topology, it->index());
    const int n = it->topology->faceVertexCount(it->index());
    // Three points or fewer always lie in one plane, so no tolerance is applied to them.
    if (n <= 3)
        return true;
    const MPoint& first = cornerPoint(*it, 0);
    // The dot product measures how far a corner lies from the first one along the normal. With
    // normal (0,0,1), a corner raised by 0.001 gives 0.001, above 1e-6, and the face is not
    // planar. Points are taken in the mesh's own coordinates.
    for (int corner = 1; corner < n; ++corner)
        if (std::abs((cornerPoint(*it, corner) - first) * normal) > 1e-6)
            return false;
    return true;
}

bool MItMeshPolygon::isConvex(MStatus* ReturnStatus)
{
    const MeshIteration* it = current(m_state, ReturnStatus);
    if (!it)
        return false;
    // Every turn from one side to the next bends the same way as the face's normal.
    const MVector normal = vnhost::geometry::faceNormal(*it->mesh, *it->topology, it->index());
    const int n = it->topology->faceVertexCount(it->index());
    for (int k = 0; k < n; ++k) {
        // Adding n before the modulo keeps the index from going negative: for k = 0 and n = 4 it
        // gives 3, the last corner.
        const MVector in = cornerPoint(*it, k) - cornerPoint(*it, (k + n - 1) % n);
        const MVector out = cornerPoint(*it, (k + 1) % n) - cornerPoint(*it, k);
        // Going along (1,0,0) and then (0,-1,0) gives the cross product (0,0,-1), which against a
        // normal of (0,0,1) is -1, so the face is not convex. Corners on a straight line give 0
        // and pass, and the small margin absorbs rounding.
        if ((in ^ out) * normal < -1e-12)
            return false;
    }
    return true;
}

// Looks for another face with the same set of vertices. The sets are sorted, so starting corner
// and winding do not matter: 4, 5, 8, 1 and 1, 8, 5, 4 both become 1, 4, 5, 8.
bool MItMeshPolygon::isLamina(MStatus* ReturnStatus)
{
    const MeshIteration* it = current(m_state, ReturnStatus);
    if (!it)
        return false;
    const MeshIteration& state = *it;
    auto verticesOf = [&](int face) {
        std::vector<int> vertices;
        for (int corner = 0; corner < state.topology->faceVertexCount(face); ++corner)
            vertices.push_back(state.topology->faceVertex(face, corner));
        return distinct(std::move(vertices));
    };
    const std::vector<int> own = verticesOf(state.index());
    const auto& around = state.topology->vertexFaces();
    // Searching around one corner is enough, since a face with the same vertices must use this one
    // as well.
    const int first = state.topology->faceVertex(state.index(), 0);
    for (const int* face = around.begin(first); face != around.end(first); ++face)
        if (*face != state.index() && verticesOf(*face) == own)
            return true;
    return false;
}

bool MItMeshPolygon::isHoled(MStatus* ReturnStatus)
{
    // Faces here are single loops: a mesh has no holed faces.
    current(m_state, ReturnStatus);
    return false;
}

// Measured on the mesh's own points, with no space applied, unlike getArea(). False can also mean
// an invalid iterator, which only ReturnStatus tells apart.
bool MItMeshPolygon::zeroArea(MStatus* ReturnStatus)
{
    const MeshIteration* it = current(m_state, ReturnStatus);
    return it && vnhost::geometry::faceArea(*it->mesh, *it->topology, it->index()) <= 1e-12;
}

MStatus MItMeshPolygon::geomChanged()
{
    return m_state->geomChanged();
}

MStatus MItMeshPolygon::updateSurface()
{
    return m_state->updateSurface();
}

// Meshes here hold no colour sets; each member still checks the iterator.

bool MItMeshPolygon::hasColor(MStatus* ReturnStatus) const
{
    current(m_state, ReturnStatus);
    return false;
}

// The outputs of the colour getters are reset before the iterator is checked, so the caller gets a
// default value, -1 or an empty array along with the error. On a valid face the answer is
// kFailure, otherwise the status from current().
MStatus MItMeshPolygon::getColor(MColor& color, const MString*)
{
    color = MColor();
    MStatus status;
    return current(m_state, &status) ? MStatus::kFailure : status;
}

MStatus MItMeshPolygon::getColor(MColor& color, int)
{
    color = MColor();
    MStatus status;
    return current(m_state, &status) ? MStatus::kFailure : status;
}

MStatus MItMeshPolygon::getColorIndex(int, int& colorIndex, const MString*)
{
    colorIndex = -1;
    MStatus status;
    return current(m_state, &status) ? MStatus::kFailure : status;
}

MStatus MItMeshPolygon::getColorIndices(MIntArray& colorIndex, const MString*)
{
    colorIndex.clear();
    MStatus status;
    return current(m_state, &status) ? MStatus::kFailure : status;
}

MStatus MItMeshPolygon::getColors(MColorArray& colors, const MString*)
{
    colors.clear();
    MStatus status;
    return current(m_state, &status) ? MStatus::kFailure : status;
}
