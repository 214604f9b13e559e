// 3D float vector.
#pragma once

#include <maya/MFloatMatrix.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

#include <cmath>
#include <iosfwd>

#ifndef MFloatVector_kTol
// Serves two different measures: an absolute difference per component in isEquivalent and a bound
// relative to the lengths in isParallel.
#define MFloatVector_kTol 1.0e-5F
#endif

class MVector;
class MPoint;
class MFloatPoint;

/// The float counterpart of MVector, with the same shape and conventions. Converts from MVector
/// and MPoint (rounding to float) with the constructor or setCast, and to MVector with MVector's
/// constructor.
class OPENMAYA_EXPORT MFloatVector {
public:
    enum Axis { kXaxis = 0, kYaxis = 1, kZaxis = 2, kWaxis = 3 };

    constexpr MFloatVector() : x(0.0F), y(0.0F), z(0.0F) { }
    MFloatVector(const MFloatVector&) = default;
    MFloatVector(const MVector& src);
    MFloatVector(const MFloatPoint& src);
    constexpr MFloatVector(float xx, float yy, float zz = 0.0F) : x(xx), y(yy), z(zz) { }
    MFloatVector(const float f[3]) : x(f[0]), y(f[1]), z(f[2]) { }
    MFloatVector(const double d[3])
        : x(static_cast<float>(d[0])), y(static_cast<float>(d[1])), z(static_cast<float>(d[2]))
    {
    }
    ~MFloatVector() = default;
    MFloatVector& operator=(const MFloatVector&) = default;

    MFloatVector& setCast(const MVector& other);
    MFloatVector& setCast(const MPoint& other);

    // Both atan2 arguments carry the product of the two lengths, so it cancels and neither vector
    // has to be normalized first. The result is in radians from 0 to pi, without a sign. For (1,
    // 0, 0) and (0, 2, 0) the cross product has length 2 and the dot product is 0, which gives
    // pi/2.
    float angle(const MFloatVector& other) const
    {
        return std::atan2(((*this) ^ other).length(), (*this) * other);
    }
    // The squares are formed in float, so components above roughly 1.8e19 overflow to infinity,
    // and components around 1e-23 or smaller can underflow to a length of 0, which normalize then
    // treats as a zero vector.
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    // Works on a copy and drops the status of normalize, so a zero vector comes back as zero.
    // Callers that must tell this apart should call normalize themselves.
    MFloatVector normal() const
    {
        MFloatVector v(*this);
        v.normalize();
        return v;
    }
    /// Makes the vector unit length. A zero vector is left as it is and kFailure returned.
    MStatus normalize()
    {
        // Taken once before the divisions, because length() would change as soon as x was
        // overwritten. For (3, 0, 4) it is 5 and the vector becomes (0.6, 0, 0.8).
        const float len = length();
        if (len == 0.0F)
            return MStatus::kFailure;
        x /= len;
        y /= len;
        z /= len;
        return MStatus::kSuccess;
    }

    // The cross product, with x axis ^ y axis = z axis; swapping the operands flips the sign. In
    // C++ ^ binds more loosely than *, + and ==, so write (a ^ b) * c: without the parentheses b *
    // c is evaluated first.
    MFloatVector operator^(const MFloatVector& r) const
    {
        return MFloatVector(y * r.z - z * r.y, z * r.x - x * r.z, x * r.y - y * r.x);
    }
    // The type of the right operand selects the meaning of *: a vector gives this dot product, a
    // float scales, and a matrix transforms.
    float operator*(const MFloatVector& r) const { return x * r.x + y * r.y + z * r.z; }
    MFloatVector operator*(float s) const { return MFloatVector(x * s, y * s, z * s); }
    MFloatVector& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    MFloatVector operator/(float s) const { return MFloatVector(x / s, y / s, z / s); }
    MFloatVector& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    MFloatVector operator+(const MFloatVector& o) const
    {
        return MFloatVector(x + o.x, y + o.y, z + o.z);
    }
    MFloatVector& operator+=(const MFloatVector& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    MFloatVector operator-(const MFloatVector& o) const
    {
        return MFloatVector(x - o.x, y - o.y, z - o.z);
    }
    MFloatVector& operator-=(const MFloatVector& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    MFloatVector operator-() const { return MFloatVector(-x, -y, -z); }

    /// v·M with the upper 3x3 part of M.
    MFloatVector operator*(const MFloatMatrix& m) const
    {
        // Row 3 is not read, so translation leaves a vector unchanged, unlike a point with w = 1.
        // The result matches the x, y and z of a point with w = 0.
        return MFloatVector(x * m.matrix[0][0] + y * m.matrix[1][0] + z * m.matrix[2][0],
            x * m.matrix[0][1] + y * m.matrix[1][1] + z * m.matrix[2][1],
            x * m.matrix[0][2] + y * m.matrix[1][2] + z * m.matrix[2][2]);
    }
    // Goes through a complete product because overwriting x first would feed the new x into the
    // sums for y and z.
    MFloatVector& operator*=(const MFloatMatrix& m)
    {
        *this = *this * m;
        return *this;
    }

    bool operator==(const MFloatVector& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const MFloatVector& o) const { return !(*this == o); }
    // Tests each component on its own, not the distance: differences of 0.9e-5 in all three pass
    // the default although the vectors are about 1.56e-5 apart.
    bool isEquivalent(const MFloatVector& other, float tolerance = MFloatVector_kTol) const
    {
        return std::fabs(x - other.x) <= tolerance && std::fabs(y - other.y) <= tolerance
            && std::fabs(z - other.z) <= tolerance;
    }
    // The cross product's length is the product of both lengths and the sine of the angle, so this
    // bounds the sine whatever the lengths. Opposite directions count as parallel, since (1, 0, 0)
    // ^ (-2, 0, 0) is zero, and so does a zero vector, where the test is 0 <= 0.
    bool isParallel(const MFloatVector& other, float tolerance = MFloatVector_kTol) const
    {
        return ((*this) ^ other).length() <= tolerance * length() * other.length();
    }
    /// As MVector::transformAsNormal.
    MFloatVector transformAsNormal(const MFloatMatrix& matrix) const;

    // Not range-checked: each index other than 0 and 1 yields z, and that includes kWaxis.
    float operator[](unsigned int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](unsigned int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator()(unsigned int i) const { return (*this)[i]; }
    MStatus get(float dest[3]) const
    {
        dest[0] = x;
        dest[1] = y;
        dest[2] = z;
        return MStatus::kSuccess;
    }

    float x, y, z;

    static const MFloatVector zero;
    static const MFloatVector one;
    static const MFloatVector xAxis;
    static const MFloatVector yAxis;
    static const MFloatVector zAxis;
    static const MFloatVector xNegAxis;
    static const MFloatVector yNegAxis;
    static const MFloatVector zNegAxis;
};

inline MFloatVector operator*(float s, const MFloatVector& v)
{
    return v * s;
}
// Treats v as a column, which equals v times the transpose of the upper 3x3 part. For a pure
// rotation that is the inverse rotation of v * m, so the operand order matters.
inline MFloatVector operator*(const MFloatMatrix& m, const MFloatVector& v)
{
    return MFloatVector(m.matrix[0][0] * v.x + m.matrix[0][1] * v.y + m.matrix[0][2] * v.z,
        m.matrix[1][0] * v.x + m.matrix[1][1] * v.y + m.matrix[1][2] * v.z,
        m.matrix[2][0] * v.x + m.matrix[2][1] * v.y + m.matrix[2][2] * v.z);
}

OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, const MFloatVector& v);

#include <maya/detail/MVectorPointInline.h>
