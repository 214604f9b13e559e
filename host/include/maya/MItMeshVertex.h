// Iterator over the vertices of a polygon mesh.
#pragma once

#include <maya/MColor.h>
#include <maya/MColorArray.h>
#include <maya/MFloatArray.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MSpace.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>
#include <maya/MVectorArray.h>

#include <memory>

class MDagPath;

namespace vnhost::geometry {
class MeshIteration;
} // namespace vnhost::geometry

/// Walks the vertices of a mesh (a mesh shape, a path to one or a mesh data object): every
/// vertex in order, or those of a vertex component in its order. Reads see the shape's
/// evaluated output; setPosition and translateBy write as MFnMesh::setPoint does, and the
/// iterator reads them back. Connected edges, faces and vertices come in increasing order.
class OPENMAYA_EXPORT MItMeshVertex {
public:
    MItMeshVertex(MObject& polyObject, MStatus* ReturnStatus = nullptr);
    MItMeshVertex(const MDagPath& polyObject, MObject& component = MObject::kNullObj,
        MStatus* ReturnStatus = nullptr);
    virtual ~MItMeshVertex();
    MItMeshVertex(const MItMeshVertex&) = delete;
    MItMeshVertex& operator=(const MItMeshVertex&) = delete;

    bool isDone(MStatus* ReturnStatus = nullptr);
    MStatus next();
    MStatus reset();
    MStatus reset(MObject& polyObject);
    MStatus reset(const MDagPath& polyObject, MObject& component = MObject::kNullObj);
    int count(MStatus* ReturnStatus = nullptr);
    int index(MStatus* ReturnStatus = nullptr);
    /// Moves to the mesh's vertex `index`; `prevIndex` gets the vertex it was on.
    MStatus setIndex(int index, int& prevIndex);
    MObject currentItem(MStatus* ReturnStatus = nullptr);
    /// Obsolete name of currentItem().
    MObject vertex(MStatus* ReturnStatus = nullptr);

    MPoint position(MSpace::Space space = MSpace::kObject, MStatus* ReturnStatus = nullptr);
    MStatus setPosition(const MPoint& point, MSpace::Space space = MSpace::kObject);
    MStatus translateBy(const MVector& vector, MSpace::Space space = MSpace::kObject);

    bool connectedToEdge(int edgeIndex, MStatus* ReturnStatus = nullptr);
    bool connectedToFace(int faceIndex, MStatus* ReturnStatus = nullptr);
    MStatus getConnectedEdges(MIntArray& edgeList);
    MStatus getConnectedFaces(MIntArray& faceList);
    MStatus getConnectedVertices(MIntArray& vertexList);
    MStatus numConnectedEdges(int& edgeCount) const;
    MStatus numConnectedFaces(int& faceCount) const;
    /// The vertex at the other end of `edgeId` (which must touch this vertex).
    MStatus getOppositeVertex(int& vertexId, int edgeId);
    /// Whether the vertex lies on an edge with one face only.
    bool onBoundary(MStatus* ReturnStatus = nullptr);

    /// The vertex normal (the plain average of its faces' normals).
    MStatus getNormal(MVector& vector, MSpace::Space space = MSpace::kObject);
    /// Its normal in face `faceIndex` (the face's own normal at a hard edge).
    MStatus getNormal(MVector& vector, int faceIndex, MSpace::Space space = MSpace::kObject);
    /// Its normal in each of its faces, in the order of getConnectedFaces.
    MStatus getNormals(MVectorArray& vectorArray, MSpace::Space space = MSpace::kObject);
    MStatus getNormalIndices(MIntArray& normalIndices) const;

    /// The vertex's UV (the first one a face gives it) in a set.
    MStatus getUV(float2& uvPoint, const MString* uvSet = nullptr) const;
    /// Every UV its faces give it, with the face of each.
    MStatus getUVs(MFloatArray& uArray, MFloatArray& vArray, MIntArray& faceIds,
        const MString* uvSet = nullptr) const;
    MStatus numUVs(int& count, const MString* uvSet = nullptr);

    /// Meshes here have no colour sets: hasColor is false and the colour getters fail
    /// (kFailure) with empty results, as on a mesh without colours.
    bool hasColor(MStatus* ReturnStatus = nullptr) const;
    MStatus getColor(MColor& color, int faceIndex, const MString* colorSetName = nullptr) const;
    MStatus getColor(MColor& color, const MString* colorSetName = nullptr) const;
    MStatus getColorIndices(MIntArray& colorIndex, const MString* colorSetName = nullptr) const;
    MStatus getColors(MColorArray& colors, const MString* colorSetName = nullptr) const;

    /// Takes a new topology after the faces of the mesh changed.
    MStatus geomChanged();
    /// Tells the shape it was edited (see MFnMesh::updateSurface).
    MStatus updateSurface();

private:
    std::unique_ptr<vnhost::geometry::MeshIteration> m_state;
};
