// Homogeneous 3D double point.
#pragma once

#include <maya/MMatrix.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

#include <iosfwd>

class MVector;
class MFloatVector;
class MFloatPoint;

/// A position (x, y, z, w), w = 1 for an ordinary (cartesian) point. As a row vector it
/// multiplies matrices on the left (p·M), all four components taking part.
///
/// Arithmetic works on the components as stored; callers with rational points (w != 1)
/// cartesianize first. distanceTo is the exception: it measures between the cartesian points.
/// A plain value of four doubles with inline arithmetic: no allocation, no virtuals.
class OPENMAYA_EXPORT MPoint {
public:
    constexpr MPoint() : x(0.0), y(0.0), z(0.0), w(1.0) { }
    MPoint(const MPoint&) = default;
    MPoint(const MFloatPoint& src);
    /// (v.x, v.y, v.z, 1).
    MPoint(const MVector& src);
    MPoint(const MFloatVector& src);
    constexpr MPoint(double xx, double yy, double zz = 0.0, double ww = 1.0)
        : x(xx), y(yy), z(zz), w(ww)
    {
    }
    MPoint(const double d[4]) : x(d[0]), y(d[1]), z(d[2]), w(d[3]) { }
    MPoint(const float d[4]) : x(d[0]), y(d[1]), z(d[2]), w(d[3]) { }
    ~MPoint() = default;
    MPoint& operator=(const MPoint&) = default;

    /// The offset from other to this point.
    MVector operator-(const MPoint& other) const;
    MPoint operator+(const MVector& other) const;
    MPoint operator-(const MVector& other) const;
    MPoint& operator+=(const MVector& vector);
    MPoint& operator-=(const MVector& vector);
    /// Scales x, y and z; w is kept.
    MPoint operator*(const double scale) const
    {
        return MPoint(x * scale, y * scale, z * scale, w);
    }
    MPoint operator/(const double scale) const
    {
        return MPoint(x / scale, y / scale, z / scale, w);
    }
    MPoint& operator*=(const double scale)
    {
        x *= scale;
        y *= scale;
        z *= scale;
        return *this;
    }

    /// p·M with all four components (the result is not cartesianized).
    MPoint operator*(const MMatrix& m) const
    {
        return MPoint(
            x * m.matrix[0][0] + y * m.matrix[1][0] + z * m.matrix[2][0] + w * m.matrix[3][0],
            x * m.matrix[0][1] + y * m.matrix[1][1] + z * m.matrix[2][1] + w * m.matrix[3][1],
            x * m.matrix[0][2] + y * m.matrix[1][2] + z * m.matrix[2][2] + w * m.matrix[3][2],
            x * m.matrix[0][3] + y * m.matrix[1][3] + z * m.matrix[2][3] + w * m.matrix[3][3]);
    }
    MPoint& operator*=(const MMatrix& m)
    {
        *this = *this * m;
        return *this;
    }

    /// Exact comparison of the four components.
    bool operator==(const MPoint& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const MPoint& o) const { return !(*this == o); }

    /// Distance between the cartesian points.
    double distanceTo(const MPoint& other) const;
    /// True when no component (w included) differs from other's by more than tolerance.
    bool isEquivalent(const MPoint& other, double tolerance = MPoint_kTol) const;

    /// (x/w, y/w, z/w, 1). A point with w = 0 (a direction) is left as it is.
    MPoint& cartesianize()
    {
        if (w != 0.0 && w != 1.0) {
            x /= w;
            y /= w;
            z /= w;
            w = 1.0;
        }
        return *this;
    }
    /// (x/w, y/w, z/w, w). A point with w = 0 is left as it is.
    MPoint& rationalize()
    {
        if (w != 0.0 && w != 1.0) {
            x /= w;
            y /= w;
            z /= w;
        }
        return *this;
    }
    /// (x·w, y·w, z·w, w): the inverse of rationalize.
    MPoint& homogenize()
    {
        x *= w;
        y *= w;
        z *= w;
        return *this;
    }

    MStatus get(double dest[4]) const
    {
        dest[0] = x;
        dest[1] = y;
        dest[2] = z;
        dest[3] = w;
        return MStatus::kSuccess;
    }
    MStatus get(float dest[4]) const
    {
        dest[0] = static_cast<float>(x);
        dest[1] = static_cast<float>(y);
        dest[2] = static_cast<float>(z);
        dest[3] = static_cast<float>(w);
        return MStatus::kSuccess;
    }
    double operator[](unsigned int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    double& operator[](unsigned int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    double x, y, z, w;

    static const MPoint origin;
};

/// M·p with p as a column vector, all four components taking part.
inline MPoint operator*(const MMatrix& m, const MPoint& p)
{
    return MPoint(
        m.matrix[0][0] * p.x + m.matrix[0][1] * p.y + m.matrix[0][2] * p.z + m.matrix[0][3] * p.w,
        m.matrix[1][0] * p.x + m.matrix[1][1] * p.y + m.matrix[1][2] * p.z + m.matrix[1][3] * p.w,
        m.matrix[2][0] * p.x + m.matrix[2][1] * p.y + m.matrix[2][2] * p.z + m.matrix[2][3] * p.w,
        m.matrix[3][0] * p.x + m.matrix[3][1] * p.y + m.matrix[3][2] * p.z + m.matrix[3][3] * p.w);
}

OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, const MPoint& p);

#include <maya/detail/MVectorPointInline.h>
