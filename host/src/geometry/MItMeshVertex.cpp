// MItMeshVertex: the vertices of a mesh with their neighbourhood.
#include "geometry/meshIteration.h"

#include <maya/MDagPath.h>
#include <maya/MFnMesh.h>
#include <maya/MItMeshVertex.h>

#include <algorithm>

using vnhost::geometry::MeshIteration;
using vnhost::geometry::reportStatus;

using vnhost::geometry::current;
using vnhost::geometry::inSpace;
using vnhost::geometry::uvSetOf;
using vnhost::geometry::writerOf;

// Allocates the state before reset() uses it, so a failed reset still leaves an object whose
// members can be called; ReturnStatus is the only sign of the failure.
MItMeshVertex::MItMeshVertex(MObject& polyObject, MStatus* ReturnStatus)
    : m_state(std::make_unique<MeshIteration>())
{
    reportStatus(ReturnStatus, reset(polyObject));
}

MItMeshVertex::MItMeshVertex(const MDagPath& polyObject, MObject& component, MStatus* ReturnStatus)
    : m_state(std::make_unique<MeshIteration>())
{
    reportStatus(ReturnStatus, reset(polyObject, component));
}

// Placed after the include of meshIteration.h because deleting through unique_ptr needs
// MeshIteration to be a complete type.
MItMeshVertex::~MItMeshVertex() = default;

bool MItMeshVertex::isDone(MStatus* ReturnStatus)
{
    reportStatus(ReturnStatus, MStatus::kSuccess);
    return m_state->isDone();
}

MStatus MItMeshVertex::next()
{
    return m_state->step();
}

MStatus MItMeshVertex::reset()
{
    return m_state->rewind();
}

// kMeshVertComponent makes the shared iteration walk vertices, so index() on the state is a mesh
// vertex id throughout this class.
MStatus MItMeshVertex::reset(MObject& polyObject)
{
    return m_state->reset(polyObject, nullptr, MObject(), MFn::kMeshVertComponent);
}

MStatus MItMeshVertex::reset(const MDagPath& polyObject, MObject& component)
{
    return m_state->reset(MObject(), &polyObject, component, MFn::kMeshVertComponent);
}

// Needs only a ready iteration, not a current vertex, and so tests ready().
int MItMeshVertex::count(MStatus* ReturnStatus)
{
    reportStatus(ReturnStatus, m_state->ready() ? MStatus::kSuccess : MStatus::kInvalidParameter);
    return m_state->count();
}

int MItMeshVertex::index(MStatus* ReturnStatus)
{
    const MeshIteration* it = current(m_state, ReturnStatus);
    return it ? it->index() : -1;
}

// The old position is saved before the state moves, with -1 standing for a finished iteration. An
// index the state refuses gives kInvalidParameter, with prevIndex still filled in.
MStatus MItMeshVertex::setIndex(int index, int& prevIndex)
{
    prevIndex = m_state->isDone() ? -1 : m_state->index();
    return m_state->setIndex(index) ? MStatus::kSuccess : MStatus::kInvalidParameter;
}

MObject MItMeshVertex::currentItem(MStatus* ReturnStatus)
{
    const MeshIteration* it = current(m_state, ReturnStatus);
    return it ? it->currentItem() : MObject();
}

MObject MItMeshVertex::vertex(MStatus* ReturnStatus)
{
    return currentItem(ReturnStatus);
}

// The two failures share one exit. With a null `it`, current() has already reported the reason;
// when only the space is refused, the status has to be replaced here.
MPoint MItMeshVertex::position(MSpace::Space space, MStatus* ReturnStatus)
{
    const MeshIteration* it = current(m_state, ReturnStatus);
    MMatrix matrix;
    if (!it || !it->matrixFor(space, matrix)) {
        if (it)
            reportStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MPoint();
    }
    return it->mesh->points()[static_cast<size_t>(it->index())] * matrix;
}

// The write goes through an MFnMesh, so the iteration has to read the mesh again before position()
// can return the new point. That happens only when the write succeeded.
MStatus MItMeshVertex::setPosition(const MPoint& point, MSpace::Space space)
{
    MStatus status;
    MeshIteration* it = current(m_state, &status);
    if (!it)
        return status;
    MFnMesh writer = writerOf(*it);
    status = writer.setPoint(it->index(), point, space);
    if (status)
        it->reread(false);
    return status;
}

// Reads and writes in the same space, so the offset is taken in that space too. A position of
// (1,2,3) moved by (0,0,1) is written back as (1,2,4). If reading fails, nothing is written.
MStatus MItMeshVertex::translateBy(const MVector& vector, MSpace::Space space)
{
    MStatus status;
    const MPoint at = position(space, &status);
    return status ? setPosition(at + vector, space) : status;
}

// The current vertex picks the row and edgeIndex is the value looked for in it. The polygon
// iterator's tests use the caller's index as the row and therefore check its range first.
bool MItMeshVertex::connectedToEdge(int edgeIndex, MStatus* ReturnStatus)
{
    const MeshIteration* it = current(m_state, ReturnStatus);
    return it && it->topology->vertexEdges().contains(it->index(), edgeIndex);
}

bool MItMeshVertex::connectedToFace(int faceIndex, MStatus* ReturnStatus)
{
    const MeshIteration* it = current(m_state, ReturnStatus);
    return it && it->topology->vertexFaces().contains(it->index(), faceIndex);
}

// Copies the vertex's row of the topology in its stored order, with no sorting or removal of
// repeats, unlike getConnectedVertices().
MStatus MItMeshVertex::getConnectedEdges(MIntArray& edgeList)
{
    MStatus status;
    const MeshIteration* it = current(m_state, &status);
    if (!it)
        return status;
    const auto& edges = it->topology->vertexEdges();
    edgeList.items().assign(edges.begin(it->index()), edges.end(it->index()));
    return MStatus::kSuccess;
}

MStatus MItMeshVertex::getConnectedFaces(MIntArray& faceList)
{
    MStatus status;
    const MeshIteration* it = current(m_state, &status);
    if (!it)
        return status;
    const auto& faces = it->topology->vertexFaces();
    faceList.items().assign(faces.begin(it->index()), faces.end(it->index()));
    return MStatus::kSuccess;
}

// Follows each edge at the vertex to its far end. Two edges leading to the same vertex would list
// it twice, so the ends are sorted and repeats dropped; the result is in id order, not in order
// around the vertex.
MStatus MItMeshVertex::getConnectedVertices(MIntArray& vertexList)
{
    MStatus status;
    const MeshIteration* it = current(m_state, &status);
    if (!it)
        return status;
    const auto& edges = it->topology->vertexEdges();
    std::vector<int> others;
    for (const int* edge = edges.begin(it->index()); edge != edges.end(it->index()); ++edge)
        others.push_back(it->topology->otherEnd(*edge, it->index()));
    std::sort(others.begin(), others.end());
    others.erase(std::unique(others.begin(), others.end()), others.end());
    vertexList.items() = std::move(others);
    return MStatus::kSuccess;
}

// edgeCount is written only when there is a current vertex; otherwise it keeps the caller's value
// and the status tells why.
MStatus MItMeshVertex::numConnectedEdges(int& edgeCount) const
{
    MStatus status;
    const MeshIteration* it = current(m_state, &status);
    if (it)
        edgeCount = it->topology->vertexEdges().count(it->index());
    return status;
}

MStatus MItMeshVertex::numConnectedFaces(int& faceCount) const
{
    MStatus status;
    const MeshIteration* it = current(m_state, &status);
    if (it)
        faceCount = it->topology->vertexFaces().count(it->index());
    return status;
}

MStatus MItMeshVertex::getOppositeVertex(int& vertexId, int edgeId)
{
    MStatus status;
    const MeshIteration* it = current(m_state, &status);
    if (!it)
        return status;
    // edgeId comes from the caller, so its range is checked before the topology is asked about it.
    if (edgeId < 0 || edgeId >= it->topology->numEdges())
        return MStatus::kInvalidParameter;
    const int other = it->topology->otherEnd(edgeId, it->index());
    // A negative answer means the edge gives no opposite vertex for this one. It is reported as an
    // error and vertexId stays unchanged.
    if (other < 0)
        return MStatus::kInvalidParameter;
    vertexId = other;
    return MStatus::kSuccess;
}

// A single boundary edge at the vertex is enough. A vertex without edges gives false, because
// any_of over an empty range is false.
bool MItMeshVertex::onBoundary(MStatus* ReturnStatus)
{
    const MeshIteration* it = current(m_state, ReturnStatus);
    if (!it)
        return false;
    const auto& edges = it->topology->vertexEdges();
    return std::any_of(edges.begin(it->index()), edges.end(it->index()),
        [&](int edge) { return it->topology->edgeOnBoundary(edge); });
}

namespace {

/// The normal id and normal of the vertex at each of its face-vertices, face by face.
struct VertexNormals {
    // Parallel arrays: entry i of faces, ids and normals describes the same face around the
    // vertex, so they must be appended to together.
    std::vector<int> faces, ids;
    std::vector<MVector> normals;

    explicit VertexNormals(const MeshIteration& it)
    {
        std::vector<int> all;
        std::vector<MVector> byId;
        // Builds the normal tables for the whole mesh each time a VertexNormals is made, so
        // callers create one and reuse it for the whole query.
        vnhost::geometry::normalIds(*it.mesh, *it.topology, all, byId);
        const int vertex = it.index();
        const auto& around = it.topology->vertexFaces();
        for (const int* face = around.begin(vertex); face != around.end(vertex); ++face)
            for (int corner = 0; corner < it.topology->faceVertexCount(*face); ++corner)
                if (it.topology->faceVertex(*face, corner) == vertex) {
                    const int id = all[static_cast<size_t>(it.topology->faceStart(*face) + corner)];
                    faces.push_back(*face);
                    ids.push_back(id);
                    normals.push_back(byId[static_cast<size_t>(id)]);
                    // Stops at the first corner that matches, which keeps one entry for each face
                    // even if a face uses the vertex more than once.
                    break;
                }
    }
};

} // namespace

// A single normal for the vertex as a whole, taken from vertexNormal(). The overload with a face
// index and getNormals() use the separate normals at each face instead.
MStatus MItMeshVertex::getNormal(MVector& vector, MSpace::Space space)
{
    MStatus status;
    const MeshIteration* it = current(m_state, &status);
    MMatrix matrix;
    if (!it)
        return status;
    if (!it->matrixFor(space, matrix))
        return MStatus::kInvalidParameter;
    vector = inSpace(
        vnhost::geometry::vertexNormal(*it->mesh, *it->topology, it->index(), false), matrix);
    return MStatus::kSuccess;
}

// faceIndex is a mesh face id, not a position around the vertex. A face that does not touch the
// vertex gives kInvalidParameter and leaves `vector` alone.
MStatus MItMeshVertex::getNormal(MVector& vector, int faceIndex, MSpace::Space space)
{
    MStatus status;
    const MeshIteration* it = current(m_state, &status);
    MMatrix matrix;
    if (!it)
        return status;
    if (!it->matrixFor(space, matrix))
        return MStatus::kInvalidParameter;
    const VertexNormals normals(*it);
    const auto found = std::find(normals.faces.begin(), normals.faces.end(), faceIndex);
    if (found == normals.faces.end())
        return MStatus::kInvalidParameter;
    // The offset found in `faces` is valid in `normals` because the arrays run in parallel: with
    // faces 3, 7, 9 and faceIndex 7, the offset is 1 and normals[1] is returned.
    vector = inSpace(normals.normals[static_cast<size_t>(found - normals.faces.begin())], matrix);
    return MStatus::kSuccess;
}

// One normal for each touching face, repeats included, so a smooth vertex can give the same normal
// several times.
MStatus MItMeshVertex::getNormals(MVectorArray& vectorArray, MSpace::Space space)
{
    MStatus status;
    const MeshIteration* it = current(m_state, &status);
    MMatrix matrix;
    if (!it)
        return status;
    if (!it->matrixFor(space, matrix))
        return MStatus::kInvalidParameter;
    const VertexNormals normals(*it);
    vectorArray.clear();
    for (const MVector& normal : normals.normals)
        vectorArray.append(inSpace(normal, matrix));
    return MStatus::kSuccess;
}

// Distinct ids in ascending order, so the list can be shorter than that of getNormals(): ids 5, 8,
// 5 give three normals there but only 5, 8 here. The entries of the two therefore do not
// correspond.
MStatus MItMeshVertex::getNormalIndices(MIntArray& normalIndices) const
{
    MStatus status;
    const MeshIteration* it = current(m_state, &status);
    if (!it)
        return status;
    std::vector<int> ids = VertexNormals(*it).ids;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    normalIndices.items() = std::move(ids);
    return MStatus::kSuccess;
}

MStatus MItMeshVertex::getUVs(
    MFloatArray& uArray, MFloatArray& vArray, MIntArray& faceIds, const MString* uvSet) const
{
    MStatus status;
    const MeshIteration* it = current(m_state, &status);
    if (!it)
        return status;
    // Cleared before the set is looked up, so the missing-set returns below hand back empty arrays
    // and not old contents.
    uArray.clear();
    vArray.clear();
    faceIds.clear();
    const auto* set = uvSetOf(*it, uvSet);
    // Asking for a named set that does not exist is an error. With a null or empty name, a mesh
    // without a set just means no UVs, which is a success with empty arrays.
    if (!set)
        return uvSet && uvSet->length() > 0 ? MStatus::kInvalidParameter : MStatus::kSuccess;
    const int vertex = it->index();
    const auto& around = it->topology->vertexFaces();
    // Unlike VertexNormals, this does not stop at the first match, so a face that uses the vertex
    // at two corners contributes both UVs. The three arrays grow together, and entry i of each
    // belongs to the same corner.
    for (const int* face = around.begin(vertex); face != around.end(vertex); ++face)
        for (int corner = 0; corner < it->topology->faceVertexCount(*face); ++corner) {
            if (it->topology->faceVertex(*face, corner) != vertex)
                continue;
            const int uv
                = set->faceVertexUVs[static_cast<size_t>(it->topology->faceStart(*face) + corner)];
            // A negative id marks an unmapped corner. It is skipped, so faceIds can hold fewer
            // faces than getConnectedFaces() lists.
            if (uv >= 0) {
                uArray.append(set->u[static_cast<size_t>(uv)]);
                vArray.append(set->v[static_cast<size_t>(uv)]);
                faceIds.append(*face);
            }
        }
    return MStatus::kSuccess;
}

// Takes the first UV that getUVs() finds, in the stored order of the faces, even if other faces
// give the vertex different ones. No UV at all is kFailure, although getUVs() itself calls that a
// success.
MStatus MItMeshVertex::getUV(float2& uvPoint, const MString* uvSet) const
{
    MFloatArray u, v;
    MIntArray faces;
    const MStatus status = getUVs(u, v, faces, uvSet);
    if (!status)
        return status;
    if (u.length() == 0)
        return MStatus::kFailure;
    uvPoint[0] = u[0];
    uvPoint[1] = v[0];
    return MStatus::kSuccess;
}

MStatus MItMeshVertex::numUVs(int& count, const MString* uvSet)
{
    MFloatArray u, v;
    MIntArray faces;
    const MStatus status = getUVs(u, v, faces, uvSet);
    if (!status)
        return status;
    // Distinct UV points: faces sharing a UV id count it once.
    const auto* set = uvSetOf(*m_state, uvSet);
    // getUVs() returns coordinates and faces but no ids, so the ids are looked up again from the
    // faces it listed. Comparing ids means that two UV points with equal coordinates but different
    // ids count as two.
    std::vector<int> ids;
    // Without a set, which getUVs() accepts when no name is given, the list stays empty and the
    // count is 0.
    if (set) {
        const int vertex = m_state->index();
        for (int face : faces.items())
            for (int corner = 0; corner < m_state->topology->faceVertexCount(face); ++corner)
                if (m_state->topology->faceVertex(face, corner) == vertex)
                    ids.push_back(set->faceVertexUVs[static_cast<size_t>(
                        m_state->topology->faceStart(face) + corner)]);
    }
    std::sort(ids.begin(), ids.end());
    // The distance to the end returned by std::unique is the number of distinct ids, so nothing
    // has to be erased: 4, 7, 4 sorts to 4, 4, 7 and counts 2.
    count = static_cast<int>(std::unique(ids.begin(), ids.end()) - ids.begin());
    return MStatus::kSuccess;
}

MStatus MItMeshVertex::geomChanged()
{
    return m_state->geomChanged();
}

MStatus MItMeshVertex::updateSurface()
{
    return m_state->updateSurface();
}

// Meshes here hold no colour sets; each member still checks the iterator.

bool MItMeshVertex::hasColor(MStatus* ReturnStatus) const
{
    current(m_state, ReturnStatus);
    return false;
}

// As in the polygon iterator, the output is reset first, and a valid vertex still answers
// kFailure. An invalid iterator returns the status from current() instead, so callers can tell the
// two cases apart.
MStatus MItMeshVertex::getColor(MColor& color, int, const MString*) const
{
    color = MColor();
    MStatus status;
    return current(m_state, &status) ? MStatus::kFailure : status;
}

MStatus MItMeshVertex::getColor(MColor& color, const MString*) const
{
    color = MColor();
    MStatus status;
    return current(m_state, &status) ? MStatus::kFailure : status;
}

MStatus MItMeshVertex::getColorIndices(MIntArray& colorIndex, const MString*) const
{
    colorIndex.clear();
    MStatus status;
    return current(m_state, &status) ? MStatus::kFailure : status;
}

MStatus MItMeshVertex::getColors(MColorArray& colors, const MString*) const
{
    colors.clear();
    MStatus status;
    return current(m_state, &status) ? MStatus::kFailure : status;
}
