// Mesh connectivity and normals.
#include "geometry/meshTopology.h"

#include "geometry/component.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace vnhost::geometry {

namespace {

// Turns a mesh's face lists into numbered edges and sorted neighbour lists, then uses them for
// normals, areas, triangle fans and the conversion of components to vertices. Construction runs in
// a fixed order, face starts, then edge numbers, then adjacency, because each stage indexes the
// tables of the one before. Edges are matched by a key that ignores direction, so two faces
// running along a side in opposite ways share one edge. The free functions take points from the
// mesh and connectivity from the topology, so both must describe the same mesh.
std::uint64_t edgeKey(int a, int b)
{
    const auto low = static_cast<std::uint32_t>(std::min(a, b));
    const auto high = static_cast<std::uint32_t>(std::max(a, b));
    return (static_cast<std::uint64_t>(low) << 32) | high;
}

/// Builds compressed lists from (entry, item) pairs, sorted and without repeats per entry.
MeshAdjacency gather(int entries, std::vector<std::pair<int, int>> pairs)
{
    // std::unique drops equal neighbours, so the pairs must be sorted first. The order is also
    // what lets contains use a binary search. A face that visits a vertex twice yields the same
    // pair twice and is kept once.
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    MeshAdjacency result;
    result.offsets.assign(static_cast<size_t>(entries) + 1, 0);
    result.items.reserve(pairs.size());
    // Counts are stored one slot past their entry, so the running sum below turns them into start
    // positions. With 3 entries and the pairs (0,5), (0,7), (2,1), the offsets go from 0,2,0,1 to
    // 0,2,2,3, which leaves entry 1 empty.
    for (const auto& [entry, item] : pairs) {
        ++result.offsets[static_cast<size_t>(entry) + 1];
        result.items.push_back(item);
    }
    for (size_t i = 1; i < result.offsets.size(); ++i)
        result.offsets[i] += result.offsets[i - 1];
    return result;
}

} // namespace

bool MeshAdjacency::contains(int entry, int item) const
{
    return std::binary_search(begin(entry), end(entry), item);
}

MeshTopology::MeshTopology(const MeshData& mesh)
    : m_numVertices(mesh.numVertices()), m_connects(mesh.faceConnects())
{
    const std::vector<int>& counts = mesh.faceCounts();
    // The vector already holds a 0, so back() is valid on the first pass. Face counts 4 and 3 give
    // the starts 0, 4, 7, and the extra last value lets the size of the last face be a difference
    // like the others.
    m_faceStarts.reserve(counts.size() + 1);
    for (int count : counts)
        m_faceStarts.push_back(m_faceStarts.back() + count);
    // A listed run that fails may leave half-filled tables; the second call clears them before
    // numbering from the faces alone. That call has no list to disagree with, so its result needs
    // no check.
    if (mesh.edges().empty() || !numberEdges(&mesh.edges()))
        numberEdges(nullptr);
    buildAdjacency();
}

// Hands each undirected vertex pair the next free id, the size of the map before insertion, and
// records the id of each face side in m_faceEdges. Listed edges enter the map first, so their ids
// equal their positions in the list.
bool MeshTopology::numberEdges(const std::vector<MeshEdge>* listed)
{
    m_faceEdges.assign(m_connects.size(), -1);
    m_edgeVertices.clear();
    m_edgeSmooth.clear();
    std::unordered_map<std::uint64_t, int> byKey;
    byKey.reserve(m_connects.size());
    if (listed) {
        for (const MeshEdge& edge : *listed) {
            // A repeated pair must fail rather than be skipped, since skipping it would shift all
            // later ids away from their list positions.
            if (edge.from < 0 || edge.to < 0 || edge.from >= m_numVertices
                || edge.to >= m_numVertices
                || !byKey.emplace(edgeKey(edge.from, edge.to), static_cast<int>(byKey.size()))
                        .second)
                return false;
            m_edgeVertices.push_back(edge.from);
            m_edgeVertices.push_back(edge.to);
            m_edgeSmooth.push_back(edge.smooth ? 1 : 0);
        }
    }
    for (int face = 0; face < numFaces(); ++face) {
        const int start = m_faceStarts[face];
        const int n = faceVertexCount(face);
        for (int side = 0; side < n; ++side) {
            const int a = m_connects[start + side];
            const int b = m_connects[start + (side + 1) % n];
            // One call both looks up and inserts. For the faces 0,1,2 and 2,1,3 the first gets
            // edges 0, 1 and 2; the second finds its side 2-1 as edge 1 and then adds 3 and 4.
            auto [where, added] = byKey.emplace(edgeKey(a, b), static_cast<int>(byKey.size()));
            if (added) {
                if (listed)
                    return false; // a side the file did not list
                m_edgeVertices.push_back(a);
                m_edgeVertices.push_back(b);
                m_edgeSmooth.push_back(0);
            }
            m_faceEdges[start + side] = where->second;
        }
    }
    return true;
}

void MeshTopology::buildAdjacency()
{
    std::vector<std::pair<int, int>> vertexFaces, edgeFaces, vertexEdges;
    vertexFaces.reserve(m_connects.size());
    edgeFaces.reserve(m_connects.size());
    // Slot k of m_connects is a corner and slot k of m_faceEdges is the side leaving that corner,
    // so one walk yields both kinds of pairs.
    for (int face = 0; face < numFaces(); ++face)
        for (int k = m_faceStarts[face]; k < m_faceStarts[face + 1]; ++k) {
            vertexFaces.emplace_back(m_connects[k], face);
            edgeFaces.emplace_back(m_faceEdges[k], face);
        }
    vertexEdges.reserve(m_edgeVertices.size());
    for (int edge = 0; edge < numEdges(); ++edge) {
        vertexEdges.emplace_back(edgeVertex(edge, 0), edge);
        vertexEdges.emplace_back(edgeVertex(edge, 1), edge);
    }
    m_vertexFaces = gather(m_numVertices, std::move(vertexFaces));
    m_edgeFaces = gather(numEdges(), std::move(edgeFaces));
    m_vertexEdges = gather(m_numVertices, std::move(vertexEdges));
}

int MeshTopology::otherEnd(int edge, int vertex) const
{
    if (edgeVertex(edge, 0) == vertex)
        return edgeVertex(edge, 1);
    if (edgeVertex(edge, 1) == vertex)
        return edgeVertex(edge, 0);
    return -1;
}

namespace {

// Sums one term per side, wrapping from the last corner to the first. The result points along the
// normal and is twice the face's area long: the unit square (0,0), (1,0), (1,1), (0,1) in the xy
// plane gives (0,0,2), hence the factor 0.5 in faceArea.
MVector newellVector(const MeshData& mesh, const MeshTopology& topology, int face)
{
    const std::vector<MPoint>& points = mesh.points();
    const int n = topology.faceVertexCount(face);
    MVector sum(0, 0, 0);
    for (int k = 0; k < n; ++k) {
        const MPoint& a = points[static_cast<size_t>(topology.faceVertex(face, k))];
        const MPoint& b = points[static_cast<size_t>(topology.faceVertex(face, (k + 1) % n))];
        sum.x += (a.y - b.y) * (a.z + b.z);
        sum.y += (a.z - b.z) * (a.x + b.x);
        sum.z += (a.x - b.x) * (a.y + b.y);
    }
    return sum;
}

} // namespace

MVector faceNormal(const MeshData& mesh, const MeshTopology& topology, int face)
{
    const MVector sum = newellVector(mesh, topology, face);
    const double length = sum.length();
    // A collapsed face has no direction to scale. The zero vector avoids a division by zero and
    // adds nothing when vertexNormal sums it.
    return length > 0.0 ? sum / length : MVector(0, 0, 0);
}

double faceArea(const MeshData& mesh, const MeshTopology& topology, int face)
{
    return 0.5 * newellVector(mesh, topology, face).length();
}

MVector vertexNormal(
    const MeshData& mesh, const MeshTopology& topology, int vertex, bool angleWeighted)
{
    const std::vector<MPoint>& points = mesh.points();
    MVector sum(0, 0, 0);
    const MeshAdjacency& faces = topology.vertexFaces();
    for (const int* f = faces.begin(vertex); f != faces.end(vertex); ++f) {
        const MVector normal = faceNormal(mesh, topology, *f);
        double weight = 1.0;
        if (angleWeighted) {
            const int n = topology.faceVertexCount(*f);
            for (int k = 0; k < n; ++k) {
                // The weight comes from the first corner of the face that uses the vertex; the
                // loop stops there even if the face returns to it.
                if (topology.faceVertex(*f, k) != vertex)
                    continue;
                const MPoint& at = points[static_cast<size_t>(vertex)];
                const MVector toNext
                    = points[static_cast<size_t>(topology.faceVertex(*f, (k + 1) % n))] - at;
                // Adding n before subtracting keeps the index from going negative: corner 0 of a
                // quad gives (0 + 4 - 1) % 4 = 3.
                const MVector toPrevious
                    = points[static_cast<size_t>(topology.faceVertex(*f, (k + n - 1) % n))] - at;
                weight = toNext.angle(toPrevious);
                break;
            }
        }
        sum += normal * weight;
    }
    const double length = sum.length();
    return length > 0.0 ? sum / length : MVector(0, 0, 0);
}

/// The normal ids of every face-vertex and the normal of each id (see the MFnMesh comment).
void normalIds(const MeshData& mesh, const MeshTopology& topology, std::vector<int>& ids,
    std::vector<MVector>& normals)
{
    ids.assign(mesh.faceConnects().size(), -1);
    normals.clear();
    std::vector<int> byVertex(static_cast<size_t>(topology.numVertices()), -1);
    // Vertices start out smooth, and one hard edge is enough to clear both of its ends. This pass
    // has to finish before ids are handed out, since a later edge could still clear a vertex.
    std::vector<char> smooth(static_cast<size_t>(topology.numVertices()), 1);
    for (int edge = 0; edge < topology.numEdges(); ++edge)
        if (!topology.edgeSmooth(edge)) {
            smooth[static_cast<size_t>(topology.edgeVertex(edge, 0))] = 0;
            smooth[static_cast<size_t>(topology.edgeVertex(edge, 1))] = 0;
        }
    for (int face = 0; face < topology.numFaces(); ++face) {
        const MVector ownNormal = faceNormal(mesh, topology, face);
        for (int corner = 0; corner < topology.faceVertexCount(face); ++corner) {
            const int vertex = topology.faceVertex(face, corner);
            int& id = ids[static_cast<size_t>(topology.faceStart(face) + corner)];
            if (smooth[static_cast<size_t>(vertex)]) {
                // The shared normal is computed when the walk first reaches the vertex, which
                // keeps ids in face-vertex order and spares vertices on no face.
                int& shared = byVertex[static_cast<size_t>(vertex)];
                if (shared < 0) {
                    shared = static_cast<int>(normals.size());
                    normals.push_back(vertexNormal(mesh, topology, vertex, false));
                }
                id = shared;
            } else {
                id = static_cast<int>(normals.size());
                normals.push_back(ownNormal);
            }
        }
    }
}

void faceTriangles(int cornerCount, std::vector<int>& corners)
{
    corners.clear();
    // Five corners give (0,1,2), (0,2,3), (0,3,4); two or fewer never enter the loop and leave the
    // list empty.
    for (int k = 1; k + 1 < cornerCount; ++k) {
        corners.push_back(0);
        corners.push_back(k);
        corners.push_back(k + 1);
    }
}

} // namespace vnhost::geometry

namespace vnhost::geometry {

MObject componentVertices(const MeshData& mesh, const Component& component)
{
    const int vertexCount = mesh.numVertices();
    MObject vertices = Component::create(MFn::kMeshVertComponent);
    Component* out = Component::from(vertices);
    const MFn::Type type = component.componentType();
    if (component.isComplete() || type == MFn::kMeshVertComponent) {
        // Answering here avoids building a topology, whatever kind of element the complete
        // component names.
        if (component.isComplete()) {
            out->setComplete(true, vertexCount);
            return vertices;
        }
        for (int index : component.indicesWithin(vertexCount))
            out->addElement(index);
        return vertices;
    }
    const MeshTopology topology(mesh);
    // Neighbouring edges and faces share vertices. Marking them first and adding them in a second
    // pass gives each vertex once and in increasing order.
    std::vector<char> taken(static_cast<size_t>(vertexCount), 0);
    if (type == MFn::kMeshEdgeComponent) {
        for (int edge : component.indicesWithin(topology.numEdges()))
            for (int end = 0; end < 2; ++end)
                taken[static_cast<size_t>(topology.edgeVertex(edge, end))] = 1;
    } else if (type == MFn::kMeshPolygonComponent) {
        for (int face : component.indicesWithin(topology.numFaces()))
            for (int corner = 0; corner < topology.faceVertexCount(face); ++corner)
                taken[static_cast<size_t>(topology.faceVertex(face, corner))] = 1;
    }
    for (int vertex = 0; vertex < vertexCount; ++vertex)
        if (taken[static_cast<size_t>(vertex)])
            out->addElement(vertex);
    return vertices;
}

std::optional<MObject> suffixVertices(
    const MeshData& mesh, const std::string& suffix, std::string* why)
{
    const std::optional<MFn::Type> type = Component::meshSuffixType(suffix);
    if (!type) {
        if (why)
            *why = "it names no vertices, edges or faces";
        return std::nullopt;
    }
    // The limit depends on the kind of element. Edges are counted through a topology because the
    // mesh's own edge list may be empty or rejected, and componentVertices numbers them the same
    // way.
    int count = mesh.numVertices();
    if (*type == MFn::kMeshPolygonComponent)
        count = mesh.numPolygons();
    else if (*type == MFn::kMeshEdgeComponent)
        count = MeshTopology(mesh).numEdges();
    const std::optional<MObject> parsed = Component::parseMeshSuffix(suffix, count, why);
    if (!parsed)
        return std::nullopt;
    return componentVertices(mesh, *Component::from(*parsed));
}

} // namespace vnhost::geometry
