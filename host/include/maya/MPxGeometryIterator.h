// Base of the iterators a plug-in shape hands the host for walking its component points.
#pragma once

#include <maya/MObject.h>
#include <maya/MObjectArray.h>
#include <maya/MPoint.h>
#include <maya/MTypes.h>

#include <vector>

class MPxSurfaceShape;

/// Walks the points of a plug-in shape's geometry: every point from 0 to maxPoints() - 1 when
/// it was built without components (or with a complete one), otherwise the elements of its
/// single-indexed components in their order. index() is the point number the current step
/// stands for; a derived class answers point() and setPoint() for it. The host owns the
/// iterators a shape's geometryIteratorSetup returns and deletes them when it is done.
class OPENMAYA_EXPORT MPxGeometryIterator {
public:
    MPxGeometryIterator(void* userGeometry, MObjectArray& components);
    MPxGeometryIterator(void* userGeometry, MObject& components);
    virtual ~MPxGeometryIterator();

    virtual bool isDone() const;
    virtual void next();
    virtual void reset();
    /// A single-indexed component holding the current index.
    virtual void component(MObject& component);
    virtual bool hasPoints() const;
    virtual int iteratorCount() const;
    virtual MPoint point() const;
    virtual void setPoint(const MPoint& point) const;
    /// setPoint, then next; returns the index that was written.
    virtual int setPointGetNext(MPoint& point);
    virtual int index() const;
    virtual bool hasNormals() const;
    virtual int indexUnsimplified() const;

    int currentPoint() const;
    void setCurrentPoint(int index);
    int maxPoints() const;
    void setMaxPoints(int count);
    void setObject(MPxSurfaceShape& shape);
    void* geometry() const;

private:
    void addComponent(const MObject& component);

    void* m_geometry = nullptr;
    MPxSurfaceShape* m_shape = nullptr;
    std::vector<int> m_indices; ///< the element indices, when not walking every point
    bool m_everyPoint = true;
    bool m_complete = false; ///< a complete component was given
    int m_current = 0;
    int m_maxPoints = 0;
};
