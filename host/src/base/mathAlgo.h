// Shared numerical helpers of the value types: inversion, rotation extraction, Euler and
// quaternion conversions. Host-internal; the API classes are the public face of these.
#pragma once

#include <maya/MEulerRotation.h>
#include <maya/MMatrix.h>
#include <maya/MQuaternion.h>
#include <maya/MVector.h>

namespace vnhost::math {

constexpr double kPi = 3.14159265358979323846;

/// Gauss-Jordan inversion with partial pivoting, after scaling each row to a largest element
/// of 1. Returns false, leaving `out` unspecified, for a zero row or when a pivot of the scaled
/// matrix falls below 1e-12 (rows dependent to double precision).
bool invertGaussJordan(const MMatrix& in, MMatrix& out);

/// The Moore-Penrose pseudo-inverse, from a Jacobi eigen-decomposition of MᵀM. Finite for every
/// finite matrix; singular values below 1e-7 of the largest are treated as zero.
MMatrix pseudoInverse(const MMatrix& m);

/// The upper 3x3 part of a matrix split as scale · shear · rotation (row-vector convention):
/// rows a0 = sx·r0, a1 = sy·(xy·r0 + r1), a2 = sz·(xz·r0 + yz·r1 + r2), with r0, r1, r2 the rows
/// of a rotation. Gram-Schmidt on the rows, x first. A mirroring matrix gets a negative sz. A
/// degenerate row gets scale 0 and an axis completing a right-handed frame; the zero matrix
/// gives zero scale and the identity rotation.
struct LinearParts {
    MVector scale;
    MVector shear; ///< xy, xz, yz
    MMatrix rotation; ///< upper 3x3 only; the rest is identity
};
LinearParts splitLinear(const MMatrix& m);

/// The axes of a rotate order: the rotation about axis `first` applies first. `odd` for the
/// orders that are not cyclic permutations of XYZ.
struct OrderAxes {
    int first, second, third;
    bool odd;
};
OrderAxes orderAxes(MEulerRotation::RotationOrder order);

/// A right-handed rotation by `angle` radians about coordinate axis 0, 1 or 2.
MMatrix axisRotation(int axis, double angle);
/// Rotation by angle radians about a unit axis, right-handed.
MMatrix axisAngleMatrix(const MVector& unitAxis, double angle);
/// The rotation of angles (about X, Y, Z) in `order`.
MMatrix eulerMatrix(double x, double y, double z, MEulerRotation::RotationOrder order);
/// The angles of an orthonormal rotation in `order` (see MEulerRotation::decompose).
MEulerRotation eulerFromRotation(const MMatrix& rotation, MEulerRotation::RotationOrder order);

/// The rotation matrix of a quaternion (normalized first; zero gives the identity).
MMatrix quaternionMatrix(const MQuaternion& q);
/// The unit quaternion of an orthonormal rotation, with w >= 0.
MQuaternion quaternionFromRotation(const MMatrix& rotation);

/// A unit vector perpendicular to v (v need not be unit length; zero gives the X axis).
MVector perpendicular(const MVector& v);

/// angle moved by whole turns to lie within pi of target.
double closestTurn(double angle, double target);

} // namespace vnhost::math
