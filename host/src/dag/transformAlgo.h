// The local matrix of transforms and joints built from their channel values, and the reverse:
// the channel values that give a wanted matrix.
#pragma once

#include <maya/MEulerRotation.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MVector.h>

namespace vnhost::dag {

/// Rotate orders as the transform's rotateOrder enum stores them (0..5, the numbering of
/// MEulerRotation; MTransformationMatrix numbers the same orders one higher).
using RotateOrder = MEulerRotation::RotationOrder;

/// Every channel of a transform or joint that takes part in its local matrix. Angles are radians.
struct TransformValues {
    MVector translate = MVector::zero;
    MVector rotate = MVector::zero;
    RotateOrder rotateOrder = MEulerRotation::kXYZ;
    MVector scale = MVector::one;
    MVector shear = MVector::zero; ///< xy, xz, yz
    MVector rotatePivot = MVector::zero;
    MVector rotatePivotTranslate = MVector::zero;
    MVector scalePivot = MVector::zero;
    MVector scalePivotTranslate = MVector::zero;
    MVector rotateAxis = MVector::zero; ///< always applied in xyz order

    /// Joints only.
    bool isJoint = false;
    MVector jointOrient = MVector::zero; ///< always applied in xyz order
    MVector inverseScale = MVector::one; ///< the parent's scale, undone when compensating
    bool segmentScaleCompensate = true;
};

/// Rotation by `angles` (radians) in `order`: the first axis of the order applies first, so XYZ is
/// Rx·Ry·Rz in the row-vector convention.
MMatrix rotationMatrix(const MVector& angles, RotateOrder order);

/// The local matrix of a transform:
///   [Sp]^-1·[S]·[Sh]·[Sp]·[Spt]·[Rp]^-1·[Ro]·[R]·[Rp]·[Rpt]·[T]
/// and of a joint (pivots and shear take no part):
///   [S]·[Ro]·[R]·[Jo]·[IS]·[T]
/// where Ro is the rotate axis (a joint's scale orientation), Jo the joint orient and IS the
/// inverse of inverseScale when segmentScaleCompensate is on (identity otherwise; a zero
/// component of inverseScale is left uncompensated rather than divided by).
MMatrix localMatrix(const TransformValues& values);

/// The part of the local matrix that stands between the scale and the rotation: Ro·R for a
/// transform, Ro·R·Jo for a joint. Its rows are the object's axes in parent space, unscaled.
MMatrix orientationMatrix(const TransformValues& values);

/// Where the transform rotates about, in parent space: rotatePivot + rotatePivotTranslate +
/// translate. It stays put when only the rotation changes.
MPoint rotatePivotInParent(const TransformValues& values);

/// Sets translate, rotate, scale and (for transforms) shear of `values` so that
/// localMatrix(values) == target, keeping its pivots, rotate axis, rotate order, joint orient and
/// inverse scale. A mirrored target gets a negative z scale. Returns false and leaves `values`
/// alone when the target cannot be reached: a singular target, or a joint whose target needs
/// shear (a joint has none) beyond `tolerance`.
bool solveForMatrix(const MMatrix& target, TransformValues& values, double tolerance = 1.0e-6);

/// Sets only the rotation of `values` so that orientationMatrix(values) has the rotation of
/// `orientation` (scale in it is ignored). Returns false for a singular orientation.
bool solveForOrientation(const MMatrix& orientation, TransformValues& values);

/// `m` with its translation row cleared.
MMatrix withoutTranslation(const MMatrix& m);

/// The rotation of `m`'s upper 3x3 part with scale and shear removed (Gram-Schmidt on its rows,
/// x first); a mirrored matrix gives the rotation of its z-flipped form. Identity for a
/// singular matrix.
MMatrix rotationPart(const MMatrix& m);

} // namespace vnhost::dag
