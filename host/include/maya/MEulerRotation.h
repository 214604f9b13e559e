// Rotation as three angles about the coordinate axes, applied in a given order.
#pragma once

#include <maya/MMatrix.h>
#include <maya/MVector.h>

#include <iosfwd>

class MQuaternion;

/// A rotation by x, y and z radians about the X, Y and Z axes, applied in `order`: in kXYZ the
/// X rotation applies first, then Y, then Z, so asMatrix() is Rx·Ry·Rz in the row-vector
/// convention. x, y and z always hold the angle about X, Y and Z whatever the order.
///
/// Many angle triples describe one orientation (add 2·pi to any angle, or take the alternate
/// solution); decompose, reorder and the products return the triple with each angle in
/// [-pi, pi], and closestSolution picks the one nearest a given triple.
class OPENMAYA_EXPORT MEulerRotation {
public:
    enum RotationOrder { kXYZ = 0, kYZX = 1, kZXY = 2, kXZY = 3, kYXZ = 4, kZYX = 5 };

    constexpr MEulerRotation() : x(0.0), y(0.0), z(0.0), order(kXYZ) { }
    MEulerRotation(const MEulerRotation& src) = default;
    MEulerRotation(const MVector& v, RotationOrder ord = kXYZ) : x(v.x), y(v.y), z(v.z), order(ord)
    {
    }
    constexpr MEulerRotation(double xx, double yy, double zz, RotationOrder ord = kXYZ)
        : x(xx), y(yy), z(zz), order(ord)
    {
    }
    ~MEulerRotation() = default;

    MEulerRotation& operator=(const MEulerRotation& src) = default;
    /// Sets the angles that give the quaternion's rotation, keeping this rotation's order.
    MEulerRotation& operator=(const MQuaternion& q);
    /// Sets the angles of the matrix's rotation (scale and shear removed), keeping the order.
    MEulerRotation& operator=(const MMatrix& m);
    /// Sets the angles, keeping the order.
    MEulerRotation& operator=(const MVector& v);
    MEulerRotation& setValue(const MVector& v, RotationOrder ord = kXYZ);
    MEulerRotation& setValue(double xx, double yy, double zz, RotationOrder ord = kXYZ);

    MQuaternion asQuaternion() const;
    MMatrix asMatrix() const;
    MVector asVector() const { return MVector(x, y, z); }

    /// The same orientation expressed in another order.
    MEulerRotation reorder(RotationOrder ord) const;
    MEulerRotation& reorderIt(RotationOrder ord);

    /// The angles, in `ord`, of the rotation part of `matrix` (its 3x3 part with scale and shear
    /// removed, see MTransformationMatrix). Each angle is in [-pi, pi] and the middle angle of
    /// the order in [-pi/2, pi/2]. At gimbal lock (middle angle +-pi/2) only the sum or
    /// difference of the outer angles is defined: the last angle of the order is then 0.
    static MEulerRotation decompose(const MMatrix& matrix, RotationOrder ord);

    /// The opposite rotation: negated angles in the reversed order (the inverse of XYZ is ZYX),
    /// so that asMatrix() of it is the inverse of asMatrix().
    MEulerRotation inverse() const;
    MEulerRotation& invertIt();

    /// Each angle wrapped into [-pi, pi]; the orientation is unchanged.
    MEulerRotation bound() const;
    MEulerRotation& boundIt();

    /// Of the two angle solutions of this orientation (in this order), the one nearest dst
    /// after each angle is moved by whole turns towards dst's (see closestCut).
    MEulerRotation closestSolution(const MEulerRotation& dst) const;
    MEulerRotation& setToClosestSolution(const MEulerRotation& dst);
    /// Each angle moved by whole turns (2·pi) to lie within pi of dst's.
    MEulerRotation closestCut(const MEulerRotation& dst) const;
    MEulerRotation& setToClosestCut(const MEulerRotation& dst);

    /// Adds a rotation by angle radians about axis (in the space the rotation maps into, so it
    /// applies after this one) and keeps the angles continuous: the result is the solution
    /// closest to the previous angles.
    MEulerRotation& incrementalRotateBy(const MVector& axis, double angle);

    /// True when each angle is within tolerance of other's and the orders are the same.
    bool isEquivalent(const MEulerRotation& other, double tolerance = kEulerRotationEpsilon) const;
    bool isZero(double tolerance = kEulerRotationEpsilon) const;

    /// Angle-wise sum and difference, in this rotation's order.
    MEulerRotation operator+(const MEulerRotation& other) const;
    MEulerRotation& operator+=(const MEulerRotation& other);
    MEulerRotation operator-(const MEulerRotation& other) const;
    MEulerRotation& operator-=(const MEulerRotation& other);
    MEulerRotation operator-() const;
    /// This rotation followed by other, decomposed in this rotation's order.
    MEulerRotation operator*(const MEulerRotation& other) const;
    MEulerRotation operator*(const MQuaternion& other) const;
    MEulerRotation& operator*=(const MEulerRotation& other);
    MEulerRotation& operator*=(const MQuaternion& other);
    /// Each angle scaled.
    MEulerRotation operator*(double scale) const;
    MEulerRotation& operator*=(double scale);

    /// Exact comparison of angles and order.
    bool operator==(const MEulerRotation& other) const
    {
        return x == other.x && y == other.y && z == other.z && order == other.order;
    }
    bool operator!=(const MEulerRotation& other) const { return !(*this == other); }

    double operator[](unsigned int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    double& operator[](unsigned int i) { return i == 0 ? x : (i == 1 ? y : z); }

    double x, y, z;
    RotationOrder order;

    static const MEulerRotation identity;
};

inline MEulerRotation operator*(double scale, const MEulerRotation& rotation)
{
    return rotation * scale;
}

OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, const MEulerRotation& rotation);
