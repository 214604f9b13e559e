// The animation manipulator's value conversions as matrix algebra on the objects' matrices and
// transformation components, apart from the host's plugs and manipulators.
#pragma once

#include <maya/MEulerRotation.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MQuaternion.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MVector.h>

#include <vector>

namespace tolvane::manip {

/// The fixed rotations around a transform's rotate channels, so that its frame (the rotation
/// part of its local matrix) is before · R · after: a transform's rotate orientation (its
/// rotate axis) before, nothing after; a joint's scale orientation (its rotate axis) before and
/// its joint orientation after; identities for any other node.
struct Orientation {
    MQuaternion before;
    MQuaternion after;
};

/// What the conversions read of one transform at one moment.
struct TransformFrame {
    MTransformationMatrix transformation; ///< its local components
    MMatrix world; ///< inclusive matrix
    MMatrix worldInverse;
    MMatrix parent; ///< exclusive matrix (the parent's world matrix)
    MMatrix parentInverse;
    Orientation orientation;
};

/// The rotation of `matrix` turned from rotate-channel values into the object's frame
/// (before · R · after), or back when `inverse` is true (before⁻¹ · F · after⁻¹). Only the
/// rotation part changes; the matrix's scale, shear and translation stay. Exact for any pair of
/// orientations, so the two directions undo each other.
MMatrix compensateOrient(const Orientation& orientation, const MMatrix& matrix, bool inverse);

/// The world position of the rotate pivot: the pivot in post-transform space × parent.
MPoint worldPivotOf(const TransformFrame& frame);

/// The object's frame in world space as Euler angles (XYZ): its local rotation with the
/// orientations around it, × parent. Where the rotate manipulator sits in object space.
MEulerRotation worldRotationOf(const TransformFrame& frame);

/// The rotate manipulator's value for the object: its world rotation in rotate modes 0 and 2,
/// zero in world mode 1. False for other modes (no value).
bool rotationManipValue(int rotateMode, const TransformFrame& frame, MVector& value);

/// The translate that puts the object's rotate pivot at world point `pivotTarget` (exact for an
/// object whose parent has no scale).
MPoint translateForPivotAt(const MPoint& pivotTarget, const TransformFrame& frame);

/// The rotate manipulator's rotation `manipRotation` as rotate values of the object, in its own
/// rotation order: taken out of the parent and the orientations, except in world mode 1 where it
/// stays as it is.
MEulerRotation rotateForManipRotation(
    const MEulerRotation& manipRotation, int rotateMode, const TransformFrame& frame);

/// World rotate mode: the object's rotate values after the turn from `initial` to `current` (both
/// in the object's order) applied in world space to its world matrix, in its own order.
MEulerRotation worldTurnedRotate(
    const MEulerRotation& current, const MEulerRotation& initial, const TransformFrame& frame);

/// The object rotated to rotate values `rotate` about a custom pivot placed when the reference
/// matrix (its world matrix with the world pivot in the translation row) was taken.
struct PivotedMotion {
    MMatrix local; ///< the new local matrix, orientations taken out
    MPoint translate; ///< its new translate
    MEulerRotation rotate; ///< its new rotate values, in its own order
};
PivotedMotion rotateAboutCustomPivot(const MMatrix& reference, const MPoint& customPivot,
    const MEulerRotation& rotate, const TransformFrame& frame);

/// A follower's translate step, in its parent's space, for the manipulated object's step `delta`
/// (in the manipulated object's parent's space), by direction mode: 0 the same step along the
/// follower's own axes as the manipulated object made along its own, 1 as it is, any other the
/// same step in world space.
MVector followerTranslateStep(int directionMode, const MVector& delta, const MMatrix& leadParent,
    const MMatrix& leadWorldInverse, const MMatrix& followerParentInverse,
    const MMatrix& followerWorld);

/// A follower's new local matrix (orientations taken out). Carried rigidly: its world matrix
/// when the followers were set followed by the manipulated object's world-space motion since
/// then (groupInverse × leadWorld). About itself (`aboutFollower`): the motion the manipulated
/// object made in its own frame, made by the follower in the follower's frame, so that a
/// follower turns about its own axes as the manipulated object turns about its own.
MMatrix followerLocal(const MMatrix& groupInverse, const MMatrix& leadWorld,
    const MMatrix& followerStart, bool aboutFollower, const MMatrix& followerParentInverse,
    const Orientation& followerOrientation);

/// A follower's new translate for its new local matrix `local` (orientations taken out, as
/// followerLocal gives it): the value that, with the follower's own pivots, rotate orientation
/// and scale (`transformation`) and the rotation of `local` in the follower's order, gives that
/// matrix. A joint, whose pivots do not move it, takes the matrix's translation row.
MVector followerTranslateFor(
    const MMatrix& local, const MTransformationMatrix& transformation, bool joint);

/// The rotation of a local matrix read as a transformation matrix, in rotation order `order`.
MEulerRotation rotationOfLocal(const MMatrix& local, MEulerRotation::RotationOrder order);

/// Which follower a manip-to-plug conversion index belongs to: a direct table, so a lookup costs
/// the same whatever the number of followers.
class FollowerIndexTable {
public:
    void clear() { m_follower.clear(); }
    void add(unsigned int conversionIndex, int follower);
    /// The follower of that index, -1 when it belongs to none.
    int followerOf(unsigned int conversionIndex) const;

private:
    std::vector<int> m_follower;
};

} // namespace tolvane::manip
