// MBoundingBox: growing, transforming and testing an axis-aligned box.
#include <maya/MBoundingBox.h>

#include <algorithm>
#include <ostream>

// Keeps an axis-aligned box as a minimum and a maximum per axis plus an empty flag. Growth ends in
// the point overload of expand(), which turns points cartesian and clears the flag, so corners may
// be given in any order. Queries test the flag first, since the stored limits mean nothing for an
// empty box.
MBoundingBox::MBoundingBox(const MPoint& corner1, const MPoint& corner2)
{
    expand(corner1);
    expand(corner2);
}

void MBoundingBox::clear()
{
    *this = MBoundingBox();
}

void MBoundingBox::transformUsing(const MMatrix& matrix)
{
    if (m_empty)
        return;
    // The limits are copied because clear() resets them before the corners are built.
    const double lo[3] = {m_min[0], m_min[1], m_min[2]};
    const double hi[3] = {m_max[0], m_max[1], m_max[2]};
    clear();
    // Each bit of the counter picks low or high on one axis: corner 5 is high x, low y, high z.
    // All eight are needed since a rotation can make any of them extreme; the new box may be
    // larger than the turned shape.
    for (int corner = 0; corner < 8; ++corner) {
        const MPoint p((corner & 1) ? hi[0] : lo[0], (corner & 2) ? hi[1] : lo[1],
            (corner & 4) ? hi[2] : lo[2]);
        expand(p * matrix);
    }
}

void MBoundingBox::expand(const MPoint& point)
{
    MPoint p(point);
    p.cartesianize();
    const double c[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i) {
        // The first point sets both limits, giving a box of zero size.
        if (m_empty) {
            m_min[i] = m_max[i] = c[i];
        } else {
            m_min[i] = std::min(m_min[i], c[i]);
            m_max[i] = std::max(m_max[i], c[i]);
        }
    }
    m_empty = false;
}

void MBoundingBox::expand(const MBoundingBox& box)
{
    // An empty box adds nothing; its limits must not be merged as if they were points.
    if (box.m_empty)
        return;
    expand(box.min());
    expand(box.max());
}

bool MBoundingBox::contains(const MPoint& point) const
{
    if (m_empty)
        return false;
    MPoint p(point);
    p.cartesianize();
    const double c[3] = {p.x, p.y, p.z};
    // Limits are inclusive, so a point on a face counts as inside.
    for (int i = 0; i < 3; ++i)
        if (c[i] < m_min[i] || c[i] > m_max[i])
            return false;
    return true;
}

bool MBoundingBox::intersects(const MBoundingBox& box, double tol) const
{
    if (m_empty || box.m_empty)
        return false;
    // One separated axis is enough to rule out overlap. Touching boxes intersect at zero
    // tolerance; with 0.1, [0, 1] and [1.05, 2] still meet, as 1.05 does not exceed 1.1.
    for (int i = 0; i < 3; ++i)
        if (box.m_max[i] < m_min[i] - tol || box.m_min[i] > m_max[i] + tol)
            return false;
    return true;
}

double MBoundingBox::width() const
{
    return m_max[0] - m_min[0];
}

double MBoundingBox::height() const
{
    return m_max[1] - m_min[1];
}

double MBoundingBox::depth() const
{
    return m_max[2] - m_min[2];
}

MPoint MBoundingBox::center() const
{
    return MPoint(
        0.5 * (m_min[0] + m_max[0]), 0.5 * (m_min[1] + m_max[1]), 0.5 * (m_min[2] + m_max[2]));
}

MPoint MBoundingBox::min() const
{
    return MPoint(m_min[0], m_min[1], m_min[2]);
}

MPoint MBoundingBox::max() const
{
    return MPoint(m_max[0], m_max[1], m_max[2]);
}

std::ostream& operator<<(std::ostream& out, const MBoundingBox& box)
{
    if (box.isEmpty())
        return out << "[empty]";
    return out << '[' << box.min() << ", " << box.max() << ']';
}
