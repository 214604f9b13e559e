// Homogeneous 3D float point.
#pragma once

#include <maya/MFloatMatrix.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

#include <iosfwd>

#ifndef MFloatPoint_kTol
#define MFloatPoint_kTol 1.0e-5F
#endif

// Declarations are enough for the signatures below, so this header and the vector header need not
// include each other before their classes are defined.
class MVector;
class MPoint;
class MFloatVector;

/// The float counterpart of MPoint, with the same shape and conventions. Converts from MPoint
/// and MVector (rounding to float) with the constructor or setCast, and to MPoint with MPoint's
/// constructor.
class OPENMAYA_EXPORT MFloatPoint {
public:
    constexpr MFloatPoint() : x(0.0F), y(0.0F), z(0.0F), w(1.0F) { }
    MFloatPoint(const MFloatPoint&) = default;
    MFloatPoint(const MPoint& src);
    MFloatPoint(const MFloatVector& src);
    // The defaults place a two-argument point in the z = 0 plane with w = 1: MFloatPoint(1, 2) is
    // (1, 2, 0, 1).
    constexpr MFloatPoint(float xx, float yy, float zz = 0.0F, float ww = 1.0F)
        : x(xx), y(yy), z(zz), w(ww)
    {
    }
    MFloatPoint(const float d[4]) : x(d[0]), y(d[1]), z(d[2]), w(d[3]) { }
    MFloatPoint(const double d[4])
        : x(static_cast<float>(d[0]))
        , y(static_cast<float>(d[1]))
        , z(static_cast<float>(d[2]))
        , w(static_cast<float>(d[3]))
    {
    }
    ~MFloatPoint() = default;
    MFloatPoint& operator=(const MFloatPoint&) = default;

    MFloatPoint& setCast(const MPoint& other);
    MFloatPoint& setCast(const MVector& other);

    MFloatVector operator-(const MFloatPoint& other) const;
    MFloatPoint operator+(const MFloatVector& other) const;
    MFloatPoint operator-(const MFloatVector& other) const;
    MFloatPoint& operator+=(const MFloatVector& vector);
    MFloatPoint& operator-=(const MFloatVector& vector);
    // Scales x, y and z but keeps w, so the position scales too: (2, 4, 6, 2) * 0.5 is (1, 2, 3,
    // 2), which moves the cartesian position from (1, 2, 3) to (0.5, 1, 1.5). Scaling w as well
    // would cancel the effect.
    MFloatPoint operator*(const float scale) const
    {
        return MFloatPoint(x * scale, y * scale, z * scale, w);
    }
    MFloatPoint operator/(const float scale) const
    {
        return MFloatPoint(x / scale, y / scale, z / scale, w);
    }
    MFloatPoint& operator*=(const float scale)
    {
        x *= scale;
        y *= scale;
        z *= scale;
        return *this;
    }
    // The point is a row vector, so w decides how much of the translation in row 3 is added. With
    // row 3 equal to (5, 0, 0, 1), the point (1, 0, 0, 1) gives x = 1 + 5 = 6, while w = 0 would
    // leave x at 1. The result is not divided by its w; call cartesianize after a projective
    // matrix.
    MFloatPoint operator*(const MFloatMatrix& m) const
    {
        return MFloatPoint(
            x * m.matrix[0][0] + y * m.matrix[1][0] + z * m.matrix[2][0] + w * m.matrix[3][0],
            x * m.matrix[0][1] + y * m.matrix[1][1] + z * m.matrix[2][1] + w * m.matrix[3][1],
            x * m.matrix[0][2] + y * m.matrix[1][2] + z * m.matrix[2][2] + w * m.matrix[3][2],
            x * m.matrix[0][3] + y * m.matrix[1][3] + z * m.matrix[2][3] + w * m.matrix[3][3]);
    }
    MFloatPoint& operator*=(const MFloatMatrix& m)
    {
        *this = *this * m;
        return *this;
    }

    // Compares the stored components, not the position: (1, 0, 0, 1) and (2, 0, 0, 2) are unequal
    // although both stand for the same point.
    bool operator==(const MFloatPoint& o) const
    {
        return x == o.x && y == o.y && z == o.z && w == o.w;
    }
    bool operator!=(const MFloatPoint& o) const { return !(*this == o); }
    float distanceTo(const MFloatPoint& other) const;
    bool isEquivalent(const MFloatPoint& other, float tolerance = MFloatPoint_kTol) const;

    MFloatPoint& cartesianize()
    {
        // A w of 0 has no cartesian position, so such a point is left alone instead of being
        // divided by zero; a w of 1 needs no work. Otherwise (2, 4, 6, 2) becomes (1, 2, 3, 1).
        if (w != 0.0F && w != 1.0F) {
            x /= w;
            y /= w;
            z /= w;
            w = 1.0F;
        }
        return *this;
    }
    // Divides like cartesianize but keeps w, so (2, 4, 6, 2) becomes (1, 2, 3, 2). Since w is
    // unchanged, a second call would divide again; homogenize is the step that undoes it.
    MFloatPoint& rationalize()
    {
        if (w != 0.0F && w != 1.0F) {
            x /= w;
            y /= w;
            z /= w;
        }
        return *this;
    }
    // Multiplies w back in, turning (1, 2, 3, 2) into (2, 4, 6, 2). With w = 0 finite coordinates
    // collapse to zero, and rationalize cannot restore them.
    MFloatPoint& homogenize()
    {
        x *= w;
        y *= w;
        z *= w;
        return *this;
    }

    MStatus get(float dest[4]) const
    {
        dest[0] = x;
        dest[1] = y;
        dest[2] = z;
        dest[3] = w;
        return MStatus::kSuccess;
    }
    MStatus get(double dest[4]) const
    {
        dest[0] = x;
        dest[1] = y;
        dest[2] = z;
        dest[3] = w;
        return MStatus::kSuccess;
    }
    // There is no range check: 0, 1 and 2 select x, y and z, and each other index yields w.
    float operator[](unsigned int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float& operator[](unsigned int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    float x, y, z, w;

    static const MFloatPoint origin;
};

// Treats the point as a column, so it equals p times the transpose of m and differs from p * m.
// With row 3 equal to (5, 0, 0, 1) in an otherwise identity matrix, (1, 0, 0, 1) keeps x = 1 and
// gets w = 5 + 1 = 6: the translation goes into w.
inline MFloatPoint operator*(const MFloatMatrix& m, const MFloatPoint& p)
{
    return MFloatPoint(
        m.matrix[0][0] * p.x + m.matrix[0][1] * p.y + m.matrix[0][2] * p.z + m.matrix[0][3] * p.w,
        m.matrix[1][0] * p.x + m.matrix[1][1] * p.y + m.matrix[1][2] * p.z + m.matrix[1][3] * p.w,
        m.matrix[2][0] * p.x + m.matrix[2][1] * p.y + m.matrix[2][2] * p.z + m.matrix[2][3] * p.w,
        m.matrix[3][0] * p.x + m.matrix[3][1] * p.y + m.matrix[3][2] * p.z + m.matrix[3][3] * p.w);
}

OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, const MFloatPoint& p);

#include <maya/detail/MVectorPointInline.h>
