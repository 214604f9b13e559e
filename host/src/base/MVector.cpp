// MVector: constants, rotations and printing (the arithmetic is inline in the header).
#include "base/mathAlgo.h"

#include <maya/MEulerRotation.h>
#include <maya/MQuaternion.h>
#include <maya/MVector.h>

#include <ostream>

// Defines the constant vectors and the vector operations that need a matrix or a quaternion.
// Vectors are rows here, so a rotation is applied by multiplying the vector on the left of the
// matrix. The quaternion and single-axis rotations take that matrix from the helpers in
// vnhost::math.
const MVector MVector::zero(0.0, 0.0, 0.0);
const MVector MVector::one(1.0, 1.0, 1.0);
const MVector MVector::xAxis(1.0, 0.0, 0.0);
const MVector MVector::yAxis(0.0, 1.0, 0.0);
const MVector MVector::zAxis(0.0, 0.0, 1.0);
const MVector MVector::xNegAxis(-1.0, 0.0, 0.0);
const MVector MVector::yNegAxis(0.0, -1.0, 0.0);
const MVector MVector::zNegAxis(0.0, 0.0, -1.0);

MVector MVector::rotateBy(const MQuaternion& rotation) const
{
    return *this * vnhost::math::quaternionMatrix(rotation);
}

MVector MVector::rotateBy(const MEulerRotation& rotation) const
{
    return *this * rotation.asMatrix();
}

MVector MVector::rotateBy(MVector::Axis axis, const double angle) const
{
    // The fourth axis has no rotation in 3D space, and axisRotation takes only 0, 1 or 2.
    if (axis == kWaxis)
        return *this;
    return *this * vnhost::math::axisRotation(static_cast<int>(axis), angle);
}

MQuaternion MVector::rotateTo(const MVector& other) const
{
    return MQuaternion(*this, other);
}

MVector MVector::transformAsNormal(const MMatrix& matrix) const
{
    // Normals follow the inverse transpose and ignore translation: under a scale of (2, 1, 1), (1,
    // 1, 0) becomes (0.5, 1, 0) before it is normalized.
    MMatrix linear = matrix;
    for (int i = 0; i < 3; ++i) {
        linear.matrix[3][i] = 0.0;
        linear.matrix[i][3] = 0.0;
    }
    linear.matrix[3][3] = 1.0;
    return (*this * linear.inverse().transpose()).normal();
}

std::ostream& operator<<(std::ostream& out, const MVector& v)
{
    return out << '[' << v.x << ", " << v.y << ", " << v.z << ']';
}
