// Function set for transforms.
#include "dag/dagAlgo.h"
#include "dag/transformAlgo.h"
#include "dag/transformEdit.h"

#include <maya/MEulerRotation.h>
#include <maya/MFnTransform.h>
#include <maya/MPoint.h>
#include <maya/MQuaternion.h>
#include <maya/MVector.h>

using vnhost::dag::RotateOrder;
using vnhost::dag::TransformValues;

namespace {

void setStatus(MStatus* out, MStatus status)
{
    if (out)
        *out = status;
}

// kInvalid and kLast bracket the usable spaces, so both ends are excluded.
bool isValidSpace(MSpace::Space space)
{
    return space > MSpace::kInvalid && space < MSpace::kLast;
}

// RotateOrder counts from zero and the matrix enum from one, because its zero is kInvalid. There
// is no range check, so `order` must already be a real rotate order, as the stored one is expected
// to be.
MTransformationMatrix::RotationOrder toMatrixOrder(RotateOrder order)
{
    return static_cast<MTransformationMatrix::RotationOrder>(static_cast<int>(order) + 1);
}

// The inverse of toMatrixOrder, but with a range check because the order here comes from callers.
// On false, `out` is left as it was.
bool fromMatrixOrder(MTransformationMatrix::RotationOrder order, RotateOrder& out)
{
    if (order <= MTransformationMatrix::kInvalid || order >= MTransformationMatrix::kLast)
        return false;
    out = static_cast<RotateOrder>(static_cast<int>(order) - 1);
    return true;
}

MVector eulerOfQuaternion(const MQuaternion& q, RotateOrder order)
{
    // The order has to be given before the assignment: a quaternion carries none, and the
    // assignment breaks it down in the order `e` already has.
    MEulerRotation e(0, 0, 0, order);
    e = q;
    return e.asVector();
}

/// The rotation `delta` turns `previous` by, as angles in `order` closest to `previous`.
MVector continuousAngles(const MMatrix& rotation, const MVector& previous, RotateOrder order)
{
    // `rotation` is the complete new rotation, not an increment. Decomposing it loses full turns,
    // so the equivalent angles nearest to `previous` are picked: going from 350 degrees about x by
    // another 20 decomposes to 10, and the closest solution is 370. This keeps repeated small
    // turns from jumping.
    MEulerRotation e = MEulerRotation::decompose(rotation, order);
    e.setToClosestSolution(MEulerRotation(previous, order));
    return e.asVector();
}

} // namespace

MFnTransform::MFnTransform() = default;

MFnTransform::MFnTransform(MObject& object, MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, setObject(object));
}

MFnTransform::MFnTransform(const MObject& object, MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, setObject(object));
}

MFnTransform::MFnTransform(const MDagPath& object, MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, setObject(object));
}

MFnTransform::~MFnTransform() = default;

MFn::Type MFnTransform::type() const
{
    return MFn::kTransform;
}

MObject MFnTransform::create(MObject parent, MStatus* ReturnStatus)
{
    return MFnDagNode::create("transform", MString(), parent, ReturnStatus);
}

// Rebuilds a matrix object from the stored channels, without the joint orient. setRotatePivot and
// setScalePivot edit the result and hand it to set(), so each channel put in here must be one that
// set() reads back.
MTransformationMatrix MFnTransform::transformation(MStatus* ReturnStatus) const
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    // The status is reported on success as well as failure, so a caller's variable never keeps a
    // stale value.
    setStatus(ReturnStatus, status);
    if (!status)
        return MTransformationMatrix();
    const TransformValues v = vnhost::dag::readTransformValues(m_object);
    MTransformationMatrix m;
    // Balancing is off for both pivots because the pivot translations are stored channels too and
    // are set from their own values. Balancing would compute compensating offsets.
    m.setScalePivot(MPoint(v.scalePivot), MSpace::kTransform, false);
    m.setScalePivotTranslation(v.scalePivotTranslate, MSpace::kTransform);
    m.setRotatePivot(MPoint(v.rotatePivot), MSpace::kTransform, false);
    m.setRotatePivotTranslation(v.rotatePivotTranslate, MSpace::kTransform);
    const double scale[3] = {v.scale.x, v.scale.y, v.scale.z};
    const double shear[3] = {v.shear.x, v.shear.y, v.shear.z};
    m.setScale(scale, MSpace::kTransform);
    m.setShear(shear, MSpace::kTransform);
    const double rotate[3] = {v.rotate.x, v.rotate.y, v.rotate.z};
    // The stored angles are passed in the node's own rotate order, since the same three numbers in
    // another order would be a different rotation.
    m.setRotation(rotate, toMatrixOrder(v.rotateOrder));
    // Rotate axis angles are in xyz order whatever the node's rotate order is, so the default
    // Euler order fits.
    m.setRotationOrientation(MEulerRotation(v.rotateAxis).asQuaternion());
    m.setTranslation(v.translate, MSpace::kTransform);
    return m;
}

// Breaks the matrix into channels and writes them together. The node also takes over the matrix's
// rotation order.
MStatus MFnTransform::set(const MTransformationMatrix& transformation)
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    if (!status)
        return status;
    // Starting from the current values preserves what the matrix doesn't supply, such as the joint
    // orient of a joint.
    TransformValues v = vnhost::dag::readTransformValues(m_object);
    double rotate[3], scale[3], shear[3];
    MTransformationMatrix::RotationOrder order;
    transformation.getRotation(rotate, order);
    transformation.getScale(scale, MSpace::kTransform);
    transformation.getShear(shear, MSpace::kTransform);
    // This fills v.rotateOrder directly. On a bad order only the local copy is dropped and the
    // node is unchanged.
    if (!fromMatrixOrder(order, v.rotateOrder))
        return MStatus::kInvalidParameter;
    v.translate = transformation.getTranslation(MSpace::kTransform);
    v.rotate = MVector(rotate);
    v.scale = MVector(scale);
    v.shear = MVector(shear);
    v.rotatePivot = MVector(transformation.rotatePivot(MSpace::kTransform));
    v.rotatePivotTranslate = transformation.rotatePivotTranslation(MSpace::kTransform);
    v.scalePivot = MVector(transformation.scalePivot(MSpace::kTransform));
    v.scalePivotTranslate = transformation.scalePivotTranslation(MSpace::kTransform);
    v.rotateAxis = eulerOfQuaternion(transformation.rotationOrientation(), MEulerRotation::kXYZ);
    return vnhost::dag::writeTransformValues(m_object, v);
}

// World space gives where the translate value lands under the parent, kPreTransform gives it along
// the object's own axes, and the other spaces give the stored value. Pivots play no part in the
// result.
MVector MFnTransform::getTranslation(MSpace::Space space, MStatus* ReturnStatus) const
{
    MDagPath path;
    MStatus status = attachedPath(path);
    if (status && !isValidSpace(space))
        status = MStatus::kInvalidParameter;
    setStatus(ReturnStatus, status);
    if (!status)
        return MVector();
    const TransformValues v = vnhost::dag::readTransformValues(m_object);
    switch (space) {
    case MSpace::kWorld:
        // Going through MPoint makes the parent's translation count, which a plain vector would
        // not pick up.
        return MVector(MPoint(v.translate) * vnhost::dag::parentWorldMatrix(m_object));
    // The transpose undoes the orientation, as it is the inverse of a pure rotation. For an object
    // turned 90 degrees about z, a translate of (1, 0, 0) reads as (0, -1, 0) along its own axes.
    case MSpace::kPreTransform: return v.translate * vnhost::dag::orientationMatrix(v).transpose();
    default: return v.translate;
    }
}

// Applies the inverse of each conversion in getTranslation, so a value read in one space and set
// in the same space returns to the same translate, provided the parent matrix can be inverted.
MStatus MFnTransform::setTranslation(const MVector& vector, MSpace::Space space)
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    if (!status)
        return status;
    if (!isValidSpace(space))
        return MStatus::kInvalidParameter;
    TransformValues v = vnhost::dag::readTransformValues(m_object);
    switch (space) {
    case MSpace::kWorld:
        v.translate = MVector(MPoint(vector) * vnhost::dag::parentWorldMatrix(m_object).inverse());
        break;
    case MSpace::kPreTransform: v.translate = vector * vnhost::dag::orientationMatrix(v); break;
    default: v.translate = vector; break;
    }
    return vnhost::dag::writeTransformValues(m_object, v);
}

MStatus MFnTransform::translateBy(const MVector& vector, MSpace::Space space)
{
    MStatus status;
    // This read also does the attached check, so the node can be read again below.
    const MVector current = getTranslation(MSpace::kTransform, &status);
    if (!status)
        return status;
    // The space must be checked here, because the final setTranslation call is given kTransform
    // and would never see a bad one.
    if (!isValidSpace(space))
        return MStatus::kInvalidParameter;
    const TransformValues v = vnhost::dag::readTransformValues(m_object);
    MVector delta = vector;
    // An increment is a direction, so the parent's position must not enter, but its rotation and
    // scale do. Under a parent scaled by 2, a world move of (4, 0, 0) adds (2, 0, 0) to translate.
    if (space == MSpace::kWorld)
        delta = vector
            * vnhost::dag::withoutTranslation(vnhost::dag::parentWorldMatrix(m_object).inverse());
    else if (space == MSpace::kPreTransform)
        delta = vector * vnhost::dag::orientationMatrix(v);
    return setTranslation(current + delta, MSpace::kTransform);
}

MStatus MFnTransform::getRotation(MQuaternion& quaternion, MSpace::Space space) const
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    if (!status)
        return status;
    if (!isValidSpace(space))
        return MStatus::kInvalidParameter;
    const TransformValues v = vnhost::dag::readTransformValues(m_object);
    // The world result combines the full orientation with the parent, and rotationPart then
    // reduces the product to a rotation, as parents may bring in scale. Other spaces report the
    // rotate channels alone.
    if (space == MSpace::kWorld) {
        quaternion = vnhost::dag::rotationPart(
            vnhost::dag::orientationMatrix(v) * vnhost::dag::parentWorldMatrix(m_object));
    } else {
        quaternion = MEulerRotation(v.rotate, v.rotateOrder).asQuaternion();
    }
    return MStatus::kSuccess;
}

// Returns the stored angles as they are, in the node's own order, with no trip through a
// quaternion that would lose full turns.
MStatus MFnTransform::getRotation(MEulerRotation& rotation) const
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    if (!status)
        return status;
    const TransformValues v = vnhost::dag::readTransformValues(m_object);
    rotation = MEulerRotation(v.rotate, v.rotateOrder);
    return MStatus::kSuccess;
}

MStatus MFnTransform::getRotation(
    double rotation[3], MTransformationMatrix::RotationOrder& order) const
{
    MEulerRotation e;
    const MStatus status = getRotation(e);
    if (!status)
        return status;
    rotation[0] = e.x;
    rotation[1] = e.y;
    rotation[2] = e.z;
    order = toMatrixOrder(e.order);
    return MStatus::kSuccess;
}

MStatus MFnTransform::setRotation(const MEulerRotation& rotation)
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    if (!status)
        return status;
    TransformValues v = vnhost::dag::readTransformValues(m_object);
    // The node keeps its rotate order and the incoming rotation is converted to it. With equal
    // orders the angles are stored untouched, so 720 degrees stays 720.
    v.rotate = rotation.order == v.rotateOrder ? rotation.asVector()
                                               : rotation.reorder(v.rotateOrder).asVector();
    return vnhost::dag::writeTransformValues(m_object, v);
}

MStatus MFnTransform::setRotation(const MQuaternion& quaternion, MSpace::Space space)
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    if (!status)
        return status;
    if (!isValidSpace(space))
        return MStatus::kInvalidParameter;
    TransformValues v = vnhost::dag::readTransformValues(m_object);
    if (space == MSpace::kWorld) {
        // The object's axes in parent space that put them at the wanted world orientation.
        const MMatrix parent = vnhost::dag::rotationPart(vnhost::dag::parentWorldMatrix(m_object));
        // World orientation is local orientation times parent, so multiplying by the parent's
        // inverse on the right isolates the local part. The transpose serves as that inverse
        // because rotationPart was taken first. If no solution is found, the node isn't written.
        if (!vnhost::dag::solveForOrientation(quaternion.asMatrix() * parent.transpose(), v))
            return MStatus::kFailure;
    } else {
        v.rotate = eulerOfQuaternion(quaternion, v.rotateOrder);
    }
    return vnhost::dag::writeTransformValues(m_object, v);
}

MStatus MFnTransform::setRotation(
    const double rotation[3], MTransformationMatrix::RotationOrder order)
{
    RotateOrder eulerOrder;
    // The order is checked before the node, so a bad order gives kInvalidParameter even when
    // nothing is attached.
    if (!fromMatrixOrder(order, eulerOrder))
        return MStatus::kInvalidParameter;
    return setRotation(MEulerRotation(rotation[0], rotation[1], rotation[2], eulerOrder));
}

MStatus MFnTransform::rotateBy(const MEulerRotation& rotation, MSpace::Space space)
{
    // The increment is reduced to a quaternion, so full turns in it have no effect: 360 degrees
    // about x leaves the orientation as it was.
    return rotateBy(rotation.asQuaternion(), space);
}

// Matrices act on row vectors, so the factor on the left is applied first. That is why the side on
// which `delta` stands decides the axes it turns about. Each branch ends in continuousAngles to
// keep the channels near their old values.
MStatus MFnTransform::rotateBy(const MQuaternion& rotation, MSpace::Space space)
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    if (!status)
        return status;
    if (!isValidSpace(space))
        return MStatus::kInvalidParameter;
    TransformValues v = vnhost::dag::readTransformValues(m_object);
    const MMatrix delta = rotation.asMatrix();
    const MMatrix current = vnhost::dag::rotationMatrix(v.rotate, v.rotateOrder);
    if (space == MSpace::kWorld) {
        const MMatrix parent = vnhost::dag::rotationPart(vnhost::dag::parentWorldMatrix(m_object));
        const MMatrix world = vnhost::dag::orientationMatrix(v) * parent;
        // Saved now because solveForOrientation overwrites v.rotate, and the old angles are still
        // needed to choose the closest solution.
        const MVector previous = v.rotate;
        // `delta` follows the object's world orientation and so turns it about world axes. The
        // parent's transpose then brings the result back into parent space.
        if (!vnhost::dag::solveForOrientation(world * delta * parent.transpose(), v))
            return MStatus::kFailure;
        v.rotate = continuousAngles(
            vnhost::dag::rotationMatrix(v.rotate, v.rotateOrder), previous, v.rotateOrder);
    } else if (space == MSpace::kPostTransform) {
        // Applied after the current rotation, so the turn is about the axes outside the rotate
        // channels.
        v.rotate = continuousAngles(current * delta, v.rotate, v.rotateOrder);
    } else {
        // Applied before the current rotation, so the turn is about the object's own, already
        // rotated axes.
        v.rotate = continuousAngles(delta * current, v.rotate, v.rotateOrder);
    }
    return vnhost::dag::writeTransformValues(m_object, v);
}

MStatus MFnTransform::getScale(double scale[3]) const
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    if (!status)
        return status;
    vnhost::dag::readTransformValues(m_object).scale.get(scale);
    return MStatus::kSuccess;
}

MStatus MFnTransform::setScale(const double scale[3])
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    if (!status)
        return status;
    TransformValues v = vnhost::dag::readTransformValues(m_object);
    v.scale = MVector(scale);
    return vnhost::dag::writeTransformValues(m_object, v);
}

// Multiplies axis by axis onto the stored scale: (2, 1, 1) scaled by (0.5, 3, 1) becomes (1, 3,
// 1). A factor of zero can't be undone by a later scaleBy.
MStatus MFnTransform::scaleBy(const double scale[3])
{
    double current[3];
    const MStatus status = getScale(current);
    if (!status)
        return status;
    const double scaled[3] = {current[0] * scale[0], current[1] * scale[1], current[2] * scale[2]};
    return setScale(scaled);
}

MStatus MFnTransform::getShear(double shear[3]) const
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    if (!status)
        return status;
    vnhost::dag::readTransformValues(m_object).shear.get(shear);
    return MStatus::kSuccess;
}

MStatus MFnTransform::setShear(const double shear[3])
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    if (!status)
        return status;
    // Reading the full set first lets the write carry the other channels along with the new shear.
    TransformValues v = vnhost::dag::readTransformValues(m_object);
    v.shear = MVector(shear);
    return vnhost::dag::writeTransformValues(m_object, v);
}

MQuaternion MFnTransform::rotateOrientation(MSpace::Space space, MStatus* ReturnStatus) const
{
    MDagPath path;
    MStatus status = attachedPath(path);
    // The space has to be a valid one, but it doesn't alter the result, which is the stored rotate
    // axis.
    if (status && !isValidSpace(space))
        status = MStatus::kInvalidParameter;
    setStatus(ReturnStatus, status);
    if (!status)
        return MQuaternion();
    return MEulerRotation(vnhost::dag::readTransformValues(m_object).rotateAxis).asQuaternion();
}

MStatus MFnTransform::setRotateOrientation(
    const MQuaternion& quat, MSpace::Space space, bool balance)
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    if (!status)
        return status;
    if (!isValidSpace(space))
        return MStatus::kInvalidParameter;
    TransformValues v = vnhost::dag::readTransformValues(m_object);
    // Taken before the rotate axis changes, because this is the orientation that balancing has to
    // restore.
    const MMatrix orientation = vnhost::dag::orientationMatrix(v);
    v.rotateAxis = eulerOfQuaternion(quat, MEulerRotation::kXYZ);
    // With `balance`, the rotate channels are solved again so that the object keeps its
    // orientation under the new axis. Without it, rotate stays and the object may turn. A failed
    // solve returns before the write, so the new axis isn't stored either.
    if (balance && !vnhost::dag::solveForOrientation(orientation, v))
        return MStatus::kFailure;
    return vnhost::dag::writeTransformValues(m_object, v);
}

MPoint MFnTransform::rotatePivot(MSpace::Space space, MStatus* ReturnStatus) const
{
    MDagPath path;
    MStatus status = attachedPath(path);
    if (status && !isValidSpace(space))
        status = MStatus::kInvalidParameter;
    setStatus(ReturnStatus, status);
    if (!status)
        return MPoint();
    const TransformValues v = vnhost::dag::readTransformValues(m_object);
    switch (space) {
    // The pivot is first carried into parent space and then through the parent's world matrix.
    // kPostTransform stops after the first step, and the remaining spaces return the stored
    // channel.
    case MSpace::kWorld:
        return vnhost::dag::rotatePivotInParent(v) * vnhost::dag::parentWorldMatrix(m_object);
    case MSpace::kPostTransform: return vnhost::dag::rotatePivotInParent(v);
    default: return MPoint(v.rotatePivot);
    }
}

// Works on a matrix object rather than on the channels, so that MTransformationMatrix does the
// balancing: when `balance` is true it adjusts the rotate pivot translation to keep the object in
// place.
MStatus MFnTransform::setRotatePivot(const MPoint& point, MSpace::Space space, bool balance)
{
    MStatus status;
    MTransformationMatrix m = transformation(&status);
    if (!status)
        return status;
    if (!isValidSpace(space))
        return MStatus::kInvalidParameter;
    MPoint local = point;
    if (space == MSpace::kWorld) {
        // The object-space point that lies at `point` now.
        local
            = point * (transformationMatrix() * vnhost::dag::parentWorldMatrix(m_object)).inverse();
    }
    // set() runs only after the pivot was accepted, and then writes the matrix's channels as a
    // whole.
    status = m.setRotatePivot(local, MSpace::kTransform, balance);
    return status ? set(m) : status;
}

MVector MFnTransform::rotatePivotTranslation(MSpace::Space space, MStatus* ReturnStatus) const
{
    MDagPath path;
    MStatus status = attachedPath(path);
    // A failed attached check takes precedence over a bad space, since the space is tested only
    // when the first status is good.
    if (status && !isValidSpace(space))
        status = MStatus::kInvalidParameter;
    setStatus(ReturnStatus, status);
    return status ? vnhost::dag::readTransformValues(m_object).rotatePivotTranslate : MVector();
}

MStatus MFnTransform::setRotatePivotTranslation(const MVector& vector, MSpace::Space space)
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    if (!status)
        return status;
    if (!isValidSpace(space))
        return MStatus::kInvalidParameter;
    TransformValues v = vnhost::dag::readTransformValues(m_object);
    // The vector is stored as given in each valid space, matching the getter, which doesn't
    // convert either.
    v.rotatePivotTranslate = vector;
    return vnhost::dag::writeTransformValues(m_object, v);
}

MPoint MFnTransform::scalePivot(MSpace::Space space, MStatus* ReturnStatus) const
{
    MDagPath path;
    MStatus status = attachedPath(path);
    if (status && !isValidSpace(space))
        status = MStatus::kInvalidParameter;
    setStatus(ReturnStatus, status);
    if (!status)
        return MPoint();
    const TransformValues v = vnhost::dag::readTransformValues(m_object);
    // Multiplied left to right: the object-space pivot goes through the object's own matrix into
    // parent space, then into world space. Other spaces return the stored channel.
    if (space == MSpace::kWorld) {
        return MPoint(v.scalePivot) * vnhost::dag::localMatrix(v)
            * vnhost::dag::parentWorldMatrix(m_object);
    }
    return MPoint(v.scalePivot);
}

MStatus MFnTransform::setScalePivot(const MPoint& point, MSpace::Space space, bool balance)
{
    MStatus status;
    MTransformationMatrix m = transformation(&status);
    if (!status)
        return status;
    if (!isValidSpace(space))
        return MStatus::kInvalidParameter;
    MPoint local = point;
    // Inverting local times parent world finds the object-space point that currently sits at
    // `point`. This has to use the matrix from before the edit, as the new pivot may change it.
    if (space == MSpace::kWorld)
        local
            = point * (transformationMatrix() * vnhost::dag::parentWorldMatrix(m_object)).inverse();
    status = m.setScalePivot(local, MSpace::kTransform, balance);
    // As with the rotate pivot, a refused pivot returns its status and leaves the node unwritten.
    return status ? set(m) : status;
}

MVector MFnTransform::scalePivotTranslation(MSpace::Space space, MStatus* ReturnStatus) const
{
    MDagPath path;
    MStatus status = attachedPath(path);
    if (status && !isValidSpace(space))
        status = MStatus::kInvalidParameter;
    setStatus(ReturnStatus, status);
    return status ? vnhost::dag::readTransformValues(m_object).scalePivotTranslate : MVector();
}

MStatus MFnTransform::setScalePivotTranslation(const MVector& vector, MSpace::Space space)
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    if (!status)
        return status;
    if (!isValidSpace(space))
        return MStatus::kInvalidParameter;
    TransformValues v = vnhost::dag::readTransformValues(m_object);
    v.scalePivotTranslate = vector;
    return vnhost::dag::writeTransformValues(m_object, v);
}

MTransformationMatrix::RotationOrder MFnTransform::rotationOrder(MStatus* ReturnStatus) const
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    setStatus(ReturnStatus, status);
    // kInvalid is returned on failure, so the result alone also shows that no order was read.
    if (!status)
        return MTransformationMatrix::kInvalid;
    return toMatrixOrder(vnhost::dag::readTransformValues(m_object).rotateOrder);
}

MStatus MFnTransform::setRotationOrder(MTransformationMatrix::RotationOrder order, bool reorder)
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    if (!status)
        return status;
    RotateOrder newOrder;
    if (!fromMatrixOrder(order, newOrder))
        return MStatus::kInvalidParameter;
    TransformValues v = vnhost::dag::readTransformValues(m_object);
    // The angles must be converted while v.rotateOrder still holds the old order. With `reorder`
    // the numbers change and the orientation stays; without it the same numbers are read in the
    // new order, so the object may turn when more than one angle is nonzero.
    if (reorder)
        v.rotate = MEulerRotation(v.rotate, v.rotateOrder).reorder(newOrder).asVector();
    v.rotateOrder = newOrder;
    return vnhost::dag::writeTransformValues(m_object, v);
}

MVector MFnTransform::translation(MSpace::Space space, MStatus* ReturnStatus) const
{
    return getTranslation(space, ReturnStatus);
}

MStatus MFnTransform::getRotationQuaternion(
    double& x, double& y, double& z, double& w, MSpace::Space space) const
{
    MQuaternion q;
    const MStatus status = getRotation(q, space);
    // The four outputs are written together on success and left untouched on failure.
    if (status) {
        x = q.x;
        y = q.y;
        z = q.z;
        w = q.w;
    }
    return status;
}

MStatus MFnTransform::setRotationQuaternion(
    double x, double y, double z, double w, MSpace::Space space)
{
    // The components go on to the quaternion overload, which does the attached and space checks.
    return setRotation(MQuaternion(x, y, z, w), space);
}
