// The polygon mesh data object: points, face counts and face-vertex indices.
#pragma once

#include "dg/data.h"

#include <maya/MBoundingBox.h>
#include <maya/MPoint.h>
#include <maya/MStatus.h>

#include <memory>
#include <string>
#include <vector>

namespace vnhost::geometry {

/// A polygon mesh as a data value (MFnData::kMesh): the vertex points (double precision,
/// contiguous, w = 1), the vertex count of each face, and the vertex indices of all faces in
/// order. An empty mesh (no points, no faces) is valid. Points are stored as given: NaN and
/// infinite coordinates are kept, never checked.
///
/// Copies are cheap: the point buffer and the face buffers are shared copy-on-write. clone()
/// and the copy constructor share both buffers; the first write through editPoints(),
/// setPoints() or setTopology() gives this mesh its own buffer and leaves the others
/// untouched. This matters because Data::clone() runs every time a value moves between
/// plugs, and large meshes flow through chains of deformers.
///
/// Threading: several threads may read one mesh (or meshes sharing buffers) at once. Writing
/// needs exclusive access to this mesh object only; meshes that share a buffer with it are
/// never modified.
/// Copies `count` points from `from` to `to` (the ranges must not overlap). Large blocks are
/// split over the cores: a whole-mesh copy is bound by memory bandwidth, which one core alone
/// cannot use up.
void copyPoints(const MPoint* from, size_t count, MPoint* to);

/// One set of texture coordinates: its name, the UV points, and for each face-vertex (in the
/// order of the face connects) the index of its UV point, or -1 where its face has none.
struct MeshUVSet {
    std::string name;
    std::vector<float> u, v;
    std::vector<int> faceVertexUVs;
};

/// One edge as a scene file lists it: its two vertices and whether it is smooth.
struct MeshEdge {
    int from = 0, to = 0;
    bool smooth = false;
};

class MeshData : public Data {
public:
    MeshData();
    MeshData(const MeshData& other);
    MeshData& operator=(const MeshData& other);
    ~MeshData() override;

    std::shared_ptr<Data> clone() const override;
    MFn::Type apiType() const override;
    bool hasFn(MFn::Type type) const override;

    /// The mesh an MObject refers to, or null when it holds no mesh data.
    static MeshData* from(const MObject& object);
    /// A new empty mesh data object held by an MObject.
    static MObject create();

    int numVertices() const { return static_cast<int>(m_points->size()); }
    int numPolygons() const { return static_cast<int>(m_faceCounts->size()); }
    int numFaceVertices() const { return static_cast<int>(m_faceConnects->size()); }

    /// The points, read only (numVertices() of them, contiguous).
    const std::vector<MPoint>& points() const { return *m_points; }
    /// The points for writing; separates this mesh from any copy first.
    std::vector<MPoint>& editPoints();
    /// Replaces the points. The topology is kept; callers that change the point count must
    /// set a matching topology (see isConsistent()).
    void setPoints(std::vector<MPoint> points);
    /// Replaces the points with the `count` points at `first`, keeping the topology (as
    /// setPoints()). Writes in place when this mesh holds its buffer alone and the count is
    /// unchanged; otherwise the points go into a new buffer, and a buffer shared with a copy
    /// is never copied first.
    void assignPoints(const MPoint* first, size_t count);

    /// Takes this mesh's point buffer when no other mesh shares it, leaving this mesh with no
    /// points; null (and nothing changed) when the buffer is shared. For a mesh about to be
    /// replaced, whose buffer can then be filled again instead of a new one being allocated.
    std::shared_ptr<std::vector<MPoint>> releasePoints();
    /// Gives this mesh a buffer of its own to reuse: the next write that has to separate this
    /// mesh from a copy, or replaces its points with as many, fills it instead of allocating.
    /// Its contents are never read. Any write that does not use it drops it.
    void setSpareBuffer(std::shared_ptr<std::vector<MPoint>> spare);

    const std::vector<int>& faceCounts() const { return *m_faceCounts; }
    const std::vector<int>& faceConnects() const { return *m_faceConnects; }

    /// Replaces the whole mesh. Fails (mesh unchanged) when a count is negative, the counts
    /// do not add up to the connects' length, or a connect is outside [0, points.size()).
    MStatus setMesh(
        std::vector<MPoint> points, std::vector<int> faceCounts, std::vector<int> faceConnects);

    /// The texture coordinate sets (none for a mesh that was never given any). They belong to
    /// the topology: setMesh() drops them.
    const std::vector<MeshUVSet>& uvSets() const { return *m_uvSets; }
    /// Replaces the sets; fails (nothing changed) when a set's face-vertex list does not match
    /// the face connects or names a UV point it lacks.
    MStatus setUVSets(std::vector<MeshUVSet> sets);
    /// The edges in the order a scene file gave them (empty when the mesh did not come from one);
    /// dropped by setMesh() with the topology.
    const std::vector<MeshEdge>& edges() const { return *m_edges; }
    void setEdges(std::vector<MeshEdge> edges);

    /// Whether every face index lies within the points (true for an empty mesh).
    bool isConsistent() const;

    /// The box around all finite points (empty box for an empty mesh). O(points).
    MBoundingBox boundingBox() const;

    /// Whether this mesh and `other` share their point buffer (nothing written since a copy).
    bool sharesPointsWith(const MeshData& other) const { return m_points == other.m_points; }
    /// Whether this mesh and `other` share their face buffers.
    bool sharesFacesWith(const MeshData& other) const
    {
        return m_faceCounts == other.m_faceCounts && m_faceConnects == other.m_faceConnects;
    }

private:
    /// Makes m_points this mesh's own buffer of `count` points (contents unspecified when it
    /// changed), reusing the spare buffer where it fits.
    void ownPoints(size_t count, bool keepContents);

    std::shared_ptr<std::vector<MPoint>> m_points;
    std::shared_ptr<std::vector<MPoint>> m_spare; // held by this mesh alone, or null
    std::shared_ptr<std::vector<int>> m_faceCounts;
    std::shared_ptr<std::vector<int>> m_faceConnects;
    std::shared_ptr<const std::vector<MeshUVSet>> m_uvSets;
    std::shared_ptr<const std::vector<MeshEdge>> m_edges;
};

} // namespace vnhost::geometry
