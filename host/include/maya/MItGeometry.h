// Iterator over the points of a geometry.
#pragma once

#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MSpace.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>
#include <maya/MWeight.h>

#include <memory>

class MDagPath;
class MDataHandle;
class MPointArray;

namespace vnhost::geometry {
class GeometryIteration;
} // namespace vnhost::geometry

/// Walks the points of a mesh: every point, or those of a vertex component in its order.
///
/// Over a DAG path (a mesh shape, or a transform whose shape is one) it reads the shape's
/// output geometry; writes go to the shape as the host stores edits: point tweaks when the
/// shape's inMesh is connected, its own points otherwise. World space there is the path's
/// inclusive matrix.
///
/// Over a data handle (inside a deformer) it reads and, unless readOnly, writes the mesh in
/// the handle directly. World space is the matrix of the geometry being deformed while the
/// host runs deform() on that handle, object space otherwise. The groupId form iterates the
/// points the host's deformer evaluation chose for that handle (all points outside it).
///
/// position() and setPosition() of a point are O(1); allPositions()/setAllPositions() copy
/// all iterated points at once. normal() is the area-weighted average of the faces around
/// the point (zero for a point on no face), computed once for all points on first use.
class OPENMAYA_EXPORT MItGeometry {
public:
    MItGeometry(const MDagPath& dagPath, MStatus* ReturnStatus = nullptr);
    MItGeometry(const MDagPath& dagPath, MObject& component, MStatus* ReturnStatus = nullptr);
    MItGeometry(MObject& dagObject, MStatus* ReturnStatus = nullptr);
    MItGeometry(MDataHandle& dataHandle, unsigned int groupId, bool readOnly = true,
        MStatus* ReturnStatus = nullptr);
    MItGeometry(MDataHandle& dataHandle, bool readOnly = true, MStatus* ReturnStatus = nullptr);
    MItGeometry(MDataHandle& dataHandle, MObject& component, bool readOnly = true,
        MStatus* ReturnStatus = nullptr);
    virtual ~MItGeometry();
    MItGeometry(const MItGeometry&) = delete;
    MItGeometry& operator=(const MItGeometry&) = delete;

    bool isDone(MStatus* ReturnStatus = nullptr) const;
    MStatus next();
    MStatus reset();
    int count(MStatus* ReturnStatus = nullptr) const;
    int exactCount(MStatus* ReturnStatus = nullptr);
    /// The point's index in the geometry.
    int index(MStatus* ReturnStatus = nullptr) const;
    /// The point's place in the iteration (its index in allPositions()).
    int positionIndex(MStatus* ReturnStatus = nullptr) const;
    MPoint position(MSpace::Space space = MSpace::kObject, MStatus* ReturnStatus = nullptr) const;
    MStatus setPosition(const MPoint& point, MSpace::Space space = MSpace::kObject);
    MVector normal(MSpace::Space space = MSpace::kObject, MStatus* ReturnStatus = nullptr) const;
    /// The component's weight of the point (influence 1 when it has none).
    MWeight weight(MStatus* ReturnStatus = nullptr) const;
    /// A vertex component holding the current point.
    MObject currentItem(MStatus* ReturnStatus = nullptr) const;
    MObject component(MStatus* ReturnStatus = nullptr) const;
    /// The iterated points in iteration order.
    MStatus allPositions(MPointArray& points, MSpace::Space space = MSpace::kObject) const;
    /// Sets every iterated point; `points` must have count() entries.
    MStatus setAllPositions(const MPointArray& points, MSpace::Space space = MSpace::kObject);

private:
    std::unique_ptr<vnhost::geometry::GeometryIteration> m_impl;
};
