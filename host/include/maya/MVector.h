// 3D double vector.
#pragma once

#include <maya/MMatrix.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

#include <cmath>
#include <iosfwd>

class MPoint;
class MFloatVector;
class MFloatPoint;
class MQuaternion;
class MEulerRotation;

/// A direction or offset in 3D. As a row vector it multiplies matrices on the left (v·M) and
/// then ignores translation. Components are public; operator[] takes 0, 1, 2.
///
/// A plain value of three doubles with inline arithmetic: no allocation, no virtuals.
class OPENMAYA_EXPORT MVector {
public:
    enum Axis { kXaxis = 0, kYaxis = 1, kZaxis = 2, kWaxis = 3 };

    constexpr MVector() : x(0.0), y(0.0), z(0.0) { }
    MVector(const MVector&) = default;
    MVector(const MFloatVector& src);
    /// The point's x, y and z as stored (w is dropped, not divided by).
    MVector(const MPoint& src);
    MVector(const MFloatPoint& src);
    constexpr MVector(double xx, double yy, double zz = 0.0) : x(xx), y(yy), z(zz) { }
    MVector(const double d[3]) : x(d[0]), y(d[1]), z(d[2]) { }
    MVector(const float f[3]) : x(f[0]), y(f[1]), z(f[2]) { }
    ~MVector() = default;
    MVector& operator=(const MVector&) = default;

    /// The angle to other in radians, in [0, pi]; 0 when either vector is zero.
    double angle(const MVector& other) const
    {
        return std::atan2(((*this) ^ other).length(), (*this) * other);
    }
    double length() const { return std::sqrt(x * x + y * y + z * z); }
    /// The unit vector along this one; the zero vector stays zero.
    MVector normal() const
    {
        MVector v(*this);
        v.normalize();
        return v;
    }
    /// Makes the vector unit length. A zero vector is left as it is and kFailure returned.
    MStatus normalize()
    {
        const double len = length();
        if (len == 0.0)
            return MStatus::kFailure;
        x /= len;
        y /= len;
        z /= len;
        return MStatus::kSuccess;
    }

    /// Cross product.
    MVector operator^(const MVector& right) const
    {
        return MVector(
            y * right.z - z * right.y, z * right.x - x * right.z, x * right.y - y * right.x);
    }
    /// Dot product.
    double operator*(const MVector& right) const { return x * right.x + y * right.y + z * right.z; }
    MVector operator*(double scalar) const { return MVector(x * scalar, y * scalar, z * scalar); }
    MVector& operator*=(double scalar)
    {
        x *= scalar;
        y *= scalar;
        z *= scalar;
        return *this;
    }
    MVector operator/(double scalar) const { return MVector(x / scalar, y / scalar, z / scalar); }
    MVector& operator/=(double scalar)
    {
        x /= scalar;
        y /= scalar;
        z /= scalar;
        return *this;
    }
    MVector operator+(const MVector& o) const { return MVector(x + o.x, y + o.y, z + o.z); }
    MVector& operator+=(const MVector& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    MVector operator-(const MVector& o) const { return MVector(x - o.x, y - o.y, z - o.z); }
    MVector& operator-=(const MVector& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    MVector operator-() const { return MVector(-x, -y, -z); }

    /// v·M with the upper 3x3 part of M: a direction ignores translation.
    MVector operator*(const MMatrix& m) const
    {
        return MVector(x * m.matrix[0][0] + y * m.matrix[1][0] + z * m.matrix[2][0],
            x * m.matrix[0][1] + y * m.matrix[1][1] + z * m.matrix[2][1],
            x * m.matrix[0][2] + y * m.matrix[1][2] + z * m.matrix[2][2]);
    }
    MVector& operator*=(const MMatrix& m)
    {
        *this = *this * m;
        return *this;
    }

    /// Exact comparison of the components.
    bool operator==(const MVector& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const MVector& o) const { return !(*this == o); }
    /// True when no component differs from other's by more than tolerance.
    bool isEquivalent(const MVector& other, double tolerance = MVector_kTol) const
    {
        return std::fabs(x - other.x) <= tolerance && std::fabs(y - other.y) <= tolerance
            && std::fabs(z - other.z) <= tolerance;
    }
    /// True when the vectors point along the same line, either way: the sine of the angle between
    /// them is at most tolerance. A zero vector is parallel to every vector.
    bool isParallel(const MVector& other, double tolerance = MVector_kTol) const
    {
        const double lengths = length() * other.length();
        return ((*this) ^ other).length() <= tolerance * lengths;
    }

    /// This vector rotated by a rotation (the rotation applied to it as to a row vector).
    MVector rotateBy(const MQuaternion& rotation) const;
    MVector rotateBy(const MEulerRotation& rotation) const;
    /// Rotated by angle radians about a coordinate axis (right-handed). kWaxis leaves it as it is.
    MVector rotateBy(MVector::Axis axis, const double angle) const;
    /// The shortest rotation that takes this direction to other's.
    MQuaternion rotateTo(const MVector& other) const;
    /// Transformed as a surface normal: by the inverse transpose of the matrix's 3x3 part, then
    /// made unit length (a zero result stays zero).
    MVector transformAsNormal(const MMatrix& matrix) const;

    double operator[](unsigned int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    double& operator[](unsigned int i) { return i == 0 ? x : (i == 1 ? y : z); }
    double operator()(unsigned int i) const { return (*this)[i]; }
    MStatus get(double dest[3]) const
    {
        dest[0] = x;
        dest[1] = y;
        dest[2] = z;
        return MStatus::kSuccess;
    }

    double x, y, z;

    static const MVector zero;
    static const MVector one;
    static const MVector xAxis;
    static const MVector yAxis;
    static const MVector zAxis;
    static const MVector xNegAxis;
    static const MVector yNegAxis;
    static const MVector zNegAxis;
};

inline MVector operator*(double scalar, const MVector& v)
{
    return v * scalar;
}

/// M·v with v as a column vector and the upper 3x3 part of M.
inline MVector operator*(const MMatrix& m, const MVector& v)
{
    return MVector(m.matrix[0][0] * v.x + m.matrix[0][1] * v.y + m.matrix[0][2] * v.z,
        m.matrix[1][0] * v.x + m.matrix[1][1] * v.y + m.matrix[1][2] * v.z,
        m.matrix[2][0] * v.x + m.matrix[2][1] * v.y + m.matrix[2][2] * v.z);
}

OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, const MVector& v);

#include <maya/detail/MVectorPointInline.h>
