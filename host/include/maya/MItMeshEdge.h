// Iterator over the edges of a polygon mesh.
#pragma once

#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MSpace.h>
#include <maya/MStatus.h>

#include <memory>

class MDagPath;

namespace vnhost::geometry {
class MeshIteration;
} // namespace vnhost::geometry

/// Walks the edges of a mesh (numbered as MFnMesh numbers them): every edge, or those of an
/// edge component. End 0 and end 1 are the edge's vertices in the direction of its first
/// face. Connected edges share a vertex with the current one; connected faces contain it.
class OPENMAYA_EXPORT MItMeshEdge {
public:
    MItMeshEdge(MObject& polyObject, MStatus* ReturnStatus = nullptr);
    MItMeshEdge(MObject& polyObject, MObject& component, MStatus* ReturnStatus = nullptr);
    MItMeshEdge(const MDagPath& polyObject, MObject& component = MObject::kNullObj,
        MStatus* ReturnStatus = nullptr);
    virtual ~MItMeshEdge();
    MItMeshEdge(const MItMeshEdge&) = delete;
    MItMeshEdge& operator=(const MItMeshEdge&) = delete;

    bool isDone(MStatus* ReturnStatus = nullptr);
    MStatus next();
    MStatus reset();
    MStatus reset(MObject& polyObject, MObject& component = MObject::kNullObj);
    MStatus reset(const MDagPath& polyObject, MObject& component = MObject::kNullObj);
    int count(MStatus* ReturnStatus = nullptr);
    /// The edge's id.
    int index(MStatus* ReturnStatus = nullptr) const;
    /// The mesh vertex at end `index` (0 or 1).
    int index(int index, MStatus* ReturnStatus = nullptr);
    MStatus setIndex(int index, int& prevIndex);
    MObject currentItem(MStatus* ReturnStatus = nullptr);
    /// Obsolete name of currentItem().
    MObject edge(MStatus* ReturnStatus = nullptr);

    MPoint center(MSpace::Space space = MSpace::kObject, MStatus* ReturnStatus = nullptr);
    MPoint point(int index, MSpace::Space space = MSpace::kObject, MStatus* ReturnStatus = nullptr);
    MStatus setPoint(
        const MPoint& point, unsigned int index, MSpace::Space space = MSpace::kObject);
    MStatus getLength(double& length, MSpace::Space space = MSpace::kObject);

    bool isSmooth(MStatus* ReturnStatus = nullptr) const;
    /// Makes the current edge smooth or hard (MFnMesh::setEdgeSmoothing); the normals follow
    /// at once.
    MStatus setSmoothing(bool smooth = true);
    /// Nothing is left to do after setSmoothing (an older devkit required the call).
    MStatus cleanupSmoothing();
    bool onBoundary(MStatus* ReturnStatus = nullptr);
    bool connectedToEdge(int index, MStatus* ReturnStatus = nullptr);
    bool connectedToFace(int index, MStatus* ReturnStatus = nullptr);
    /// Fill the lists and answer their lengths.
    int getConnectedEdges(MIntArray& edgeList, MStatus* ReturnStatus = nullptr) const;
    int getConnectedFaces(MIntArray& faceList, MStatus* ReturnStatus = nullptr) const;
    MStatus numConnectedEdges(int& edgeCount) const;
    MStatus numConnectedFaces(int& faceCount) const;

    MStatus geomChanged();
    MStatus updateSurface();

private:
    std::unique_ptr<vnhost::geometry::MeshIteration> m_state;
};
