// Rotation as a unit quaternion.
#pragma once

#include <maya/MMatrix.h>
#include <maya/MStatus.h>
#include <maya/MVector.h>

#include <iosfwd>

class MEulerRotation;

/// A rotation as the quaternion (x, y, z, w) = (axis·sin(angle/2), cos(angle/2)); the identity is
/// (0, 0, 0, 1). q and -q are the same rotation.
///
/// Products follow the matrix convention of the rest of the API: (a * b).asMatrix() equals
/// a.asMatrix() * b.asMatrix(), so a applies first. Conversions to a matrix normalize first, so a
/// quaternion that drifted from unit length still gives a rotation.
class OPENMAYA_EXPORT MQuaternion {
public:
    constexpr MQuaternion() : x(0.0), y(0.0), z(0.0), w(1.0) { }
    MQuaternion(const MQuaternion& src) = default;
    constexpr MQuaternion(double xx, double yy, double zz, double ww) : x(xx), y(yy), z(zz), w(ww)
    {
    }
    MQuaternion(const double q[4]) : x(q[0]), y(q[1]), z(q[2]), w(q[3]) { }
    /// The shortest rotation taking direction a to direction b. Opposite directions give a half
    /// turn about an axis perpendicular to a; a zero vector gives the identity.
    MQuaternion(const MVector& a, const MVector& b);
    /// As above with the angle multiplied by angleFactor (0.5 turns half way).
    MQuaternion(const MVector& a, const MVector& b, double angleFactor);
    /// A rotation by angle radians about axisb (right-handed; the axis need not be unit length).
    MQuaternion(double angle, const MVector& axisb);
    ~MQuaternion() = default;

    MQuaternion& operator=(const MQuaternion& src) = default;
    /// The rotation of the matrix's 3x3 part, with scale and shear removed.
    MQuaternion& operator=(const MMatrix& matrix);
    MQuaternion& operator=(const MEulerRotation& rotation);

    MMatrix asMatrix() const;
    /// The rotation's angles in order kXYZ.
    MEulerRotation asEulerRotation() const;

    MQuaternion& setAxisAngle(const MVector& axis, double theta);
    /// The unit axis (the direction of x, y, z) and the angle, in [0, 2·pi], of this rotation:
    /// above pi when w < 0. The identity gives the X axis and 0. Returns false (and the
    /// identity's values) for the zero quaternion.
    bool getAxisAngle(MVector& axis, double& theta) const;
    MQuaternion& setToXAxis(double theta);
    MQuaternion& setToYAxis(double theta);
    MQuaternion& setToZAxis(double theta);
    MStatus get(double dest[4]) const
    {
        dest[0] = x;
        dest[1] = y;
        dest[2] = z;
        dest[3] = w;
        return MStatus::kSuccess;
    }

    /// This rotation followed by other.
    MQuaternion operator*(const MQuaternion& other) const;
    MQuaternion& operator*=(const MQuaternion& rhs)
    {
        *this = *this * rhs;
        return *this;
    }
    MQuaternion operator+(const MQuaternion& o) const
    {
        return MQuaternion(x + o.x, y + o.y, z + o.z, w + o.w);
    }
    MQuaternion operator-(const MQuaternion& o) const
    {
        return MQuaternion(x - o.x, y - o.y, z - o.z, w - o.w);
    }
    MQuaternion operator-() const { return MQuaternion(-x, -y, -z, -w); }

    /// Exact comparison of the components (q and -q compare unequal).
    bool operator==(const MQuaternion& o) const
    {
        return x == o.x && y == o.y && z == o.z && w == o.w;
    }
    bool operator!=(const MQuaternion& o) const { return !(*this == o); }
    /// True when the rotations agree: every component of this is within tolerance of other's,
    /// or of -other's.
    bool isEquivalent(const MQuaternion& other, double tolerance = kQuaternionEpsilon) const;

    MQuaternion normal() const;
    /// Makes the quaternion unit length; the zero quaternion becomes the identity.
    MQuaternion& normalizeIt();
    MQuaternion conjugate() const { return MQuaternion(-x, -y, -z, w); }
    MQuaternion& conjugateIt()
    {
        *this = conjugate();
        return *this;
    }
    /// The multiplicative inverse, conjugate / |q|^2 (the inverse rotation for a unit
    /// quaternion). The zero quaternion gives the identity.
    MQuaternion inverse() const;
    MQuaternion& invertIt()
    {
        *this = inverse();
        return *this;
    }
    MQuaternion& negateIt()
    {
        *this = -*this;
        return *this;
    }
    MQuaternion& scaleIt(double scale)
    {
        x *= scale;
        y *= scale;
        z *= scale;
        w *= scale;
        return *this;
    }
    /// For a unit quaternion (axis·sin(a), cos(a)): (axis·a, 0). exp() is its inverse.
    MQuaternion log() const;
    MQuaternion exp() const;

    operator MMatrix() const { return asMatrix(); }

    double operator[](unsigned int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    double& operator[](unsigned int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    double x, y, z, w;

    static const MQuaternion identity;
};

/// Spherical interpolation from p (t = 0) to q (t = 1) along the shorter arc.
OPENMAYA_EXPORT MQuaternion slerp(const MQuaternion& p, const MQuaternion& q, double t);
/// As slerp with spin extra whole turns on the way: the arc on the quaternion sphere is the
/// shorter one lengthened by spin·pi, one full turn of the rotation for each spin (a negative
/// spin turns the other way).
OPENMAYA_EXPORT MQuaternion slerp(const MQuaternion& p, const MQuaternion& q, double t, short spin);
/// Interpolation in a chosen direction: dir 0 takes the shorter way (as slerp); otherwise the
/// rotation from p to q is taken about its axis with the axis turned to point along the
/// positive side of its largest component, and dir > 0 turns by a positive angle about it,
/// dir < 0 by a negative angle (so one of them is the long way round).
OPENMAYA_EXPORT MQuaternion dslerp(const MQuaternion& p, const MQuaternion& q, double t, int dir);
inline MQuaternion operator*(double scale, const MQuaternion& other)
{
    return MQuaternion(other.x * scale, other.y * scale, other.z * scale, other.w * scale);
}

OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, const MQuaternion& q);
