// Inline members of MVector, MPoint, MFloatVector and MFloatPoint that use more than one of them.
// Each of those headers includes this one after its class, so all four are complete here.
#pragma once

#include <maya/MFloatPoint.h>
#include <maya/MFloatVector.h>
#include <maya/MPoint.h>
#include <maya/MVector.h>

#include <cmath>

inline MVector::MVector(const MFloatVector& s) : x(s.x), y(s.y), z(s.z) { }
inline MVector::MVector(const MPoint& s) : x(s.x), y(s.y), z(s.z) { }
inline MVector::MVector(const MFloatPoint& s) : x(s.x), y(s.y), z(s.z) { }

// Keeps w, so a homogeneous point stays the same point.
inline MPoint::MPoint(const MFloatPoint& s) : x(s.x), y(s.y), z(s.z), w(s.w) { }
// A vector has no w; 1 makes it the point at that offset from the origin.
inline MPoint::MPoint(const MVector& s) : x(s.x), y(s.y), z(s.z), w(1.0) { }
inline MPoint::MPoint(const MFloatVector& s) : x(s.x), y(s.y), z(s.z), w(1.0) { }

// Subtracts the stored components and ignores both w values. (2, 0, 0, 2) - (1, 0, 0, 1) gives (1,
// 0, 0), although both describe the same position.
inline MVector MPoint::operator-(const MPoint& o) const
{
    return MVector(x - o.x, y - o.y, z - o.z);
}
// The offset is added to the stored x, y and z while w stays. With w = 2, adding (2, 0, 0)
// therefore moves the Cartesian position by only 1.
inline MPoint MPoint::operator+(const MVector& v) const
{
    return MPoint(x + v.x, y + v.y, z + v.z, w);
}
inline MPoint MPoint::operator-(const MVector& v) const
{
    return MPoint(x - v.x, y - v.y, z - v.z, w);
}
inline MPoint& MPoint::operator+=(const MVector& v)
{
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}
inline MPoint& MPoint::operator-=(const MVector& v)
{
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
}
inline double MPoint::distanceTo(const MPoint& other) const
{
    // With both w exactly 1 the stored components are already Cartesian, so the copies and
    // divisions are skipped.
    if (w == 1.0 && other.w == 1.0)
        return (*this - other).length();
    // cartesianize changes the point it is called on, so it works on copies. Dividing by w first
    // makes (2, 0, 0, 2) and (1, 0, 0, 1) lie at distance 0.
    MPoint a(*this), b(other);
    return (a.cartesianize() - b.cartesianize()).length();
}
// Compares the stored components, w included, so two forms of one position such as (2, 0, 0, 2)
// and (1, 0, 0, 1) differ here even though distanceTo gives 0. A NaN component makes the result
// false.
inline bool MPoint::isEquivalent(const MPoint& o, double tolerance) const
{
    return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance
        && std::fabs(z - o.z) <= tolerance && std::fabs(w - o.w) <= tolerance;
}

// Narrowing rounds to float precision: 16777217.0 becomes 16777216.
inline MFloatVector::MFloatVector(const MVector& s)
    : x(static_cast<float>(s.x)), y(static_cast<float>(s.y)), z(static_cast<float>(s.z))
{
}
inline MFloatVector::MFloatVector(const MFloatPoint& s) : x(s.x), y(s.y), z(s.z) { }
inline MFloatVector& MFloatVector::setCast(const MVector& o)
{
    *this = MFloatVector(o);
    return *this;
}
// Takes x, y and z as stored, without dividing by w.
inline MFloatVector& MFloatVector::setCast(const MPoint& o)
{
    x = static_cast<float>(o.x);
    y = static_cast<float>(o.y);
    z = static_cast<float>(o.z);
    return *this;
}

// Narrows w along with the rest, which keeps homogeneous points homogeneous.
inline MFloatPoint::MFloatPoint(const MPoint& s)
    : x(static_cast<float>(s.x))
    , y(static_cast<float>(s.y))
    , z(static_cast<float>(s.z))
    , w(static_cast<float>(s.w))
{
}
inline MFloatPoint::MFloatPoint(const MFloatVector& s) : x(s.x), y(s.y), z(s.z), w(1.0F) { }
inline MFloatPoint& MFloatPoint::setCast(const MPoint& o)
{
    *this = MFloatPoint(o);
    return *this;
}
inline MFloatPoint& MFloatPoint::setCast(const MVector& o)
{
    x = static_cast<float>(o.x);
    y = static_cast<float>(o.y);
    z = static_cast<float>(o.z);
    // Overwrites whatever w this point had; an old value would rescale the new position.
    w = 1.0F;
    return *this;
}
// As with MPoint, w plays no part, so the result is a Cartesian offset only when both w are 1.
inline MFloatVector MFloatPoint::operator-(const MFloatPoint& o) const
{
    return MFloatVector(x - o.x, y - o.y, z - o.z);
}
inline MFloatPoint MFloatPoint::operator+(const MFloatVector& v) const
{
    return MFloatPoint(x + v.x, y + v.y, z + v.z, w);
}
inline MFloatPoint MFloatPoint::operator-(const MFloatVector& v) const
{
    return MFloatPoint(x - v.x, y - v.y, z - v.z, w);
}
inline MFloatPoint& MFloatPoint::operator+=(const MFloatVector& v)
{
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}
inline MFloatPoint& MFloatPoint::operator-=(const MFloatVector& v)
{
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
}
inline float MFloatPoint::distanceTo(const MFloatPoint& other) const
{
    if (w == 1.0F && other.w == 1.0F)
        return (*this - other).length();
    MFloatPoint a(*this), b(other);
    // The subtraction ignores w, so both copies must be made Cartesian before it.
    return (a.cartesianize() - b.cartesianize()).length();
}
inline bool MFloatPoint::isEquivalent(const MFloatPoint& o, float tolerance) const
{
    return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance
        && std::fabs(z - o.z) <= tolerance && std::fabs(w - o.w) <= tolerance;
}
