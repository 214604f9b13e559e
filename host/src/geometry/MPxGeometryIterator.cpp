// The base iterator over a plug-in shape's component points.
#include "geometry/component.h"

#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MPxGeometryIterator.h>

using vnhost::geometry::Component;

// Walks the points named by a shape's components, or all points from 0 to m_maxPoints - 1 once a
// complete component is given. The constructors feed addComponent, which fills the index list or
// switches to the every-point mode, and isDone, index and iteratorCount then follow that mode. The
// base reads and writes no coordinates: point() gives a default point and setPoint does nothing.
MPxGeometryIterator::MPxGeometryIterator(void* userGeometry, MObjectArray& components)
    : m_geometry(userGeometry)
{
    for (unsigned int i = 0; i < components.length(); ++i)
        addComponent(components[i]);
}

MPxGeometryIterator::MPxGeometryIterator(void* userGeometry, MObject& components)
    : m_geometry(userGeometry)
{
    addComponent(components);
}

MPxGeometryIterator::~MPxGeometryIterator() = default;

void MPxGeometryIterator::addComponent(const MObject& object)
{
    const Component* component = Component::from(object);
    if (!component)
        return;
    if (component->isComplete()) {
        // One complete component means every point, whatever else is listed.
        m_indices.clear();
        m_everyPoint = true;
        m_complete = true;
        return;
    }
    // Adding indices now would clear m_everyPoint and narrow the walk, so a complete component
    // wins whether it comes first or last.
    if (m_complete)
        return;
    m_everyPoint = false;
    // Order and duplicates are kept: {1, 2} followed by {2, 3} gives four steps and visits 2
    // twice.
    m_indices.insert(m_indices.end(), component->elements().begin(), component->elements().end());
}

bool MPxGeometryIterator::isDone() const
{
    const int count = m_everyPoint ? m_maxPoints : static_cast<int>(m_indices.size());
    return m_current >= count;
}

void MPxGeometryIterator::next()
{
    ++m_current;
}

void MPxGeometryIterator::reset()
{
    m_current = 0;
}

void MPxGeometryIterator::component(MObject& component)
{
    MFnSingleIndexedComponent fn;
    component = fn.create(MFn::kMeshVertComponent);
    fn.addElement(index());
}

bool MPxGeometryIterator::hasPoints() const
{
    return false;
}

int MPxGeometryIterator::iteratorCount() const
{
    return m_everyPoint ? m_maxPoints : static_cast<int>(m_indices.size());
}

MPoint MPxGeometryIterator::point() const
{
    return MPoint();
}

void MPxGeometryIterator::setPoint(const MPoint&) const { }

// Reads the index before stepping, so the caller gets the point just written. With indices {4, 7}
// at position 0 it returns 4 and leaves index() at 7.
int MPxGeometryIterator::setPointGetNext(MPoint& point)
{
    const int written = index();
    setPoint(point);
    next();
    return written;
}

// Turns the position into a point index. With indices {4, 7}, position 1 gives 7 and position 2
// gives -1; in every-point mode the position is the index and is not checked against the count.
int MPxGeometryIterator::index() const
{
    if (m_everyPoint)
        return m_current;
    if (m_current < 0 || m_current >= static_cast<int>(m_indices.size()))
        return -1;
    return m_indices[static_cast<size_t>(m_current)];
}

bool MPxGeometryIterator::hasNormals() const
{
    return false;
}

int MPxGeometryIterator::indexUnsimplified() const
{
    return index();
}

int MPxGeometryIterator::currentPoint() const
{
    return m_current;
}

// Takes a position in the walk, not a point index; the two agree only in every-point mode or where
// the list happens to match.
void MPxGeometryIterator::setCurrentPoint(int index)
{
    m_current = index;
}

int MPxGeometryIterator::maxPoints() const
{
    return m_maxPoints;
}

void MPxGeometryIterator::setMaxPoints(int count)
{
    m_maxPoints = count;
}

void MPxGeometryIterator::setObject(MPxSurfaceShape& shape)
{
    m_shape = &shape;
}

void* MPxGeometryIterator::geometry() const
{
    return m_geometry;
}
