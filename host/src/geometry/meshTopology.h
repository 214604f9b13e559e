// The connectivity of a polygon mesh: its edges and what touches each vertex, edge and face.
#pragma once

#include "geometry/meshData.h"

#include <maya/MObject.h>
#include <maya/MVector.h>

#include <optional>
#include <string>
#include <vector>

namespace vnhost::geometry {

/// Compressed lists: the items of entry i are items[offsets[i] .. offsets[i + 1]).
struct MeshAdjacency {
    std::vector<int> offsets{0};
    std::vector<int> items;

    int count(int entry) const { return offsets[entry + 1] - offsets[entry]; }
    const int* begin(int entry) const { return items.data() + offsets[entry]; }
    const int* end(int entry) const { return items.data() + offsets[entry + 1]; }
    bool contains(int entry, int item) const;
};

/// The edges of a mesh and its adjacency, derived once from the face lists.
///
/// Edge ids: a mesh read from a scene file keeps the file's edge order (when that list covers
/// every face side); otherwise edges are numbered as the faces first reach them, face by face
/// and side by side (side k of a face joins its vertices k and k + 1). Each edge lists its
/// vertices in the direction its first face runs. Edges from a file keep their smooth flag;
/// derived edges are hard, as the scene writer writes them and as a mesh made from points and
/// faces starts in the host.
///
/// Building is O(face-vertices); the object is immutable afterwards and may be read from
/// several threads.
class MeshTopology {
public:
    explicit MeshTopology(const MeshData& mesh);

    int numVertices() const { return m_numVertices; }
    int numFaces() const { return static_cast<int>(m_faceStarts.size()) - 1; }
    int numEdges() const { return static_cast<int>(m_edgeVertices.size() / 2); }

    /// Where a face's vertices start in the mesh's face connects.
    int faceStart(int face) const { return m_faceStarts[face]; }
    int faceVertexCount(int face) const { return m_faceStarts[face + 1] - m_faceStarts[face]; }
    /// Vertex `corner` of the face.
    int faceVertex(int face, int corner) const { return m_connects[m_faceStarts[face] + corner]; }
    /// Edge `side` of the face (from its corner `side` to the next).
    int faceEdge(int face, int side) const { return m_faceEdges[m_faceStarts[face] + side]; }

    int edgeVertex(int edge, int end) const { return m_edgeVertices[2 * edge + end]; }
    bool edgeSmooth(int edge) const { return m_edgeSmooth[edge] != 0; }

    /// Faces around a vertex / an edge, edges at a vertex, vertices joined to a vertex by an edge;
    /// each in increasing order without repeats.
    const MeshAdjacency& vertexFaces() const { return m_vertexFaces; }
    const MeshAdjacency& vertexEdges() const { return m_vertexEdges; }
    const MeshAdjacency& edgeFaces() const { return m_edgeFaces; }
    /// The vertex across `edge` from `vertex` (-1 when the edge does not touch it).
    int otherEnd(int edge, int vertex) const;
    /// A boundary edge has one face; a vertex or face is on the boundary when one of its
    /// edges is.
    bool edgeOnBoundary(int edge) const { return m_edgeFaces.count(edge) < 2; }

private:
    /// Numbers the edges: the `listed` ones first, then the face sides in order. With a list,
    /// fails when it repeats an edge, names a vertex the mesh lacks or misses a face side.
    bool numberEdges(const std::vector<MeshEdge>* listed);
    void buildAdjacency();

    int m_numVertices = 0;
    std::vector<int> m_faceStarts{0};
    std::vector<int> m_connects;
    std::vector<int> m_faceEdges;
    std::vector<int> m_edgeVertices;
    std::vector<char> m_edgeSmooth;
    MeshAdjacency m_vertexFaces, m_vertexEdges, m_edgeFaces;
};

class Component;

/// The vertices a mesh component names, as a new vertex component: a vertex component as it is,
/// the ends of edges, the corners of faces (in increasing order, each once); indices past the
/// mesh's elements are left out. A complete component of any kind gives every vertex. What the
/// move, deformer and vertex-only set commands do with a selected edge or face.
MObject componentVertices(const MeshData& mesh, const Component& component);
/// As componentVertices, for a mesh component suffix ("vtx[..]", "e[..]", "f[..]"); nothing
/// (`why` saying so) when the text is no mesh component or reaches past the mesh's elements.
std::optional<MObject> suffixVertices(
    const MeshData& mesh, const std::string& suffix, std::string* why = nullptr);

/// A face's unit normal by Newell's method (follows the winding; zero for a degenerate face).
MVector faceNormal(const MeshData& mesh, const MeshTopology& topology, int face);
/// A vertex's unit normal: the plain average of its faces' normals, or with angleWeighted each
/// weighted by the face's angle at the vertex. Zero for a vertex on no face.
MVector vertexNormal(
    const MeshData& mesh, const MeshTopology& topology, int vertex, bool angleWeighted);
/// The normal id of every face-vertex (in face order) and the normal of each id: one shared id
/// per vertex whose edges are all smooth (its vertex normal), one id per face-vertex elsewhere
/// (its face's normal). Ids are numbered in face-vertex order.
void normalIds(const MeshData& mesh, const MeshTopology& topology, std::vector<int>& ids,
    std::vector<MVector>& normals);
/// The triangles of a face as corner indices (a fan from corner 0; none for faces below three
/// corners).
void faceTriangles(int cornerCount, std::vector<int>& corners);
/// The area of a face (half the length of its Newell vector; exact for planar faces).
double faceArea(const MeshData& mesh, const MeshTopology& topology, int face);

} // namespace vnhost::geometry
