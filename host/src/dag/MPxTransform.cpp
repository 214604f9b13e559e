// MPxTransform and MPxTransformationMatrix: plug-in transforms in the DAG.
#include "dag/attributeAlgo.h"
#include "dag/dagAlgo.h"
#include "dag/dagNode.h"
#include "dag/pluginTransform.h"
#include "dag/transformNode.h"
#include "dg/node.h"
#include "dg/plugAddress.h"

#include <maya/MDGContext.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MPlug.h>
#include <maya/MPxTransform.h>

#include <algorithm>
#include <unordered_map>

namespace vnhost::dag {

namespace {

// The map is built on the first call, so it can be used whatever the order in which static objects
// are initialized. Keys are the numeric node type ids.
std::unordered_map<unsigned int, MCreateXformMatrixFunction>& creators()
{
    static std::unordered_map<unsigned int, MCreateXformMatrixFunction> map;
    return map;
}

} // namespace

// Registering an id a second time replaces the earlier function. createTransformationMatrix()
// looks it up when a node first needs its matrix, so a later change doesn't affect nodes that
// already have one.
void setTransformMatrixCreator(unsigned int typeId, MCreateXformMatrixFunction creator)
{
    creators()[typeId] = creator;
}

// An unknown id is ignored. Matrices already made stay with their nodes.
void forgetTransformMatrixCreator(unsigned int typeId)
{
    creators().erase(typeId);
}

// Copies the attribute objects as they are at the time of the call, so the attributes of
// TransformNode and DagNode must exist before this runs. Afterwards comparisons such as the one in
// compute() match the attributes of the built-in transform.
void bindPluginTransformAttributes()
{
    using T = TransformNode;
    MPxTransform::translate = T::translate;
    MPxTransform::translateX = T::translateX;
    MPxTransform::translateY = T::translateY;
    MPxTransform::translateZ = T::translateZ;
    MPxTransform::rotate = T::rotate;
    MPxTransform::rotateX = T::rotateX;
    MPxTransform::rotateY = T::rotateY;
    MPxTransform::rotateZ = T::rotateZ;
    MPxTransform::rotateOrder = T::rotateOrder;
    MPxTransform::scale = T::scale;
    MPxTransform::scaleX = T::scaleX;
    MPxTransform::scaleY = T::scaleY;
    MPxTransform::scaleZ = T::scaleZ;
    MPxTransform::shear = T::shear;
    MPxTransform::shearXY = T::shearXY;
    MPxTransform::shearXZ = T::shearXZ;
    MPxTransform::shearYZ = T::shearYZ;
    MPxTransform::rotatePivot = T::rotatePivot;
    MPxTransform::rotatePivotX = T::rotatePivotX;
    MPxTransform::rotatePivotY = T::rotatePivotY;
    MPxTransform::rotatePivotZ = T::rotatePivotZ;
    MPxTransform::rotatePivotTranslate = T::rotatePivotTranslate;
    MPxTransform::scalePivot = T::scalePivot;
    MPxTransform::scalePivotX = T::scalePivotX;
    MPxTransform::scalePivotY = T::scalePivotY;
    MPxTransform::scalePivotZ = T::scalePivotZ;
    MPxTransform::scalePivotTranslate = T::scalePivotTranslate;
    MPxTransform::rotateAxis = T::rotateAxis;
    MPxTransform::inheritsTransform = T::inheritsTransform;
    MPxTransform::matrix = T::matrix;
    MPxTransform::inverseMatrix = T::inverseMatrix;
    MPxTransform::xformMatrix = T::xformMatrix;
    // From here on the attributes belong to DagNode, since world matrices and visibility aren't
    // particular to transforms.
    MPxTransform::worldMatrix = DagNode::worldMatrix;
    MPxTransform::worldInverseMatrix = DagNode::worldInverseMatrix;
    MPxTransform::parentMatrix = DagNode::parentMatrix;
    MPxTransform::parentInverseMatrix = DagNode::parentInverseMatrix;
    MPxTransform::visibility = DagNode::visibility;
}

} // namespace vnhost::dag

// These are null objects until bindPluginTransformAttributes() fills them in.
MObject MPxTransform::translate, MPxTransform::translateX, MPxTransform::translateY,
    MPxTransform::translateZ, MPxTransform::rotate, MPxTransform::rotateX, MPxTransform::rotateY,
    MPxTransform::rotateZ, MPxTransform::rotateOrder, MPxTransform::scale, MPxTransform::scaleX,
    MPxTransform::scaleY, MPxTransform::scaleZ, MPxTransform::shear, MPxTransform::shearXY,
    MPxTransform::shearXZ, MPxTransform::shearYZ, MPxTransform::rotatePivot,
    MPxTransform::rotatePivotX, MPxTransform::rotatePivotY, MPxTransform::rotatePivotZ,
    MPxTransform::rotatePivotTranslate, MPxTransform::scalePivot, MPxTransform::scalePivotX,
    MPxTransform::scalePivotY, MPxTransform::scalePivotZ, MPxTransform::scalePivotTranslate,
    MPxTransform::rotateAxis, MPxTransform::inheritsTransform, MPxTransform::matrix,
    MPxTransform::inverseMatrix, MPxTransform::worldMatrix, MPxTransform::worldInverseMatrix,
    MPxTransform::parentMatrix, MPxTransform::parentInverseMatrix, MPxTransform::xformMatrix,
    MPxTransform::visibility;

MPxTransform::MPxTransform() = default;

MPxTransform::MPxTransform(const MPxTransform& other) : MPxNode(other)
{
    std::copy(std::begin(other.m_limitValues), std::end(other.m_limitValues), m_limitValues);
    std::copy(std::begin(other.m_limited), std::end(other.m_limited), m_limited);
    // Copies the values and not the pointer: each node deletes its own m_xform, so sharing one
    // would delete it twice. A source that has no matrix yet leaves nothing to copy.
    if (other.m_xform)
        transformationMatrixPtr()->copyValues(other.m_xform);
}

MPxTransform& MPxTransform::operator=(const MPxTransform& other)
{
    if (this == &other)
        return *this;
    MPxNode::operator=(other);
    std::copy(std::begin(other.m_limitValues), std::end(other.m_limitValues), m_limitValues);
    std::copy(std::begin(other.m_limited), std::end(other.m_limited), m_limited);
    // As in the copy constructor, values go into this node's own matrix object, so pointers handed
    // out by transformationMatrixPtr() stay valid.
    if (other.m_xform)
        transformationMatrixPtr()->copyValues(other.m_xform);
    return *this;
}

MPxTransform::~MPxTransform()
{
    // The node owns the matrix, so a registered creator function has to return an object made with
    // new that nothing else deletes.
    delete m_xform;
}

MPxNode::Type MPxTransform::type() const
{
    return kTransformNode;
}

void MPxTransform::postConstructor() { }

// Looks for a creator registered under this node's type id, and falls back to the plain base
// matrix for types registered without one.
MPxTransformationMatrix* MPxTransform::createTransformationMatrix()
{
    const auto found = vnhost::dag::creators().find(typeId().id());
    // An entry may hold a null function, which is treated like a missing one.
    if (found != vnhost::dag::creators().end() && found->second)
        return found->second();
    return new MPxTransformationMatrix;
}

bool MPxTransform::isBounded() const
{
    return false;
}

MBoundingBox MPxTransform::boundingBox() const
{
    return MBoundingBox();
}

bool MPxTransform::treatAsTransform() const
{
    return true;
}

// The matrix is made on first request and the same object is returned from then on. The const_cast
// lets const callers such as transformationMatrix() trigger that creation.
MPxTransformationMatrix* MPxTransform::transformationMatrixPtr() const
{
    if (!m_xform)
        const_cast<MPxTransform*>(this)->m_xform
            = const_cast<MPxTransform*>(this)->createTransformationMatrix();
    return m_xform;
}

const MPxTransformationMatrix& MPxTransform::transformationMatrix() const
{
    return *transformationMatrixPtr();
}

void MPxTransform::resetTransformation(const MMatrix& matrix)
{
    *transformationMatrixPtr() = matrix;
}

// Only the values are taken: the caller still owns the argument, and a null leaves the node
// unchanged.
void MPxTransform::resetTransformation(MPxTransformationMatrix* matrix)
{
    if (matrix)
        transformationMatrixPtr()->copyValues(matrix);
}

// Rebuilds the matrix object from the attribute values in the block. Reading through the block
// evaluates incoming connections, so the result follows animated or driven channels. compute()
// calls this before it writes any output.
MStatus MPxTransform::computeLocalTransformation(MPxTransformationMatrix* xform, MDataBlock& data)
{
    using vnhost::dag::readTriple;
    if (!xform)
        return MStatus::kInvalidParameter;
    const MVector r = readTriple(data, rotate);
    // The two enums number the same orders differently: MTransformationMatrix keeps 0 for an
    // invalid order and starts at 1, while MEulerRotation starts at 0. A rotateOrder of 0 (XYZ)
    // therefore becomes 1 here and stays 0 in the MEulerRotation below.
    const auto order = static_cast<MTransformationMatrix::RotationOrder>(
        data.inputValue(rotateOrder).asShort() + 1);
    // With preserve off the old angles aren't converted to the new order, which would be wasted
    // work as rotateTo() replaces them next.
    xform->setRotationOrder(order, false);
    xform->rotateTo(MEulerRotation(
        r, static_cast<MEulerRotation::RotationOrder>(data.inputValue(rotateOrder).asShort())));
    xform->translateTo(readTriple(data, translate));
    xform->scaleTo(readTriple(data, scale));
    xform->shearTo(readTriple(data, shear));
    // Balancing is off for both pivots, so they are stored as read and no compensation is worked
    // into the pivot translations. Those have attributes of their own, set right after each pivot.
    xform->setRotatePivot(MPoint(readTriple(data, rotatePivot)), MSpace::kTransform, false);
    xform->setRotatePivotTranslation(readTriple(data, rotatePivotTranslate));
    xform->setScalePivot(MPoint(readTriple(data, scalePivot)), MSpace::kTransform, false);
    xform->setScalePivotTranslation(readTriple(data, scalePivotTranslate));
    // The axis rotation is read in the default XYZ order, whatever rotateOrder says.
    xform->setRotateOrientation(MEulerRotation(readTriple(data, rotateAxis)).asQuaternion());
    return MStatus::kSuccess;
}

// A request for one output fills in all of them, since they derive from the same local matrix. The
// local outputs are written first, then the world outputs are worked out from the local matrix and
// inheritsTransform.
MStatus MPxTransform::compute(const MPlug& plug, MDataBlock& data)
{
    const MObject attribute = plug.attribute();
    // Plugs that are neither local nor world outputs get kUnknownParameter, the usual way for a
    // compute() to say that an attribute isn't its concern.
    const bool own = attribute == matrix || attribute == inverseMatrix || attribute == xformMatrix;
    if (!own && !vnhost::dag::DagNode::isWorldOutput(attribute))
        return MStatus::kUnknownParameter;
    MPxTransformationMatrix* xform = transformationMatrixPtr();
    MStatus status = computeLocalTransformation(xform, data);
    if (!status)
        return status;
    const MMatrix local = xform->asMatrix();
    // Both outputs hold the same local matrix. Marking them clean keeps a later read from running
    // compute() again for a value already known.
    for (const MObject* output : {&matrix, &xformMatrix}) {
        MDataHandle handle = data.outputValue(*output);
        handle.set(local);
        handle.setClean();
    }
    MDataHandle inverse = data.outputValue(inverseMatrix);
    inverse.set(local.inverse());
    inverse.setClean();
    return vnhost::dag::DagNode::computeWorldOutputs(
        thisMObject(), data, local, data.inputValue(inheritsTransform).asBool());
}

MStatus MPxTransform::setDependentsDirty(const MPlug& plugBeingDirtied, MPlugArray&)
{
    // What changes this node's matrix changes the world matrices of everything below it.
    const MObject attribute = plugBeingDirtied.attribute();
    // Covers the built-in channels that feed the matrix.
    bool moves = vnhost::dag::TransformNode::isMatrixInput(attribute);
    if (!moves) {
        const vnhost::PlugAddress address = vnhost::PlugAccess::address(plugBeingDirtied);
        // An attribute added by a plug-in counts as moving the node when the list of attributes it
        // affects contains matrix. The list holds indices, so each is turned back into an
        // attribute and compared by pointer.
        if (address.node && address.attribute) {
            const vnhost::Attribute* matrixAttribute = vnhost::Attribute::from(matrix);
            for (int index : address.node->affects(address.attribute->index()))
                if (address.node->attribute(static_cast<size_t>(index)) == matrixAttribute)
                    moves = true;
        }
    }
    if (moves)
        vnhost::dag::dirtyWorldOutputs(thisMObject(), false);
    return MStatus::kSuccess;
}

namespace {
/// Set while the default validateAndSetValue hands a set to the older form, so that an older
/// form calling the current base form does not come back to itself.
thread_local bool g_inOlderForm = false;
} // namespace

// On the first entry the flag is off: it is raised and the call goes to the form that takes a
// context. If an override of that form calls back here, the flag is on and the value is stored
// directly, which ends the recursion.
MStatus MPxTransform::validateAndSetValue(const MPlug& plug, const MDataHandle& handle)
{
    if (g_inOlderForm) {
        // Stores the value as any set stores it (sets inside validateAndSetValue are not
        // routed back here).
        MPlug target(plug);
        // Setting a value needs a plug that isn't const, hence the copy.
        return target.setValue(handle);
    }
    g_inOlderForm = true;
    MStatus status;
    try {
        status = validateAndSetValue(plug, handle, MDGContext::fsNormal);
    } catch (...) {
        // The flag must also be lowered when an override throws. Left up, it would make later sets
        // on this thread skip the override and store directly.
        g_inOlderForm = false;
        throw;
    }
    g_inOlderForm = false;
    return status;
}

// The default form accepts any value and ignores the context. Plug-ins override it to check or
// change a value before it is stored.
MStatus MPxTransform::validateAndSetValue(
    const MPlug& plug, const MDataHandle& handle, const MDGContext&)
{
    MPlug target(plug);
    return target.setValue(handle);
}

void MPxTransform::mustCallValidateAndSet(MObject& attr)
{
    // The mark is put on the attribute. An object that yields no attribute is ignored.
    if (vnhost::Attribute* attribute = vnhost::Attribute::from(attr))
        attribute->flags.validatesSets = true;
}

// Stores the value as given and marks it clean. The plug and the space play no part, so limits or
// locks have to be applied by the caller beforehand.
MStatus MPxTransform::checkAndSetTranslation(
    MDataBlock& block, const MPlug&, const MVector& newT, MSpace::Space)
{
    MDataHandle handle = block.outputValue(translate);
    handle.set(newT.x, newT.y, newT.z);
    handle.setClean();
    return MStatus::kSuccess;
}

MStatus MPxTransform::checkAndSetRotation(
    MDataBlock& block, const MPlug&, const MEulerRotation& newR, MSpace::Space)
{
    // Only the three angles are stored. computeLocalTransformation() takes the order from
    // rotateOrder, so newR has to be expressed in that order already.
    MDataHandle handle = block.outputValue(rotate);
    handle.set(newR.x, newR.y, newR.z);
    handle.setClean();
    return MStatus::kSuccess;
}

MStatus MPxTransform::checkAndSetScale(
    MDataBlock& block, const MPlug&, const MVector& newS, MSpace::Space)
{
    // Stored as given, like the translation.
    MDataHandle handle = block.outputValue(scale);
    handle.set(newS.x, newS.y, newS.z);
    handle.setClean();
    return MStatus::kSuccess;
}

namespace {

bool validLimit(MFnTransform::LimitType type, MStatus* ReturnStatus)
{
    // Guards the indexing of m_limited and m_limitValues. It relies on the limit types being
    // consecutive, from the scale limits to the translate limits.
    const bool valid = type >= MFnTransform::kScaleMinX && type <= MFnTransform::kTranslateMaxZ;
    if (ReturnStatus)
        *ReturnStatus = valid ? MStatus::kSuccess : MStatus::kInvalidParameter;
    return valid;
}

} // namespace

MStatus MPxTransform::clearLimits()
{
    for (int i = 0; i < kLimitCount; ++i) {
        // Switches each limit off and also forgets its value, unlike enableLimit() with false,
        // which keeps the value for later.
        m_limited[i] = false;
        m_limitValues[i] = 0.0;
    }
    return MStatus::kSuccess;
}

bool MPxTransform::isLimited(MFnTransform::LimitType type, MStatus* ReturnStatus) const
{
    // The range check comes first, so an invalid type never reaches the array.
    return validLimit(type, ReturnStatus) && m_limited[type];
}

double MPxTransform::limitValue(MFnTransform::LimitType type, MStatus* ReturnStatus) const
{
    // Gives the stored value whether or not the limit is enabled. An invalid type gives 0.0, which
    // only the status tells apart from a real limit of zero.
    return validLimit(type, ReturnStatus) ? m_limitValues[type] : 0.0;
}

// Storing a value doesn't switch the limit on; that takes enableLimit(). The two can be called in
// either order.
MStatus MPxTransform::setLimit(MFnTransform::LimitType type, double value)
{
    MStatus status;
    if (validLimit(type, &status))
        m_limitValues[type] = value;
    return status;
}

MStatus MPxTransform::enableLimit(MFnTransform::LimitType type, bool flag)
{
    MStatus status;
    if (validLimit(type, &status))
        m_limited[type] = flag;
    return status;
}

namespace {

/// The three channels of `value` within the enabled limits starting at `firstMin` (a minimum
/// and a maximum per axis).
MVector clampToLimits(const MPxTransform& node, int firstMin, const MVector& value)
{
    MVector result = value;
    double* channels[3] = {&result.x, &result.y, &result.z};
    for (int axis = 0; axis < 3; ++axis) {
        // Minimum and maximum alternate in the enum, axis by axis. For Y, axis is 1, so the
        // minimum is firstMin + 2 and the maximum firstMin + 3.
        const auto low = static_cast<MFnTransform::LimitType>(firstMin + 2 * axis);
        const auto high = static_cast<MFnTransform::LimitType>(firstMin + 2 * axis + 1);
        // With a minimum of -2, a channel at -5 becomes -2. The maximum is applied second, so it
        // wins if the two cross: a minimum of 5 and a maximum of 3 turn 4 into 5 and then into 3.
        if (node.isLimited(low))
            *channels[axis] = std::max(*channels[axis], node.limitValue(low));
        if (node.isLimited(high))
            *channels[axis] = std::min(*channels[axis], node.limitValue(high));
    }
    return result;
}

} // namespace

MVector MPxTransform::applyTranslationLimits(
    const MVector& unclampedT, MDataBlock&, MStatus* ReturnStatus)
{
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    // Passing the X minimum is enough, as the helper finds the other five limits from it.
    return clampToLimits(*this, MFnTransform::kTranslateMinX, unclampedT);
}

namespace {

/// `toTest` with the channels whose plug is locked taken from `saved`.
MVector keepLocked(
    const MObject& node, const MObject children[3], const MVector& toTest, const MVector& saved)
{
    MVector result = toTest;
    double* channels[3] = {&result.x, &result.y, &result.z};
    const double kept[3] = {saved.x, saved.y, saved.z};
    // Each axis is decided by itself: with only Y locked, a test value of (1, 2, 3) and a saved
    // one of (0, 0, 0) give (1, 0, 3).
    for (int axis = 0; axis < 3; ++axis)
        if (MPlug(node, children[axis]).isLocked())
            *channels[axis] = kept[axis];
    return result;
}

} // namespace

MVector MPxTransform::applyTranslationLocks(
    const MVector& toTest, const MVector& savedT, MStatus* ReturnStatus)
{
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    // The children must be listed in X, Y, Z order, because keepLocked() pairs them with the
    // vector's channels by position.
    const MObject children[3] = {translateX, translateY, translateZ};
    return keepLocked(thisMObject(), children, toTest, savedT);
}

MEulerRotation MPxTransform::applyRotationLimits(
    const MEulerRotation& unclampedR, MDataBlock&, MStatus* ReturnStatus)
{
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    // The angles pass through a vector so that the shared helper can clamp them. No unit is
    // converted, so rotation limits are compared in radians, as MEulerRotation holds its angles.
    const MVector limited = clampToLimits(
        *this, MFnTransform::kRotateMinX, MVector(unclampedR.x, unclampedR.y, unclampedR.z));
    // The vector carries no rotation order, so it is put back from the input.
    return MEulerRotation(limited, unclampedR.order);
}

MEulerRotation MPxTransform::applyRotationLocks(
    const MEulerRotation& toTest, const MEulerRotation& savedR, MStatus* ReturnStatus)
{
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    const MObject children[3] = {rotateX, rotateY, rotateZ};
    // Angles are exchanged channel by channel without regard to the order in savedR, so both
    // rotations need the same order for the mix to make sense. The result keeps the order of
    // toTest.
    const MVector kept = keepLocked(thisMObject(), children, MVector(toTest.x, toTest.y, toTest.z),
        MVector(savedR.x, savedR.y, savedR.z));
    return MEulerRotation(kept, toTest.order);
}

MVector MPxTransform::applyScaleLimits(
    const MVector& unclampedS, MDataBlock&, MStatus* ReturnStatus)
{
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    // Scale limits use the same layout of pairs, starting at the scale X minimum.
    return clampToLimits(*this, MFnTransform::kScaleMinX, unclampedS);
}

MVector MPxTransform::applyScaleLocks(
    const MVector& toTest, const MVector& savedS, MStatus* ReturnStatus)
{
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    const MObject children[3] = {scaleX, scaleY, scaleZ};
    // A locked axis keeps its saved scale while the others take the new one.
    return keepLocked(thisMObject(), children, toTest, savedS);
}

// --- MPxTransformationMatrix -------------------------------------------------------------------

MTypeId MPxTransformationMatrix::baseTransformationMatrixId(0x80000);

MPxTransformationMatrix::MPxTransformationMatrix() = default;

MPxTransformationMatrix::~MPxTransformationMatrix() = default;

MPxTransformationMatrix& MPxTransformationMatrix::operator=(const MMatrix& src)
{
    // Replaces everything held in m_channels, pivots and rotation order included, with what can be
    // derived from the plain matrix.
    m_channels = MTransformationMatrix(src);
    return *this;
}

MPxTransformationMatrix& MPxTransformationMatrix::operator=(const MTransformationMatrix& src)
{
    m_channels = src;
    return *this;
}

// Copies m_channels only. A subclass with further members has to override this to carry them over,
// since node copies and resetTransformation() rely on it.
void MPxTransformationMatrix::copyValues(MPxTransformationMatrix* other)
{
    if (other)
        m_channels = other->m_channels;
}

MTypeId MPxTransformationMatrix::typeId() const
{
    return baseTransformationMatrixId;
}

MMatrix MPxTransformationMatrix::asMatrix() const
{
    return m_channels.asMatrix();
}

MMatrix MPxTransformationMatrix::asMatrix(double percent) const
{
    return m_channels.asMatrix(percent);
}

MMatrix MPxTransformationMatrix::asMatrixInverse() const
{
    // Inverts what asMatrix() returns, so a subclass that overrides asMatrix() gets a matching
    // inverse.
    return asMatrix().inverse();
}

MMatrix MPxTransformationMatrix::asScaleMatrix() const
{
    return m_channels.asScaleMatrix();
}

MMatrix MPxTransformationMatrix::asRotateMatrix() const
{
    return m_channels.asRotateMatrix();
}

MMatrix MPxTransformationMatrix::asRotateMatrixInverse() const
{
    return asRotateMatrix().inverse();
}

MTransformationMatrix MPxTransformationMatrix::asTransformationMatrix() const
{
    return m_channels;
}

MVector MPxTransformationMatrix::translation(MSpace::Space space) const
{
    return m_channels.getTranslation(space);
}

MStatus MPxTransformationMatrix::translateTo(const MVector& vector, MSpace::Space space)
{
    return m_channels.setTranslation(vector, space);
}

MStatus MPxTransformationMatrix::translateBy(const MVector& vector, MSpace::Space space)
{
    return m_channels.addTranslation(vector, space);
}

MQuaternion MPxTransformationMatrix::rotation() const
{
    return m_channels.rotation();
}

MEulerRotation MPxTransformationMatrix::eulerRotation() const
{
    return m_channels.eulerRotation();
}

// The space is ignored: the rotation is replaced outright. The wrapped call's result isn't
// consulted, so the status is success.
MStatus MPxTransformationMatrix::rotateTo(const MQuaternion& q, MSpace::Space)
{
    m_channels.rotateTo(q);
    return MStatus::kSuccess;
}

MStatus MPxTransformationMatrix::rotateTo(const MEulerRotation& e, MSpace::Space)
{
    m_channels.rotateTo(e);
    return MStatus::kSuccess;
}

// Unlike rotateTo(), a relative rotation depends on the space, so it is passed on.
MStatus MPxTransformationMatrix::rotateBy(const MQuaternion& q, MSpace::Space space)
{
    m_channels.rotateBy(q, space);
    return MStatus::kSuccess;
}

MStatus MPxTransformationMatrix::rotateBy(const MEulerRotation& e, MSpace::Space space)
{
    m_channels.rotateBy(e, space);
    return MStatus::kSuccess;
}

MTransformationMatrix::RotationOrder MPxTransformationMatrix::rotationOrder() const
{
    return m_channels.rotationOrder();
}

// With preserve, the orientation stays and the angles are recalculated for the new order. Without
// it, the angles stay and the orientation may change: 10, 20, 30 remain 10, 20, 30 but are applied
// in another order.
MStatus MPxTransformationMatrix::setRotationOrder(
    MTransformationMatrix::RotationOrder order, bool preserve)
{
    if (preserve)
        return m_channels.reorderRotation(order);
    double angles[3];
    MTransformationMatrix::RotationOrder previous;
    // The old order is fetched only because getRotation() hands it back with the angles.
    m_channels.getRotation(angles, previous);
    return m_channels.setRotation(angles, order);
}

MVector MPxTransformationMatrix::scale(MSpace::Space space) const
{
    // MTransformationMatrix passes scale and shear as arrays of three doubles, while this class
    // uses vectors, so these methods convert between the two.
    double values[3];
    m_channels.getScale(values, space);
    return MVector(values[0], values[1], values[2]);
}

MStatus MPxTransformationMatrix::scaleTo(const MVector& scale, MSpace::Space space)
{
    const double values[3] = {scale.x, scale.y, scale.z};
    return m_channels.setScale(values, space);
}

MStatus MPxTransformationMatrix::scaleBy(const MVector& scale, MSpace::Space space)
{
    const double values[3] = {scale.x, scale.y, scale.z};
    return m_channels.addScale(values, space);
}

MVector MPxTransformationMatrix::shear(MSpace::Space space) const
{
    // The vector's x, y and z carry the XY, XZ and YZ shear, in that order.
    double values[3];
    m_channels.getShear(values, space);
    return MVector(values[0], values[1], values[2]);
}

MStatus MPxTransformationMatrix::shearTo(const MVector& shear, MSpace::Space space)
{
    const double values[3] = {shear.x, shear.y, shear.z};
    return m_channels.setShear(values, space);
}

MPoint MPxTransformationMatrix::rotatePivot(MSpace::Space space, MStatus* ReturnStatus) const
{
    return m_channels.rotatePivot(space, ReturnStatus);
}

// With balance on, the pivot translation is adjusted so that moving the pivot leaves the resulting
// matrix unchanged. With it off, the matrix may shift.
MStatus MPxTransformationMatrix::setRotatePivot(
    const MPoint& rotatePivot, MSpace::Space space, bool balance)
{
    return m_channels.setRotatePivot(rotatePivot, space, balance);
}

MVector MPxTransformationMatrix::rotatePivotTranslation(
    MSpace::Space space, MStatus* ReturnStatus) const
{
    return m_channels.rotatePivotTranslation(space, ReturnStatus);
}

MStatus MPxTransformationMatrix::setRotatePivotTranslation(
    const MVector& vector, MSpace::Space space)
{
    return m_channels.setRotatePivotTranslation(vector, space);
}

MPoint MPxTransformationMatrix::scalePivot(MSpace::Space space, MStatus* ReturnStatus) const
{
    return m_channels.scalePivot(space, ReturnStatus);
}

MStatus MPxTransformationMatrix::setScalePivot(
    const MPoint& scalePivot, MSpace::Space space, bool balance)
{
    return m_channels.setScalePivot(scalePivot, space, balance);
}

MVector MPxTransformationMatrix::scalePivotTranslation(
    MSpace::Space space, MStatus* ReturnStatus) const
{
    return m_channels.scalePivotTranslation(space, ReturnStatus);
}

MStatus MPxTransformationMatrix::setScalePivotTranslation(
    const MVector& vector, MSpace::Space space)
{
    return m_channels.setScalePivotTranslation(vector, space);
}

MQuaternion MPxTransformationMatrix::rotateOrientation() const
{
    return m_channels.rotationOrientation();
}

MStatus MPxTransformationMatrix::setRotateOrientation(const MQuaternion& q)
{
    // Sets the extra rotation that computeLocalTransformation() reads from rotateAxis, kept apart
    // from the main rotation.
    m_channels.setRotationOrientation(q);
    return MStatus::kSuccess;
}
