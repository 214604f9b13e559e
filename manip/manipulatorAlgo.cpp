// The animation manipulator's value conversions as matrix algebra.
#include "manip/manipulatorAlgo.h"

namespace tolvane::manip {

namespace {

MEulerRotation eulerOf(const MMatrix& matrix)
{
    MEulerRotation rotation;
    rotation = matrix;
    return rotation;
}

void setTranslationRow(MMatrix& matrix, const MPoint& p)
{
    matrix.matrix[3][0] = p.x;
    matrix.matrix[3][1] = p.y;
    matrix.matrix[3][2] = p.z;
}

MVector pivotOffset(const MTransformationMatrix& xform)
{
    return MVector(xform.rotatePivot(MSpace::kTransform))
        + xform.rotatePivotTranslation(MSpace::kTransform);
}

} // namespace

MMatrix compensateOrient(const Orientation& orientation, const MMatrix& matrix, bool inverse)
{
    // No orientation: nothing to turn (and no round trip through a decomposition).
    const MQuaternion identity;
    if (orientation.before == identity && orientation.after == identity)
        return matrix;
    MTransformationMatrix xform(matrix);
    const MQuaternion rotation = xform.rotation();
    // Products apply left to right: the frame is before, then the channels, then after.
    const MQuaternion turned = inverse
        ? orientation.before.inverse() * rotation * orientation.after.inverse()
        : orientation.before * rotation * orientation.after;
    xform.rotateTo(turned);
    return xform.asMatrix();
}

MPoint worldPivotOf(const TransformFrame& frame)
{
    return frame.transformation.rotatePivot(MSpace::kPostTransform) * frame.parent;
}

MEulerRotation worldRotationOf(const TransformFrame& frame)
{
    const MMatrix channels = frame.transformation.eulerRotation().asMatrix();
    return eulerOf(compensateOrient(frame.orientation, channels, false) * frame.parent);
}

bool rotationManipValue(int rotateMode, const TransformFrame& frame, MVector& value)
{
    if (rotateMode == 1) {
        value = MVector(0.0, 0.0, 0.0);
        return true;
    }
    if (rotateMode != 0 && rotateMode != 2)
        return false;
    const MEulerRotation world = worldRotationOf(frame);
    value = MVector(world.x, world.y, world.z);
    return true;
}

MPoint translateForPivotAt(const MPoint& pivotTarget, const TransformFrame& frame)
{
    const MTransformationMatrix& xform = frame.transformation;
    const MVector offset = MVector(xform.rotatePivot(MSpace::kTransform)) * frame.parent
        + xform.rotatePivotTranslation(MSpace::kTransform) * frame.parent;
    MPoint translate = pivotTarget;
    translate.x -= offset.x;
    translate.y -= offset.y;
    translate.z -= offset.z;
    return translate * frame.parentInverse;
}

MEulerRotation rotateForManipRotation(
    const MEulerRotation& manipRotation, int rotateMode, const TransformFrame& frame)
{
    MMatrix matrix = manipRotation.asMatrix();
    if (rotateMode != 1)
        matrix = compensateOrient(frame.orientation, matrix * frame.parentInverse, true);
    MEulerRotation rotate = eulerOf(matrix);
    rotate.reorderIt(frame.transformation.eulerRotation().order);
    return rotate;
}

MEulerRotation worldTurnedRotate(
    const MEulerRotation& current, const MEulerRotation& initial, const TransformFrame& frame)
{
    const MMatrix turn = current.asMatrix() * initial.asMatrix().inverse();
    const MMatrix turned
        = compensateOrient(frame.orientation, frame.world * turn * frame.parentInverse, true);
    return rotationOfLocal(turned, frame.transformation.eulerRotation().order);
}

PivotedMotion rotateAboutCustomPivot(const MMatrix& reference, const MPoint& customPivot,
    const MEulerRotation& rotate, const TransformFrame& frame)
{
    // reference × atPivot⁻¹ is the offset from the custom pivot to the object's pivot in the
    // object's old orientation and scale; `placed` puts the new orientation at the custom pivot.
    MMatrix atPivot = reference;
    setTranslationRow(atPivot, customPivot);
    MMatrix placed = compensateOrient(frame.orientation, rotate.asMatrix(), false) * frame.parent;
    setTranslationRow(placed, customPivot);
    const MMatrix local = reference * atPivot.inverse() * placed * frame.parentInverse;

    PivotedMotion motion;
    const MVector offset = pivotOffset(frame.transformation);
    motion.translate = MPoint(local.matrix[3][0] - offset.x, local.matrix[3][1] - offset.y,
        local.matrix[3][2] - offset.z);
    motion.local = compensateOrient(frame.orientation, local, true);
    motion.rotate = rotationOfLocal(motion.local, frame.transformation.eulerRotation().order);
    return motion;
}

MVector followerTranslateStep(int directionMode, const MVector& delta, const MMatrix& leadParent,
    const MMatrix& leadWorldInverse, const MMatrix& followerParentInverse,
    const MMatrix& followerWorld)
{
    switch (directionMode) {
    // Along the manipulated object's own axes: the same step along the follower's own axes, in
    // the follower's parent space (its local matrix is followerWorld × followerParentInverse).
    case 0: return delta * leadParent * leadWorldInverse * followerWorld * followerParentInverse;
    case 1: return delta;
    default: return delta * leadParent * followerParentInverse;
    }
}

MMatrix followerLocal(const MMatrix& groupInverse, const MMatrix& leadWorld,
    const MMatrix& followerStart, bool aboutFollower, const MMatrix& followerParentInverse,
    const Orientation& followerOrientation)
{
    // The manipulated object's world-space motion since the followers were set.
    MMatrix motion = groupInverse * leadWorld;
    if (aboutFollower) {
        // The same motion as the manipulated object made in its own frame, made by the follower
        // in its own: conjugated by the follower's frame relative to the manipulated object's,
        // so the result is (leadWorld × leadStart⁻¹) × followerStart.
        const MMatrix relative = groupInverse * followerStart;
        motion = relative.inverse() * motion * relative;
    }
    return compensateOrient(
        followerOrientation, followerStart * motion * followerParentInverse, true);
}

MVector followerTranslateFor(
    const MMatrix& local, const MTransformationMatrix& transformation, bool joint)
{
    const MVector row(local.matrix[3][0], local.matrix[3][1], local.matrix[3][2]);
    if (joint)
        return row;
    // What the pivots add to the translation row with the new rotation and no translate.
    MTransformationMatrix rest = transformation;
    rest.rotateTo(rotationOfLocal(local, transformation.eulerRotation().order));
    rest.setTranslation(MVector(0.0, 0.0, 0.0), MSpace::kTransform);
    const MMatrix restMatrix = rest.asMatrix();
    return row - MVector(restMatrix.matrix[3][0], restMatrix.matrix[3][1], restMatrix.matrix[3][2]);
}

MEulerRotation rotationOfLocal(const MMatrix& local, MEulerRotation::RotationOrder order)
{
    MEulerRotation rotation = MTransformationMatrix(local).eulerRotation();
    rotation.reorderIt(order);
    return rotation;
}

void FollowerIndexTable::add(unsigned int conversionIndex, int follower)
{
    if (m_follower.size() <= conversionIndex)
        m_follower.resize(conversionIndex + 1, -1);
    m_follower[conversionIndex] = follower;
}

int FollowerIndexTable::followerOf(unsigned int conversionIndex) const
{
    return conversionIndex < m_follower.size() ? m_follower[conversionIndex] : -1;
}

} // namespace tolvane::manip
