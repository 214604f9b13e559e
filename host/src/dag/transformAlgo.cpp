// Transform and joint matrix composition and decomposition.
#include "dag/transformAlgo.h"

#include "base/mathAlgo.h"

#include <cmath>

namespace vnhost::dag {

namespace {

/// Scales below this are taken as zero: the matrix has no inverse worth the name.
constexpr double kSingular = 1.0e-12;

MMatrix translation(const MVector& v)
{
    MMatrix m;
    m.matrix[3][0] = v.x;
    m.matrix[3][1] = v.y;
    m.matrix[3][2] = v.z;
    return m;
}

MMatrix scaling(const MVector& s)
{
    MMatrix m;
    m.matrix[0][0] = s.x;
    m.matrix[1][1] = s.y;
    m.matrix[2][2] = s.z;
    return m;
}

// The terms sit below the diagonal because points are row vectors. With xy = 0.5 the point (0, 1,
// 0) becomes (0.5, 1, 0): y pushes x.
MMatrix shearing(const MVector& sh)
{
    MMatrix m;
    m.matrix[1][0] = sh.x; // xy
    m.matrix[2][0] = sh.y; // xz
    m.matrix[2][1] = sh.z; // yz
    return m;
}

// Falls back to 1 for a component too small to divide by. An inverseScale of (2, 1, 0) gives the
// scaling (0.5, 1, 1); with compensation off the result is the identity.
MMatrix inverseScaling(const TransformValues& values)
{
    if (!values.segmentScaleCompensate)
        return MMatrix();
    MVector inverse;
    for (unsigned int i = 0; i < 3; ++i) {
        const double s = values.inverseScale[i];
        inverse[i] = std::abs(s) > kSingular ? 1.0 / s : 1.0;
    }
    return scaling(inverse);
}

MVector row(const MMatrix& m, int r)
{
    return MVector(m.matrix[r][0], m.matrix[r][1], m.matrix[r][2]);
}

bool isSingularScale(const MVector& scale)
{
    return std::abs(scale.x) < kSingular || std::abs(scale.y) < kSingular
        || std::abs(scale.z) < kSingular;
}

} // namespace

MMatrix rotationMatrix(const MVector& angles, RotateOrder order)
{
    return math::eulerMatrix(angles.x, angles.y, angles.z, order);
}

MMatrix localMatrix(const TransformValues& v)
{
    const MMatrix rotateAxis = rotationMatrix(v.rotateAxis, MEulerRotation::kXYZ);
    const MMatrix rotate = rotationMatrix(v.rotate, v.rotateOrder);
    if (v.isJoint) {
        return scaling(v.scale) * rotateAxis * rotate
            * rotationMatrix(v.jointOrient, MEulerRotation::kXYZ) * inverseScaling(v)
            * translation(v.translate);
    }
    // With row vectors the leftmost factor acts first. Each pivot is moved to the origin, the
    // operation is done, and the pivot is moved back. With scalePivot (1, 0, 0) and an x scale of
    // 2, the point (1, 0, 0) goes to 0, stays 0 when scaled, and returns to 1.
    return translation(-v.scalePivot) * scaling(v.scale) * shearing(v.shear)
        * translation(v.scalePivot) * translation(v.scalePivotTranslate)
        * translation(-v.rotatePivot) * rotateAxis * rotate * translation(v.rotatePivot)
        * translation(v.rotatePivotTranslate) * translation(v.translate);
}

MMatrix orientationMatrix(const TransformValues& v)
{
    MMatrix m = rotationMatrix(v.rotateAxis, MEulerRotation::kXYZ)
        * rotationMatrix(v.rotate, v.rotateOrder);
    if (v.isJoint)
        m *= rotationMatrix(v.jointOrient, MEulerRotation::kXYZ);
    return m;
}

MPoint rotatePivotInParent(const TransformValues& v)
{
    if (v.isJoint)
        return MPoint(v.translate);
    return MPoint(v.rotatePivot + v.rotatePivotTranslate + v.translate);
}

bool solveForMatrix(const MMatrix& target, TransformValues& values, double tolerance)
{
    // All work is done on a copy, so that a false return leaves the caller's values as they were.
    TransformValues solved = values;
    MMatrix linear = withoutTranslation(target);
    if (values.isJoint) {
        // X = S·Ro·R·(Jo·IS): take the fixed right-hand part off first.
        const MMatrix fixed
            = rotationMatrix(values.jointOrient, MEulerRotation::kXYZ) * inverseScaling(values);
        linear = linear * fixed.inverse();
    }
    const math::LinearParts parts = math::splitLinear(linear);
    if (isSingularScale(parts.scale))
        return false;
    // localMatrix leaves shear out for joints, so a joint target that needs it cannot be met.
    // Shear within the tolerance is dropped.
    if (values.isJoint) {
        if (std::abs(parts.shear.x) > tolerance || std::abs(parts.shear.y) > tolerance
            || std::abs(parts.shear.z) > tolerance)
            return false;
    } else {
        solved.shear = parts.shear;
    }
    solved.scale = parts.scale;
    const MMatrix rotateAxis = rotationMatrix(values.rotateAxis, MEulerRotation::kXYZ);
    // The split rotation is Ro·R, so R is found by multiplying with the inverse of Ro on the left.
    // The transpose serves as that inverse because Ro is a pure rotation.
    solved.rotate
        = math::eulerFromRotation(rotateAxis.transpose() * parts.rotation, values.rotateOrder)
              .asVector();

    // The translate channel adds to the translation row last.
    solved.translate = MVector::zero;
    // Needs the solved scale, shear and rotation in place, since pivots turn them into
    // translation. If the target's row 3 is (10, 0, 0) and the matrix without translate already
    // gives (3, 0, 0), translate becomes (7, 0, 0).
    const MMatrix withoutTranslate = localMatrix(solved);
    solved.translate = row(target, 3) - row(withoutTranslate, 3);
    values = solved;
    return true;
}

bool solveForOrientation(const MMatrix& orientation, TransformValues& values)
{
    const math::LinearParts parts = math::splitLinear(withoutTranslation(orientation));
    if (isSingularScale(parts.scale))
        return false;
    // Solves Ro·R·Jo = rotation for R: the inverse of Ro goes on the left and, for joints, the
    // inverse of Jo on the right. The order matters because rotations do not commute.
    MMatrix rotate
        = rotationMatrix(values.rotateAxis, MEulerRotation::kXYZ).transpose() * parts.rotation;
    if (values.isJoint)
        rotate = rotate * rotationMatrix(values.jointOrient, MEulerRotation::kXYZ).transpose();
    values.rotate = math::eulerFromRotation(rotate, values.rotateOrder).asVector();
    return true;
}

MMatrix withoutTranslation(const MMatrix& m)
{
    MMatrix out = m;
    out.matrix[3][0] = out.matrix[3][1] = out.matrix[3][2] = 0.0;
    return out;
}

MMatrix rotationPart(const MMatrix& m)
{
    const math::LinearParts parts = math::splitLinear(withoutTranslation(m));
    if (isSingularScale(parts.scale))
        return MMatrix();
    return parts.rotation;
}

} // namespace vnhost::dag
