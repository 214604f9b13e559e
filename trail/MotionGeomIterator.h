// The host's iterator over a motion trail's component points.
#pragma once

#include <maya/MObject.h>
#include <maya/MObjectArray.h>
#include <maya/MPoint.h>
#include <maya/MPxGeometryIterator.h>

class MotionGeom;

/// Walks the 3n component points of a trail (keys, then in-tangent handles, then out-tangent
/// handles), or the elements of the given components, reading the MotionGeom as it is at each
/// call. Points cannot be written through it. The host owns and deletes it.
class MotionGeomIterator : public MPxGeometryIterator {
public:
    MotionGeomIterator(MotionGeom* geometry, MObjectArray& components);
    MotionGeomIterator(MotionGeom* geometry, MObject& components);
    ~MotionGeomIterator() override;

    void reset() override;
    bool hasPoints() const override;
    int iteratorCount() const override;
    MPoint point() const override;
    void setPoint(const MPoint& point) const override;

private:
    MotionGeom* m_geometry;
};
