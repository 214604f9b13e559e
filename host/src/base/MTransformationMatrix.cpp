// MTransformationMatrix: composing the components into a matrix, decomposing a matrix back,
// and the space-aware accessors.
#include "base/mathAlgo.h"

#include <maya/MTransformationMatrix.h>

#include <cassert>
#include <ostream>

using namespace vnhost::math;

const MTransformationMatrix MTransformationMatrix::identity;

namespace {

// Gate for the space-aware methods; any other space is refused before anything is changed.
bool validSpace(MSpace::Space space)
{
    return space == MSpace::kTransform || space == MSpace::kPreTransform
        || space == MSpace::kPostTransform || space == MSpace::kWorld;
}

// kInvalid and kLast only bound the range and are not orders themselves.
bool validOrder(MTransformationMatrix::RotationOrder order)
{
    return order > MTransformationMatrix::kInvalid && order < MTransformationMatrix::kLast;
}

// The two enums list the orders one step apart, as this one begins with kInvalid. Callers must
// check validOrder first, since the assert is gone in builds with NDEBUG.
MEulerRotation::RotationOrder toEulerOrder(MTransformationMatrix::RotationOrder order)
{
    assert(validOrder(order));
    return static_cast<MEulerRotation::RotationOrder>(order - 1);
}

MTransformationMatrix::RotationOrder fromEulerOrder(MEulerRotation::RotationOrder order)
{
    return static_cast<MTransformationMatrix::RotationOrder>(order + 1);
}

// Lets callers pass a null status when they don't want one.
void setStatus(MStatus* status, MStatus::MStatusCode code)
{
    if (status)
        *status = code;
}

/// A matrix with the given 3x3 part and translation row.
MMatrix affine(const MMatrix& linear, const MVector& translation)
{
    // Only the 3x3 part of the input survives: the last column is forced to 0, 0, 0, 1 and the
    // last row is replaced, so a full matrix can be passed in, as linearPart does.
    MMatrix m = linear;
    for (int i = 0; i < 3; ++i) {
        m.matrix[i][3] = 0.0;
        m.matrix[3][i] = 0.0;
    }
    m.matrix[3][0] = translation.x;
    m.matrix[3][1] = translation.y;
    m.matrix[3][2] = translation.z;
    m.matrix[3][3] = 1.0;
    return m;
}

/// S·Sh as a 3x3 part.
MMatrix scaleShear(const MVector& scale, const MVector& shear)
{
    // Starts as MMatrix's default identity, so the entries above the diagonal stay 0. Each row is
    // a shear row times its axis scale: scale (2, 3, 4) with shear (0.5, 0, 0) makes the second
    // row (1.5, 3, 0).
    MMatrix m;
    m.matrix[0][0] = scale.x;
    m.matrix[1][0] = scale.y * shear.x;
    m.matrix[1][1] = scale.y;
    m.matrix[2][0] = scale.z * shear.y;
    m.matrix[2][1] = scale.z * shear.z;
    m.matrix[2][2] = scale.z;
    return m;
}

/// The matrix of x -> (x - pivot)·linear + pivot + offset.
MMatrix aboutPivot(const MMatrix& linear, const MPoint& pivot, const MVector& offset)
{
    // With row vectors, x·L + (p - p·L) leaves the pivot in place before the offset is added.
    // Doubling about x = 1 gives a translation of 1 - 2 = -1, so 1 maps to 2 - 1 = 1.
    const MVector p(pivot);
    return affine(linear, p - p * linear + offset);
}

} // namespace

MTransformationMatrix::MTransformationMatrix() = default;

MTransformationMatrix::MTransformationMatrix(const MMatrix& src)
{
    *this = src;
}

MTransformationMatrix& MTransformationMatrix::operator=(const MMatrix& src)
{
    // Saved first because the reset below replaces m_rotation. The order is the one setting that
    // outlives the assignment; pivots, their translations and the rotate orientation return to
    // their defaults, as a matrix can't tell them apart from the translation and rotation.
    const MEulerRotation::RotationOrder order = m_rotation.order;
    const LinearParts parts = splitLinear(src);
    *this = MTransformationMatrix();
    // Vectors are rows here, so the translation is in the last row.
    m_translation = MVector(src.matrix[3][0], src.matrix[3][1], src.matrix[3][2]);
    m_scale = parts.scale;
    m_shear = parts.shear;
    m_rotation = eulerFromRotation(parts.rotation, order);
    return *this;
}

MMatrix MTransformationMatrix::asScaleMatrix() const
{
    return aboutPivot(scaleShear(m_scale, m_shear), m_scalePivot, m_scalePivotTranslation);
}

MMatrix MTransformationMatrix::asRotateMatrix() const
{
    // The left factor acts first on row vectors: the rotate orientation, then the rotation.
    // setRotatePivot builds the same product and must stay in step with this one.
    const MMatrix orientation = quaternionMatrix(m_rotateOrientation) * m_rotation.asMatrix();
    return aboutPivot(orientation, m_rotatePivot, m_rotatePivotTranslation);
}

MMatrix MTransformationMatrix::asMatrix() const
{
    // Scale and shear come first, then rotation, then translation. Both factors are affine, so
    // adding to the last row equals multiplying by a translation matrix on the right.
    MMatrix m = asScaleMatrix() * asRotateMatrix();
    m.matrix[3][0] += m_translation.x;
    m.matrix[3][1] += m_translation.y;
    m.matrix[3][2] += m_translation.z;
    return m;
}

MMatrix MTransformationMatrix::asMatrix(double percent) const
{
    // Blends the components rather than the matrix entries, so the rotation stays a rotation
    // midway. The copy keeps the pivots at full value, since they are the centres of the motion
    // and not part of its amount.
    MTransformationMatrix part(*this);
    part.m_translation = m_translation * percent;
    // Scale fades from one, not zero: a scale of 3 at 0.5 gives 1 + 2 · 0.5 = 2. So percent is a
    // fraction, with 1 meaning the whole transformation.
    part.m_scale = MVector::one + (m_scale - MVector::one) * percent;
    part.m_shear = m_shear * percent;
    part.m_scalePivotTranslation = m_scalePivotTranslation * percent;
    part.m_rotatePivotTranslation = m_rotatePivotTranslation * percent;
    part.m_rotateOrientation = slerp(MQuaternion::identity, m_rotateOrientation, percent);
    const MQuaternion r = slerp(MQuaternion::identity, rotation(), percent);
    // Returned to Euler angles because m_rotation is what asMatrix composes from.
    part.m_rotation = eulerFromRotation(quaternionMatrix(r), m_rotation.order);
    return part.asMatrix();
}

MMatrix MTransformationMatrix::asMatrixInverse() const
{
    return asMatrix().inverse();
}

// The pivots and their offsets affect only the translation row, so clearing that row leaves just
// scale, shear, orientation and rotation.
MMatrix MTransformationMatrix::linearPart() const
{
    return affine(asMatrix(), MVector::zero);
}

// Covers m_rotation alone; the rotate orientation is not included.
MQuaternion MTransformationMatrix::rotation() const
{
    return m_rotation.asQuaternion();
}

// Keeps the current rotation order and works out new angles for it, whereas the Euler overload
// below takes over the order of its argument too.
MTransformationMatrix& MTransformationMatrix::rotateTo(const MQuaternion& q)
{
    m_rotation = eulerFromRotation(quaternionMatrix(q), m_rotation.order);
    return *this;
}

MTransformationMatrix& MTransformationMatrix::rotateTo(const MEulerRotation& e)
{
    m_rotation = e;
    return *this;
}

MTransformationMatrix& MTransformationMatrix::rotateBy(
    const MQuaternion& q, MSpace::Space space, MStatus* ReturnStatus)
{
    if (!validSpace(space)) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return *this;
    }
    const MMatrix current = m_rotation.asMatrix();
    const MMatrix delta = quaternionMatrix(q);
    // With row vectors the left factor acts first, so delta · current turns about the local axes
    // and current · delta about the outer ones. kPostTransform and kWorld are treated alike.
    const bool local = space == MSpace::kTransform || space == MSpace::kPreTransform;
    const MMatrix rotated = local ? delta * current : current * delta;
    // The same rotation has many sets of angles. Taking the set closest to the old one avoids
    // jumps, so 179 degrees turned by 2 more about one axis can read 181 rather than -179.
    m_rotation = eulerFromRotation(rotated, m_rotation.order).closestSolution(m_rotation);
    setStatus(ReturnStatus, MStatus::kSuccess);
    return *this;
}

// The argument's order matters only for building the quaternion; the stored order stays.
MTransformationMatrix& MTransformationMatrix::rotateBy(
    const MEulerRotation& e, MSpace::Space space, MStatus* ReturnStatus)
{
    return rotateBy(e.asQuaternion(), space, ReturnStatus);
}

// The angles are in radians, as MEulerRotation holds them.
MStatus MTransformationMatrix::getRotation(
    double rot[3], MTransformationMatrix::RotationOrder& order) const
{
    rot[0] = m_rotation.x;
    rot[1] = m_rotation.y;
    rot[2] = m_rotation.z;
    order = fromEulerOrder(m_rotation.order);
    return MStatus::kSuccess;
}

MStatus MTransformationMatrix::setRotation(
    const double rot[3], MTransformationMatrix::RotationOrder order)
{
    // Must come before toEulerOrder, which requires a valid order; on failure the old rotation
    // remains.
    if (!validOrder(order))
        return MStatus::kInvalidParameter;
    m_rotation = MEulerRotation(rot[0], rot[1], rot[2], toEulerOrder(order));
    return MStatus::kSuccess;
}

MStatus MTransformationMatrix::getRotationQuaternion(
    double& x, double& y, double& z, double& w) const
{
    const MQuaternion q = rotation();
    x = q.x;
    y = q.y;
    z = q.z;
    w = q.w;
    return MStatus::kSuccess;
}

MStatus MTransformationMatrix::setRotationQuaternion(double x, double y, double z, double w)
{
    rotateTo(MQuaternion(x, y, z, w));
    return MStatus::kSuccess;
}

MTransformationMatrix::RotationOrder MTransformationMatrix::rotationOrder(
    MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus, MStatus::kSuccess);
    return fromEulerOrder(m_rotation.order);
}

MStatus MTransformationMatrix::reorderRotation(const RotationOrder& order)
{
    if (!validOrder(order))
        return MStatus::kInvalidParameter;
    // Recomputes the angles for the new order so that the rotation itself stays the same, unlike
    // setRotation, which takes the angles as given.
    m_rotation.reorderIt(toEulerOrder(order));
    return MStatus::kSuccess;
}

MTransformationMatrix& MTransformationMatrix::setRotationOrientation(const MQuaternion& q)
{
    // Normalized so that the orientation is a pure rotation; setRotatePivot relies on this when it
    // uses the transpose as the inverse.
    m_rotateOrientation = q.normal();
    return *this;
}

MVector MTransformationMatrix::getTranslation(MSpace::Space space, MStatus* ReturnStatus) const
{
    if (!validSpace(space)) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MVector::zero;
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    // In kPreTransform the result is the vector that the linear part carries to the stored
    // translation: with a uniform scale of 2, a stored (4, 0, 0) reads (2, 0, 0). The other spaces
    // return the stored value.
    if (space == MSpace::kPreTransform)
        return m_translation * linearPart().inverse();
    return m_translation;
}

MStatus MTransformationMatrix::setTranslation(const MVector& vector, MSpace::Space space)
{
    if (!validSpace(space))
        return MStatus::kInvalidParameter;
    // Reverses getTranslation with the linear part of this moment, so (2, 0, 0) under a scale of 2
    // is stored as (4, 0, 0). Scaling or rotating afterwards does not adjust the stored value.
    m_translation = space == MSpace::kPreTransform ? vector * linearPart() : vector;
    return MStatus::kSuccess;
}

MStatus MTransformationMatrix::addTranslation(const MVector& vector, MSpace::Space space)
{
    if (!validSpace(space))
        return MStatus::kInvalidParameter;
    m_translation += space == MSpace::kPreTransform ? vector * linearPart() : vector;
    return MStatus::kSuccess;
}

// The space is only checked and has no effect on the values, here and in the other scale and shear
// methods. A refused space leaves the caller's array untouched.
MStatus MTransformationMatrix::getScale(double scale[3], MSpace::Space space) const
{
    if (!validSpace(space))
        return MStatus::kInvalidParameter;
    m_scale.get(scale);
    return MStatus::kSuccess;
}

MStatus MTransformationMatrix::setScale(const double scale[3], MSpace::Space space)
{
    if (!validSpace(space))
        return MStatus::kInvalidParameter;
    m_scale = MVector(scale);
    return MStatus::kSuccess;
}

MStatus MTransformationMatrix::addScale(const double scale[3], MSpace::Space space)
{
    if (!validSpace(space))
        return MStatus::kInvalidParameter;
    // Scales combine by multiplication, axis by axis: adding 3 to a scale of 2 gives 6, and adding
    // 1 changes nothing.
    m_scale = MVector(m_scale.x * scale[0], m_scale.y * scale[1], m_scale.z * scale[2]);
    return MStatus::kSuccess;
}

MStatus MTransformationMatrix::getShear(double shear[3], MSpace::Space space) const
{
    if (!validSpace(space))
        return MStatus::kInvalidParameter;
    m_shear.get(shear);
    return MStatus::kSuccess;
}

MStatus MTransformationMatrix::setShear(const double shear[3], MSpace::Space space)
{
    if (!validSpace(space))
        return MStatus::kInvalidParameter;
    m_shear = MVector(shear);
    return MStatus::kSuccess;
}

MStatus MTransformationMatrix::addShear(const double shear[3], MSpace::Space space)
{
    if (!validSpace(space))
        return MStatus::kInvalidParameter;
    // Shear, unlike scale, is summed, so adding 0 changes nothing.
    m_shear += MVector(shear);
    return MStatus::kSuccess;
}

MPoint MTransformationMatrix::rotatePivot(MSpace::Space space, MStatus* ReturnStatus) const
{
    if (!validSpace(space)) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MPoint::origin;
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    // The pivot is the fixed point of its own rotation, so the rotation drops out and only the two
    // translations move it.
    if (space == MSpace::kPostTransform)
        return m_rotatePivot + m_rotatePivotTranslation + m_translation;
    return m_rotatePivot;
}

MStatus MTransformationMatrix::setRotatePivot(
    const MPoint& point, MSpace::Space space, bool balance)
{
    if (!validSpace(space))
        return MStatus::kInvalidParameter;
    // The translation row of the rotate part holds p - p·O plus the pivot translation, where O is
    // this product; the balancing below follows from that.
    const MMatrix orientation = quaternionMatrix(m_rotateOrientation) * m_rotation.asMatrix();
    MVector move = MVector(point) - MVector(m_rotatePivot);
    if (space == MSpace::kPostTransform) {
        const MVector offset = MVector(point) - MVector(rotatePivot(MSpace::kPostTransform));
        // Balanced, the pivot's rotation carries it (d·Ro·R) while the matrix stays; otherwise
        // it moves by the offset itself.
        move = balance ? offset * orientation.transpose() : offset;
    }
    // Moving the pivot changes p - p·O by move - move·O, and adding the opposite keeps the matrix
    // as it was. For a 90 degree turn that takes x to y, moving the pivot from the origin to (1,
    // 0, 0) adds (-1, 1, 0).
    if (balance)
        m_rotatePivotTranslation += move * orientation - move;
    m_rotatePivot += move;
    return MStatus::kSuccess;
}

MVector MTransformationMatrix::rotatePivotTranslation(
    MSpace::Space space, MStatus* ReturnStatus) const
{
    if (!validSpace(space)) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MVector::zero;
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    return m_rotatePivotTranslation;
}

MStatus MTransformationMatrix::setRotatePivotTranslation(const MVector& vector, MSpace::Space space)
{
    if (!validSpace(space))
        return MStatus::kInvalidParameter;
    m_rotatePivotTranslation = vector;
    return MStatus::kSuccess;
}

// In kPostTransform the pivot is followed through the rest of the chain. Scaling leaves it in
// place, its own translation shifts it, and the full rotate matrix, with that matrix's pivot
// terms, then carries it before the translation.
MPoint MTransformationMatrix::scalePivot(MSpace::Space space, MStatus* ReturnStatus) const
{
    if (!validSpace(space)) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MPoint::origin;
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    if (space == MSpace::kPostTransform) {
        const MPoint scaled = m_scalePivot + m_scalePivotTranslation;
        return scaled * asRotateMatrix() + m_translation;
    }
    return m_scalePivot;
}

MStatus MTransformationMatrix::setScalePivot(const MPoint& point, MSpace::Space space, bool balance)
{
    if (!validSpace(space))
        return MStatus::kInvalidParameter;
    const MMatrix linear = scaleShear(m_scale, m_shear);
    MVector move = MVector(point) - MVector(m_scalePivot);
    if (space == MSpace::kPostTransform) {
        // Carry the offset back through the rotate part (and, balanced, the scale part).
        const MMatrix rotate = asRotateMatrix();
        const MVector offset = (MVector(point) - MVector(scalePivot(MSpace::kPostTransform)))
            * affine(rotate, MVector::zero).inverse();
        // Balancing makes the visible pivot move by move·linear, so the wanted offset is divided
        // by the scale part first. That inverse exists only while no scale factor is 0.
        move = balance ? offset * linear.inverse() : offset;
    }
    // The same compensation as in setRotatePivot, with scale and shear in place of the rotation:
    // under a scale of 2, moving the pivot from 0 to 1 adds 2 - 1 = 1, and the translation 1 - 2 +
    // 1 remains 0.
    if (balance)
        m_scalePivotTranslation += move * linear - move;
    m_scalePivot += move;
    return MStatus::kSuccess;
}

MVector MTransformationMatrix::scalePivotTranslation(
    MSpace::Space space, MStatus* ReturnStatus) const
{
    if (!validSpace(space)) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MVector::zero;
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    return m_scalePivotTranslation;
}

MStatus MTransformationMatrix::setScalePivotTranslation(const MVector& vector, MSpace::Space space)
{
    if (!validSpace(space))
        return MStatus::kInvalidParameter;
    m_scalePivotTranslation = vector;
    return MStatus::kSuccess;
}

// Compares the composed matrices, so two objects with different pivots or angles are equivalent
// when they move points alike.
bool MTransformationMatrix::isEquivalent(const MTransformationMatrix& other, double tolerance) const
{
    return asMatrix().isEquivalent(other.asMatrix(), tolerance);
}

MVector MTransformationMatrix::translation(MSpace::Space space, MStatus* ReturnStatus) const
{
    return getTranslation(space, ReturnStatus);
}

// The rotation overloads that take a space only check it and then forward; the values are the same
// in each accepted space.
MStatus MTransformationMatrix::getRotation(
    double rot[3], MTransformationMatrix::RotationOrder& order, MSpace::Space space) const
{
    if (!validSpace(space))
        return MStatus::kInvalidParameter;
    return getRotation(rot, order);
}

MStatus MTransformationMatrix::setRotation(
    const double rot[3], MTransformationMatrix::RotationOrder order, MSpace::Space space)
{
    if (!validSpace(space))
        return MStatus::kInvalidParameter;
    return setRotation(rot, order);
}

MStatus MTransformationMatrix::getRotationQuaternion(
    double& x, double& y, double& z, double& w, MSpace::Space space) const
{
    if (!validSpace(space))
        return MStatus::kInvalidParameter;
    return getRotationQuaternion(x, y, z, w);
}

MStatus MTransformationMatrix::setRotationQuaternion(
    double x, double y, double z, double w, MSpace::Space space)
{
    if (!validSpace(space))
        return MStatus::kInvalidParameter;
    return setRotationQuaternion(x, y, z, w);
}

std::ostream& operator<<(std::ostream& out, const MTransformationMatrix& m)
{
    double scale[3], shear[3];
    // kTransform passes validSpace, so both arrays are sure to be filled and the statuses can be
    // ignored. In that space the getters used here return the components as stored, with no
    // conversion.
    m.getScale(scale, MSpace::kTransform);
    m.getShear(shear, MSpace::kTransform);
    return out << "{t " << m.getTranslation(MSpace::kTransform) << ", r " << m.eulerRotation()
               << ", s " << MVector(scale) << ", sh " << MVector(shear) << ", sp "
               << m.scalePivot(MSpace::kTransform) << ", spt "
               << m.scalePivotTranslation(MSpace::kTransform) << ", rp "
               << m.rotatePivot(MSpace::kTransform) << ", rpt "
               << m.rotatePivotTranslation(MSpace::kTransform) << ", ro " << m.rotationOrientation()
               << '}';
}
