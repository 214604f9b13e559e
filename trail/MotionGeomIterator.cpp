// The iterator over a motion trail's component points.
#include "trail/MotionGeomIterator.h"

#include "trail/MotionGeom.h"

MotionGeomIterator::MotionGeomIterator(MotionGeom* geometry, MObjectArray& components)
    : MPxGeometryIterator(geometry, components), m_geometry(geometry)
{
    // Inside a constructor this call resolves to this class's own reset, so the point limit is set
    // before first use.
    reset();
}

MotionGeomIterator::MotionGeomIterator(MotionGeom* geometry, MObject& components)
    : MPxGeometryIterator(geometry, components), m_geometry(geometry)
{
    reset();
}

MotionGeomIterator::~MotionGeomIterator() = default;

void MotionGeomIterator::reset()
{
    MPxGeometryIterator::reset();
    setCurrentPoint(0);
    // The limit is read from the geometry here, after the base reset, whereas iteratorCount asks
    // the geometry afresh on each call.
    if (m_geometry)
        setMaxPoints(m_geometry->getVertexTangentCount());
}

bool MotionGeomIterator::hasPoints() const
{
    return true;
}

int MotionGeomIterator::iteratorCount() const
{
    return m_geometry ? m_geometry->getVertexTangentCount() : 0;
}

MPoint MotionGeomIterator::point() const
{
    // A null geometry gives the default point, matching its count of zero.
    return m_geometry ? m_geometry->getVertexTangent(index()) : MPoint();
}

void MotionGeomIterator::setPoint(const MPoint&) const { }
