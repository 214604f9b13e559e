// Function set for joints.
#include "dag/jointNode.h"
#include "dag/transformEdit.h"

#include <maya/MEulerRotation.h>
#include <maya/MFnIkJoint.h>
#include <maya/MPlug.h>
#include <maya/MQuaternion.h>

using vnhost::dag::JointNode;
using vnhost::dag::TransformValues;

namespace {

// A null `out` is accepted, so callers that don't want the status can leave it out.
void setStatus(MStatus* out, MStatus status)
{
    if (out)
        *out = status;
}

// Both enums list the six orders in the same sequence, but MTransformationMatrix puts kInvalid at
// 0 and kXYZ at 1, while MEulerRotation has kXYZ at 0. Subtracting one maps between them, so kXYZ
// goes from 1 to 0. Values outside the real orders are refused first, and `out` is then left
// untouched.
bool toEulerOrder(MTransformationMatrix::RotationOrder order, MEulerRotation::RotationOrder& out)
{
    if (order <= MTransformationMatrix::kInvalid || order >= MTransformationMatrix::kLast)
        return false;
    out = static_cast<MEulerRotation::RotationOrder>(static_cast<int>(order) - 1);
    return true;
}

/// Angles of `q` in xyz order, the order the joint orient and rotate axis channels use.
MVector xyzAngles(const MQuaternion& q)
{
    // A default rotation is in xyz order, and assigning the quaternion keeps that order, so the
    // angles come out as xyz.
    MEulerRotation e;
    e = q;
    return e.asVector();
}

/// The rotation given as angles in `order`, as xyz angles.
bool xyzAngles(const double rotation[3], MTransformationMatrix::RotationOrder order, MVector& out)
{
    // `out` is written only once the order has been accepted.
    MEulerRotation::RotationOrder eulerOrder;
    if (!toEulerOrder(order, eulerOrder))
        return false;
    out = MEulerRotation(rotation[0], rotation[1], rotation[2], eulerOrder)
              .reorder(MEulerRotation::kXYZ)
              .asVector();
    return true;
}

} // namespace

MFnIkJoint::MFnIkJoint() = default;

MFnIkJoint::MFnIkJoint(MObject& object, MStatus* ReturnStatus)
{
    // A constructor can't return a failure, so the result of attaching goes out through
    // ReturnStatus.
    setStatus(ReturnStatus, setObject(object));
}

MFnIkJoint::MFnIkJoint(const MObject& object, MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, setObject(object));
}

MFnIkJoint::MFnIkJoint(const MDagPath& object, MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, setObject(object));
}

MFnIkJoint::~MFnIkJoint() = default;

MFn::Type MFnIkJoint::type() const
{
    return MFn::kJoint;
}

MObject MFnIkJoint::create(MObject parent, MStatus* ReturnStatus)
{
    return MFnDagNode::create("joint", MString(), parent, ReturnStatus);
}

// Reads through the Euler overload, so both report the same stored orient. `quaternion` keeps its
// old value on failure.
MStatus MFnIkJoint::getOrientation(MQuaternion& quaternion) const
{
    MEulerRotation e;
    const MStatus status = getOrientation(e);
    if (status)
        quaternion = e.asQuaternion();
    return status;
}

MStatus MFnIkJoint::getOrientation(MEulerRotation& rotation) const
{
    // The path itself isn't used here. Asking for it is the check that must succeed before the
    // node's values are read or written.
    MDagPath path;
    const MStatus status = attachedPath(path);
    if (!status)
        return status;
    rotation = MEulerRotation(vnhost::dag::readTransformValues(m_object).jointOrient);
    return MStatus::kSuccess;
}

MStatus MFnIkJoint::getOrientation(
    double rotation[3], MTransformationMatrix::RotationOrder& order) const
{
    MEulerRotation e;
    const MStatus status = getOrientation(e);
    if (!status)
        return status;
    e.asVector().get(rotation);
    // The joint orient is stored as xyz angles, so the reported order is a constant and doesn't
    // follow the joint's own rotate order.
    order = MTransformationMatrix::kXYZ;
    return MStatus::kSuccess;
}

MStatus MFnIkJoint::setOrientation(const MQuaternion& quaternion)
{
    return setOrientation(MEulerRotation(xyzAngles(quaternion)));
}

// The other two overloads convert to xyz angles and end here, so this is where the orient is
// written.
MStatus MFnIkJoint::setOrientation(const MEulerRotation& rotation)
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    if (!status)
        return status;
    // The whole set of values is read, one field is changed and the set is written back, which
    // carries the other channels over unchanged.
    TransformValues v = vnhost::dag::readTransformValues(m_object);
    // Angles already in xyz order are stored exactly as given, so an x angle of two full turns
    // isn't folded back to zero.
    v.jointOrient = rotation.order == MEulerRotation::kXYZ
        ? rotation.asVector()
        : rotation.reorder(MEulerRotation::kXYZ).asVector();
    return vnhost::dag::writeTransformValues(m_object, v);
}

MStatus MFnIkJoint::setOrientation(
    const double rotation[3], MTransformationMatrix::RotationOrder order)
{
    MVector angles;
    // A bad order is reported before the node is looked at, so nothing has been written at that
    // point.
    if (!xyzAngles(rotation, order, angles))
        return MStatus::kInvalidParameter;
    return setOrientation(MEulerRotation(angles));
}

// What this interface calls the scale orientation is kept in the rotate axis channels, the same
// ones MFnTransform::rotateOrientation reads.
MStatus MFnIkJoint::getScaleOrientation(MQuaternion& quaternion) const
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    if (!status)
        return status;
    quaternion
        = MEulerRotation(vnhost::dag::readTransformValues(m_object).rotateAxis).asQuaternion();
    return MStatus::kSuccess;
}

MStatus MFnIkJoint::getScaleOrientation(
    double rotation[3], MTransformationMatrix::RotationOrder& order) const
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    if (!status)
        return status;
    vnhost::dag::readTransformValues(m_object).rotateAxis.get(rotation);
    order = MTransformationMatrix::kXYZ;
    return MStatus::kSuccess;
}

MStatus MFnIkJoint::setScaleOrientation(const MQuaternion& quaternion)
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    if (!status)
        return status;
    TransformValues v = vnhost::dag::readTransformValues(m_object);
    v.rotateAxis = xyzAngles(quaternion);
    return vnhost::dag::writeTransformValues(m_object, v);
}

MStatus MFnIkJoint::setScaleOrientation(
    const double rotation[3], MTransformationMatrix::RotationOrder order)
{
    MVector angles;
    if (!xyzAngles(rotation, order, angles))
        return MStatus::kInvalidParameter;
    // The angles pass through a quaternion, so equivalent angles are stored, not necessarily the
    // ones given: a full turn about x alone comes back as zero.
    return setScaleOrientation(MEulerRotation(angles).asQuaternion());
}

// Segment scale shares the ordinary scale channels, so a value set through either name is seen
// through both.
MStatus MFnIkJoint::getSegmentScale(double scale[3]) const
{
    return getScale(scale);
}

MStatus MFnIkJoint::setSegmentScale(const double scale[3])
{
    return setScale(scale);
}

MStatus MFnIkJoint::getPreferredAngle(double rotation[3]) const
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    if (!status)
        return status;
    rotation[0] = MPlug(m_object, JointNode::preferredAngleX).asDouble();
    rotation[1] = MPlug(m_object, JointNode::preferredAngleY).asDouble();
    rotation[2] = MPlug(m_object, JointNode::preferredAngleZ).asDouble();
    return MStatus::kSuccess;
}

MStatus MFnIkJoint::setPreferredAngle(const double rotation[3])
{
    MDagPath path;
    MStatus status = attachedPath(path);
    const MObject* channels[3]
        = {&JointNode::preferredAngleX, &JointNode::preferredAngleY, &JointNode::preferredAngleZ};
    // The loop condition also tests the status from attachedPath, so a failed check skips all
    // three writes. A channel that fails stops the loop and its status is returned, while channels
    // before it have already been set.
    for (int i = 0; i < 3 && status; ++i) {
        MPlug plug(m_object, *channels[i]);
        status = plug.setDouble(rotation[i]);
    }
    return status;
}
