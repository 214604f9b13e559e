// MItMeshEdge: the edges of a mesh with their ends, faces and neighbours.
#include "geometry/meshIteration.h"

#include <maya/MDagPath.h>
#include <maya/MFnMesh.h>
#include <maya/MItMeshEdge.h>

#include <algorithm>

using vnhost::geometry::current;
using vnhost::geometry::MeshIteration;
using vnhost::geometry::reportStatus;
using vnhost::geometry::writerOf;

// The state is created before the body runs because reset() works through it. If reset() fails,
// the state object still exists and the other methods can be called.
MItMeshEdge::MItMeshEdge(MObject& polyObject, MStatus* ReturnStatus)
    : m_state(std::make_unique<MeshIteration>())
{
    reportStatus(ReturnStatus, reset(polyObject));
}

MItMeshEdge::MItMeshEdge(MObject& polyObject, MObject& component, MStatus* ReturnStatus)
    : m_state(std::make_unique<MeshIteration>())
{
    reportStatus(ReturnStatus, reset(polyObject, component));
}

MItMeshEdge::MItMeshEdge(const MDagPath& polyObject, MObject& component, MStatus* ReturnStatus)
    : m_state(std::make_unique<MeshIteration>())
{
    reportStatus(ReturnStatus, reset(polyObject, component));
}

MItMeshEdge::~MItMeshEdge() = default;

bool MItMeshEdge::isDone(MStatus* ReturnStatus)
{
    reportStatus(ReturnStatus, MStatus::kSuccess);
    return m_state->isDone();
}

MStatus MItMeshEdge::next()
{
    return m_state->step();
}

MStatus MItMeshEdge::reset()
{
    return m_state->rewind();
}

MStatus MItMeshEdge::reset(MObject& polyObject, MObject& component)
{
    // Both overloads lead to the same MeshIteration::reset(): this one passes the object and no
    // path, the next a null object and the path's address.
    return m_state->reset(polyObject, nullptr, component, MFn::kMeshEdgeComponent);
}

MStatus MItMeshEdge::reset(const MDagPath& polyObject, MObject& component)
{
    return m_state->reset(MObject(), &polyObject, component, MFn::kMeshEdgeComponent);
}

int MItMeshEdge::count(MStatus* ReturnStatus)
{
    reportStatus(ReturnStatus, m_state->ready() ? MStatus::kSuccess : MStatus::kInvalidParameter);
    return m_state->count();
}

int MItMeshEdge::index(MStatus* ReturnStatus) const
{
    const MeshIteration* it = current(m_state, ReturnStatus);
    return it ? it->index() : -1;
}

// Returns the vertex at one end of the current edge, not an edge number. Ends are 0 and 1; another
// value gives -1 and kInvalidParameter.
int MItMeshEdge::index(int index, MStatus* ReturnStatus)
{
    const MeshIteration* it = current(m_state, ReturnStatus);
    if (!it)
        return -1;
    if (index != 0 && index != 1) {
        reportStatus(ReturnStatus, MStatus::kInvalidParameter);
        return -1;
    }
    return it->topology->edgeVertex(it->index(), index);
}

MStatus MItMeshEdge::setIndex(int index, int& prevIndex)
{
    // Read before the move, and -1 if the iteration had already ended. It is filled in even when
    // the new index is refused.
    prevIndex = m_state->isDone() ? -1 : m_state->index();
    return m_state->setIndex(index) ? MStatus::kSuccess : MStatus::kInvalidParameter;
}

MObject MItMeshEdge::currentItem(MStatus* ReturnStatus)
{
    const MeshIteration* it = current(m_state, ReturnStatus);
    return it ? it->currentItem() : MObject();
}

MObject MItMeshEdge::edge(MStatus* ReturnStatus)
{
    return currentItem(ReturnStatus);
}

MPoint MItMeshEdge::point(int index, MSpace::Space space, MStatus* ReturnStatus)
{
    MStatus status;
    // The parameter hides the method of the same name, hence `this->`. A failure here also stops
    // the matrix from being asked for.
    const int vertex = this->index(index, &status);
    MMatrix matrix;
    if (status && !m_state->matrixFor(space, matrix))
        status = MStatus::kInvalidParameter;
    reportStatus(ReturnStatus, status);
    if (!status)
        return MPoint();
    // The stored points are in object space, and the matrix brings them into the space asked for.
    return m_state->mesh->points()[static_cast<size_t>(vertex)] * matrix;
}

MPoint MItMeshEdge::center(MSpace::Space space, MStatus* ReturnStatus)
{
    MStatus status;
    const MPoint a = point(0, space, &status);
    // The other end is read only if the first succeeded, so its status cannot cover up a failure.
    // Ends (0, 0, 0) and (4, 2, 0) give the centre (2, 1, 0).
    const MPoint b = status ? point(1, space, &status) : MPoint();
    reportStatus(ReturnStatus, status);
    return status ? MPoint((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2) : MPoint();
}

MStatus MItMeshEdge::setPoint(const MPoint& point, unsigned int index, MSpace::Space space)
{
    MStatus status;
    // Checks the end number before anything is written; a value too large for an int is refused as
    // well, since it matches neither 0 nor 1.
    const int vertex = this->index(static_cast<int>(index), &status);
    if (!status)
        return status;
    MFnMesh writer = writerOf(*m_state);
    status = writer.setPoint(vertex, point, space);
    // The write went through a separate MFnMesh, so the iteration has to read the mesh again.
    // Moving a point leaves the edges as they were, hence false here and true in setSmoothing().
    if (status)
        m_state->reread(false);
    return status;
}

MStatus MItMeshEdge::setSmoothing(bool smooth)
{
    MStatus status;
    // Passing only a status pointer selects the overload that returns the edge number.
    const int edge = index(&status);
    if (!status)
        return status;
    MFnMesh writer = writerOf(*m_state);
    status = writer.setEdgeSmoothing(edge, smooth);
    if (status)
        m_state->reread(true); // the smoothing belongs to the edges it keeps

    return status;
}

MStatus MItMeshEdge::cleanupSmoothing()
{
    // Has nothing to finish, because setSmoothing() rereads the mesh after each change; it only
    // tells whether a mesh is ready.
    return m_state && m_state->ready() ? MStatus::kSuccess : MStatus::kFailure;
}

MStatus MItMeshEdge::getLength(double& length, MSpace::Space space)
{
    MStatus status;
    const MPoint a = point(0, space, &status);
    if (!status)
        return status;
    // Needs no status of its own: the first call has already checked the same edge and space. Both
    // points are in `space`, so world space includes the scale of the path. `length` is untouched
    // on failure.
    length = (point(1, space) - a).length();
    return MStatus::kSuccess;
}

bool MItMeshEdge::isSmooth(MStatus* ReturnStatus) const
{
    const MeshIteration* it = current(m_state, ReturnStatus);
    // False also when there is no current edge; the status tells the difference.
    return it && it->topology->edgeSmooth(it->index());
}

bool MItMeshEdge::onBoundary(MStatus* ReturnStatus)
{
    const MeshIteration* it = current(m_state, ReturnStatus);
    return it && it->topology->edgeOnBoundary(it->index());
}

bool MItMeshEdge::connectedToEdge(int index, MStatus* ReturnStatus)
{
    MIntArray edges;
    getConnectedEdges(edges, ReturnStatus);
    // Works only because getConnectedEdges() returns its list sorted. After a failure the list is
    // empty and the answer is false, and the current edge does not count as connected to itself.
    return std::binary_search(edges.items().begin(), edges.items().end(), index);
}

bool MItMeshEdge::connectedToFace(int index, MStatus* ReturnStatus)
{
    const MeshIteration* it = current(m_state, ReturnStatus);
    // The face number comes from the caller, so its range is checked before the lookup.
    return it && index >= 0 && index < it->topology->numFaces()
        && it->topology->edgeFaces().contains(it->index(), index);
}

int MItMeshEdge::getConnectedEdges(MIntArray& edgeList, MStatus* ReturnStatus) const
{
    const MeshIteration* it = current(m_state, ReturnStatus);
    // Cleared before the test, so a failed call leaves an empty list and not the previous edge's
    // result.
    edgeList.clear();
    if (!it)
        return 0;
    std::vector<int> found;
    const auto& vertexEdges = it->topology->vertexEdges();
    for (int end = 0; end < 2; ++end) {
        const int vertex = it->topology->edgeVertex(it->index(), end);
        // The current edge is listed at both of its vertices and has to be skipped at each.
        for (const int* edge = vertexEdges.begin(vertex); edge != vertexEdges.end(vertex); ++edge)
            if (*edge != it->index())
                found.push_back(*edge);
    }
    // An edge that joins the same two vertices is found at both ends, and unique() removes only
    // neighbouring repeats, so sorting comes first. For edge 3 with {3, 7, 1} and {3, 5} at its
    // ends, the result is {1, 5, 7}.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    edgeList.items() = std::move(found);
    return static_cast<int>(edgeList.length());
}

int MItMeshEdge::getConnectedFaces(MIntArray& faceList, MStatus* ReturnStatus) const
{
    const MeshIteration* it = current(m_state, ReturnStatus);
    faceList.clear();
    if (!it)
        return 0;
    const auto& faces = it->topology->edgeFaces();
    // Copied in the order the topology keeps them, without the sorting done for edges.
    faceList.items().assign(faces.begin(it->index()), faces.end(it->index()));
    return static_cast<int>(faceList.length());
}

MStatus MItMeshEdge::numConnectedEdges(int& edgeCount) const
{
    MStatus status;
    MIntArray edges;
    const int found = getConnectedEdges(edges, &status);
    // The caller's count is changed only on success; after a failure it keeps its old value.
    if (status)
        edgeCount = found;
    return status;
}

MStatus MItMeshEdge::numConnectedFaces(int& faceCount) const
{
    MStatus status;
    MIntArray faces;
    const int found = getConnectedFaces(faces, &status);
    // Follows the same rule as numConnectedEdges(): without a current edge, `faceCount` is left
    // alone and only the status reports it.
    if (status)
        faceCount = found;
    return status;
}

MStatus MItMeshEdge::geomChanged()
{
    return m_state->geomChanged();
}

MStatus MItMeshEdge::updateSurface()
{
    return m_state->updateSurface();
}
