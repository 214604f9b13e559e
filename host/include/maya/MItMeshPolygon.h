// Iterator over the faces of a polygon mesh.
#pragma once

#include <maya/MColor.h>
#include <maya/MColorArray.h>
#include <maya/MFloatArray.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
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

/// Walks the faces of a mesh: every face in order, or those of a face component. Vertex
/// arguments named `index`/`vertex` are corners of the current face (0 .. count - 1) unless
/// the member says otherwise. Triangles split each face as MFnMesh::getTriangles does.
/// "Connected" vertices and edges are those at the face's vertices that are not its own;
/// connected faces share an edge with it.
class OPENMAYA_EXPORT MItMeshPolygon {
public:
    MItMeshPolygon(const MObject& polyObject, MStatus* ReturnStatus = nullptr);
    MItMeshPolygon(const MDagPath& polyObject, MObject& component = MObject::kNullObj,
        MStatus* ReturnStatus = nullptr);
    virtual ~MItMeshPolygon();
    MItMeshPolygon(const MItMeshPolygon&) = delete;
    MItMeshPolygon& operator=(const MItMeshPolygon&) = delete;

    bool isDone(MStatus* ReturnStatus = nullptr);
    MStatus next();
    MStatus reset();
    MStatus reset(const MObject& polyObject);
    MStatus reset(const MDagPath& polyObject, MObject& component = MObject::kNullObj);
    unsigned int count(MStatus* ReturnStatus = nullptr);
    int index(MStatus* ReturnStatus = nullptr);
    MStatus setIndex(int index, int& prevIndex);
    MObject currentItem(MStatus* ReturnStatus = nullptr);
    /// Obsolete name of currentItem().
    MObject polygon(MStatus* ReturnStatus = nullptr);

    unsigned int polygonVertexCount(MStatus* ReturnStatus = nullptr);
    /// The mesh vertex at corner `index`.
    int vertexIndex(int index, MStatus* ReturnStatus = nullptr);
    MStatus getVertices(MIntArray& vertices);
    MStatus getEdges(MIntArray& edges);
    MPoint center(MSpace::Space space = MSpace::kObject, MStatus* ReturnStatus = nullptr);
    MPoint point(int index, MSpace::Space space = MSpace::kObject, MStatus* ReturnStatus = nullptr);
    MStatus getPoints(MPointArray& pointArray, MSpace::Space space = MSpace::kObject,
        MStatus* ReturnStatus = nullptr);
    MStatus setPoint(
        const MPoint& point, unsigned int index, MSpace::Space space = MSpace::kObject);
    MStatus setPoints(MPointArray& pointArray, MSpace::Space space = MSpace::kObject);
    MStatus getArea(double& area, MSpace::Space space = MSpace::kObject);

    MStatus getNormal(MVector& normal, MSpace::Space space = MSpace::kObject) const;
    /// The normal at corner `vertexIndex` (the vertex normal where its edges are smooth).
    MStatus getNormal(
        unsigned int vertexIndex, MVector& normal, MSpace::Space space = MSpace::kObject) const;
    /// The normal at every corner.
    MStatus getNormals(MVectorArray& vectorArray, MSpace::Space space = MSpace::kObject) const;
    int normalIndex(int localVertexIndex, MStatus* ReturnStatus = nullptr) const;

    MStatus numTriangles(int& triCount) const;
    /// Triangle `localTriIndex` of the face: its points and mesh vertex ids.
    MStatus getTriangle(int localTriIndex, MPointArray& points, MIntArray& vertexList,
        MSpace::Space space = MSpace::kObject) const;
    MStatus getTriangles(
        MPointArray& points, MIntArray& vertexList, MSpace::Space space = MSpace::kObject) const;
    bool hasValidTriangulation(MStatus* ReturnStatus = nullptr) const;

    bool hasUVs(MStatus* ReturnStatus = nullptr) const;
    /// Meshes here have no colour sets: hasColor is false and the colour getters fail
    /// (kFailure) with empty results, as on a mesh without colours.
    bool hasColor(MStatus* ReturnStatus = nullptr) const;
    MStatus getColor(MColor& color, const MString* colorSetName = nullptr);
    MStatus getColor(MColor& color, int vertexIndex);
    MStatus getColorIndex(int vertexIndex, int& colorIndex, const MString* colorSetName = nullptr);
    MStatus getColorIndices(MIntArray& colorIndex, const MString* colorSetName = nullptr);
    MStatus getColors(MColorArray& colors, const MString* colorSetName = nullptr);
    MStatus getUV(int vertex, float2& uvPoint, const MString* uvSet = nullptr) const;
    MStatus getUVs(MFloatArray& uArray, MFloatArray& vArray, const MString* uvSet = nullptr) const;
    MStatus getUVIndex(int vertex, int& index, const MString* uvSet = nullptr) const;

    MStatus getConnectedFaces(MIntArray& faces);
    MStatus getConnectedEdges(MIntArray& edges);
    MStatus getConnectedVertices(MIntArray& vertices);
    MStatus numConnectedFaces(int& faceCount) const;
    MStatus numConnectedEdges(int& edgeCount) const;
    /// Whether the mesh vertex / edge is one of the face's own, or the face shares an edge
    /// with face `index`.
    bool isConnectedToVertex(int index, MStatus* ReturnStatus = nullptr);
    bool isConnectedToEdge(int index, MStatus* ReturnStatus = nullptr);
    bool isConnectedToFace(int index, MStatus* ReturnStatus = nullptr);

    bool onBoundary(MStatus* ReturnStatus = nullptr);
    /// Whether every corner lies within 1e-6 of the face's plane.
    bool isPlanar(MStatus* ReturnStatus = nullptr);
    bool isConvex(MStatus* ReturnStatus = nullptr);
    /// Whether another face has exactly the same vertices.
    bool isLamina(MStatus* ReturnStatus = nullptr);
    /// Whether the face has holes (faces here never do).
    bool isHoled(MStatus* ReturnStatus = nullptr);
    bool zeroArea(MStatus* ReturnStatus = nullptr);

    MStatus geomChanged();
    MStatus updateSurface();

private:
    std::unique_ptr<vnhost::geometry::MeshIteration> m_state;
};
