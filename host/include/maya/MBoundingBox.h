// Axis-aligned bounding box.
#pragma once

#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MTypes.h>

#include <iosfwd>

/// An axis-aligned box given by its min and max corners. A default box is empty: it contains
/// nothing, intersects nothing, has zero width, height and depth, and its center, min and max
/// are the origin. The first point or box expanded into an empty box becomes the whole box.
/// Points are used as cartesian points.
class OPENMAYA_EXPORT MBoundingBox {
public:
    MBoundingBox() = default;
    MBoundingBox(const MBoundingBox& src) = default;
    /// The smallest box holding both corners (they can be any two opposite corners).
    MBoundingBox(const MPoint& corner1, const MPoint& corner2);
    ~MBoundingBox() = default;
    MBoundingBox& operator=(const MBoundingBox& other) = default;

    /// Makes the box empty.
    void clear();
    /// Replaces the box by the smallest box holding its eight corners transformed by matrix.
    /// An empty box stays empty.
    void transformUsing(const MMatrix& matrix);
    void expand(const MPoint& point);
    /// Grows to hold box as well; an empty box adds nothing.
    void expand(const MBoundingBox& box);
    /// True when point lies in the box, faces included.
    bool contains(const MPoint& point) const;
    /// True when the boxes overlap, faces included, after growing this box by tol on every
    /// side. An empty box intersects nothing.
    bool intersects(const MBoundingBox& box, double tol = 0.0) const;
    double width() const;
    double height() const;
    double depth() const;
    MPoint center() const;
    MPoint min() const;
    MPoint max() const;

    /// Host side: whether the box holds no point.
    bool isEmpty() const { return m_empty; }

private:
    bool m_empty = true;
    double m_min[3] = {0.0, 0.0, 0.0};
    double m_max[3] = {0.0, 0.0, 0.0};
};

OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, const MBoundingBox& box);
