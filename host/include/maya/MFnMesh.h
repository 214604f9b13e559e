// Function set for polygon meshes.
#pragma once

#include <maya/MFnDagNode.h>
#include <maya/MIntArray.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MSpace.h>

/// Reads and edits a polygon mesh: a mesh shape (through a node or a DAG path) or a mesh data
/// object. Reads see the shape's output geometry (evaluating its history). Writes to a shape
/// change its own geometry when nothing drives its inMesh, and its point tweaks otherwise, so
/// that the output shows the points written; they are not undoable (commands use plugs). World
/// space needs a shape with a DAG path; mesh data has only object space.
class OPENMAYA_EXPORT MFnMesh : public MFnDagNode {
public:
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

    int numVertices(MStatus* ReturnStatus = nullptr) const;
    int numPolygons(MStatus* ReturnStatus = nullptr) const;
    int numFaceVertices(MStatus* ReturnStatus = nullptr) const;
    MStatus getPoints(MPointArray& vertexArray, MSpace::Space space = MSpace::kObject) const;
    MStatus setPoints(MPointArray& vertexArray, MSpace::Space space = MSpace::kObject);
    MStatus getPoint(int vertexId, MPoint& pos, MSpace::Space space = MSpace::kObject) const;
    MStatus setPoint(int vertexId, const MPoint& pos, MSpace::Space space = MSpace::kObject);
    MStatus getVertices(MIntArray& vertexCount, MIntArray& vertexList) const;
};
