// Function set for polygon meshes.
#pragma once

#include <maya/MFloatArray.h>
#include <maya/MFloatPointArray.h>
#include <maya/MFloatVectorArray.h>
#include <maya/MFnDagNode.h>
#include <maya/MIntArray.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MSpace.h>
#include <maya/MStringArray.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>

#include <vector>

/// Acceleration settings for closest-point and intersection queries (none are needed here:
/// queries accept a null pointer, which is what plug-ins pass).
class MMeshIsectAccelParams;

/// The tolerance under which addPolygon merges a point with an existing vertex.
#define kMFnMeshPointTolerance 1.0e-10

/// Reads and edits a polygon mesh: a mesh shape (through a node or a DAG path) or a mesh data
/// object. Reads see the shape's output geometry (evaluating its history). Writes to a shape
/// change its own geometry when nothing drives its inMesh, and its point tweaks otherwise, so
/// that the output shows the points written; they are not undoable (commands use plugs). World
/// space needs a shape with a DAG path; mesh data has only object space.
///
/// Edges and normals: edges are numbered as the mesh's topology gives them (a scene file's
/// order, else as the faces first reach them); a face normal follows the face's winding; a
/// vertex normal averages the normals of its faces, plainly or weighted by the face angles at
/// the vertex. Normal ids (getNormals, getFaceNormalIds) are shared per vertex where every edge
/// at the vertex is smooth and per face-vertex (the face's normal) elsewhere.
class OPENMAYA_EXPORT MFnMesh : public MFnDagNode {
public:
    enum MColorRepresentation { kAlpha = 1, kRGB = 3, kRGBA = 4 };
    enum SplitPlacement { kOnEdge = 0, kInternalPoint = 1, kInvalid = 2 };
    enum BoolOperation { kUnion = 1, kDifference = 2, kIntersection = 3 };

    MFnMesh();
    MFnMesh(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnMesh(const MObject& object, MStatus* ReturnStatus = nullptr);
    MFnMesh(const MDagPath& object, MStatus* ReturnStatus = nullptr);
    ~MFnMesh() override;

    MFn::Type type() const override;
    MStatus setObject(MObject& object) override;
    MStatus setObject(const MObject& object) override;
    MStatus setObject(const MDagPath& path);

    /// Makes a mesh of the given points and faces: into `parentOrOwner` when it is mesh data
    /// (returned), as a mesh shape under it when it is a transform (the shape is returned), or
    /// as a new transform with a mesh shape under the world (the transform is returned). Fails
    /// (nothing made) for counts that disagree with the arrays or indices outside the points.
    MObject create(int numVertices, int numPolygons, const MPointArray& vertexArray,
        const MIntArray& polygonCounts, const MIntArray& polygonConnects,
        MObject parentOrOwner = MObject::kNullObj, MStatus* ReturnStatus = nullptr);
    MObject create(int numVertices, int numPolygons, const MFloatPointArray& vertexArray,
        const MIntArray& polygonCounts, const MIntArray& polygonConnects,
        MObject parentOrOwner = MObject::kNullObj, MStatus* ReturnStatus = nullptr);
    /// As above, with UV points (the mesh's "map1" set; assign them with assignUVs).
    MObject create(int numVertices, int numPolygons, const MFloatPointArray& vertexArray,
        const MIntArray& polygonCounts, const MIntArray& polygonConnects, const MFloatArray& uArray,
        const MFloatArray& vArray, MObject parentOrOwner = MObject::kNullObj,
        MStatus* ReturnStatus = nullptr);
    MObject create(int numVertices, int numPolygons, const MPointArray& vertexArray,
        const MIntArray& polygonCounts, const MIntArray& polygonConnects, const MFloatArray& uArray,
        const MFloatArray& vArray, MObject parentOrOwner = MObject::kNullObj,
        MStatus* ReturnStatus = nullptr);

    int numVertices(MStatus* ReturnStatus = nullptr) const;
    int numPolygons(MStatus* ReturnStatus = nullptr) const;
    int numFaceVertices(MStatus* ReturnStatus = nullptr) const;
    MStatus getPoints(MPointArray& vertexArray, MSpace::Space space = MSpace::kObject) const;
    MStatus setPoints(MPointArray& vertexArray, MSpace::Space space = MSpace::kObject);
    MStatus getPoint(int vertexId, MPoint& pos, MSpace::Space space = MSpace::kObject) const;
    MStatus setPoint(int vertexId, const MPoint& pos, MSpace::Space space = MSpace::kObject);
    MStatus getVertices(MIntArray& vertexCount, MIntArray& vertexList) const;
    MStatus getPoints(MFloatPointArray& vertexArray, MSpace::Space space = MSpace::kObject) const;
    MStatus setPoints(MFloatPointArray& vertexArray, MSpace::Space space = MSpace::kObject);
    /// The object-space points as x, y, z floats per vertex. The buffer belongs to this
    /// function set and stays valid until the next call of getRawPoints or setObject on it,
    /// or until the set goes; it is a copy, so writing it does not change the mesh.
    const float* getRawPoints(MStatus* ReturnStatus);

    int numEdges(MStatus* ReturnStatus = nullptr) const;
    int polygonVertexCount(int polygonId, MStatus* ReturnStatus = nullptr) const;
    MStatus getPolygonVertices(int polygonId, MIntArray& vertexList) const;
    MStatus getEdgeVertices(int edgeId, int2& vertexList) const;
    bool isEdgeSmooth(int edgeId, MStatus* ReturnStatus = nullptr) const;
    /// Makes the edge smooth or hard (edge ids as numEdges() counts them); the normals follow
    /// at once, so cleanupEdgeSmoothing() has nothing left to do.
    MStatus setEdgeSmoothing(int edgeId, bool smooth = true);
    MStatus cleanupEdgeSmoothing();

    /// Adds a face with corners at `vertexArray` (object space) to the mesh; with
    /// `mergeVertices` a corner within `pointTolerance` of a vertex (or of an earlier corner)
    /// takes that vertex. The mesh's edges keep their ids and smoothing, its UV sets their
    /// coordinates (the new face has none), and the new edges are hard. A function set with no
    /// mesh makes a new one holding the face, placed as create() places it. Returns the mesh
    /// object edited or made; `faceIndex` gets the face's id. Fails for fewer than three
    /// distinct corners, and for a shape whose geometry its history makes.
    MObject addPolygon(const MPointArray& vertexArray, bool mergeVertices = true,
        double pointTolerance = kMFnMeshPointTolerance, MObject parentOrOwner = MObject::kNullObj,
        MStatus* ReturnStatus = nullptr);
    MObject addPolygon(const MPointArray& vertexArray, int& faceIndex, bool mergeVertices = true,
        double pointTolerance = kMFnMeshPointTolerance, MObject parentOrOwner = MObject::kNullObj,
        MStatus* ReturnStatus = nullptr);
    /// Meshes have no face holes here: fails with kNotImplemented and an error saying so.
    MStatus addHoles(int faceIndex, const MPointArray& vertexArray, const MIntArray& loopCounts,
        bool mergeVertices = true, double pointTolerance = kMFnMeshPointTolerance);

    MStatus getPolygonNormal(
        int polygonId, MVector& normal, MSpace::Space space = MSpace::kObject) const;
    MStatus getVertexNormal(int vertexId, bool angleWeighted, MVector& normal,
        MSpace::Space space = MSpace::kObject) const;
    /// The plain (not angle-weighted) vertex normal.
    MStatus getVertexNormal(
        int vertexId, MVector& normal, MSpace::Space space = MSpace::kObject) const;
    MStatus getVertexNormals(bool angleWeighted, MFloatVectorArray& normals,
        MSpace::Space space = MSpace::kObject) const;
    /// One normal per normal id (see the class comment), not one per vertex.
    MStatus getNormals(MFloatVectorArray& normals, MSpace::Space space = MSpace::kObject) const;
    /// For each face-vertex (in face order) its normal id, with the count per face.
    MStatus getNormalIds(MIntArray& normalIdCounts, MIntArray& normalIds) const;
    int numNormals(MStatus* ReturnStatus = nullptr) const;

    /// The point of the surface nearest `toThisPoint` (faces are split as getTriangles
    /// splits them), with the face it lies on. Fails for a mesh without faces.
    MStatus getClosestPoint(const MPoint& toThisPoint, MPoint& theClosestPoint,
        MSpace::Space space = MSpace::kObject, int* closestPolygon = nullptr,
        MMeshIsectAccelParams* accelParams = nullptr) const;
    MStatus getClosestPointAndNormal(const MPoint& toThisPoint, MPoint& theClosestPoint,
        MVector& theNormal, MSpace::Space space = MSpace::kObject, int* closestPolygon = nullptr,
        MMeshIsectAccelParams* accelParams = nullptr) const;

    /// UVs of a set (the first set when `uvSet` is null; fails for a set the mesh lacks).
    int numUVs(MStatus* ReturnStatus = nullptr) const;
    int numUVs(const MString& uvSet, MStatus* ReturnStatus = nullptr) const;
    MStatus getUVs(MFloatArray& uArray, MFloatArray& vArray, const MString* uvSet = nullptr) const;
    MStatus getUV(int uvId, float& u, float& v, const MString* uvSet = nullptr) const;
    MStatus getPolygonUV(
        int polygonId, int vertexIndex, float& u, float& v, const MString* uvSet = nullptr) const;
    MStatus getPolygonUVid(
        int polygonId, int vertexIndex, int& uvId, const MString* uvSet = nullptr) const;
    MStatus getAssignedUVs(
        MIntArray& uvCounts, MIntArray& uvIds, const MString* uvSet = nullptr) const;
    MStatus getUVSetNames(MStringArray& setNames) const;
    /// Replaces the UV points of a set ("map1", made when the mesh has none); assignments of
    /// UV ids beyond the new points are dropped.
    MStatus setUVs(
        const MFloatArray& uArray, const MFloatArray& vArray, const MString* uvSet = nullptr);
    /// Gives each face-vertex a UV id: uvCounts per face (0 or the face's vertex count).
    MStatus assignUVs(
        const MIntArray& uvCounts, const MIntArray& uvIds, const MString* uvSet = nullptr);

    /// The triangles of every face: the count per face and three mesh vertex ids each.
    MStatus getTriangles(MIntArray& triangleCounts, MIntArray& triangleVertices) const;

    /// Tells the shape its geometry was edited through this set, so that what reads it
    /// (drawing, deformers downstream) evaluates again.
    MStatus updateSurface();

private:
    std::vector<float> m_rawPoints;
};
