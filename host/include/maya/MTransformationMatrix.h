// A transformation held as its components (translate, rotate, scale, shear, pivots).
#pragma once

#include <maya/MEulerRotation.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MQuaternion.h>
#include <maya/MSpace.h>
#include <maya/MStatus.h>
#include <maya/MVector.h>

#include <iosfwd>

/// A transformation kept as components, the way a transform node keeps its channels. Its matrix,
/// in the row-vector convention (leftmost applies first), is
///
///     [Sp]^-1 · [S] · [Sh] · [Sp] · [Spt] · [Rp]^-1 · [Ro] · [R] · [Rp] · [Rpt] · [T]
///
/// S scale, Sh shear (xy, xz, yz: x' = x + xy·y + xz·z, y' = y + yz·z), Sp scale pivot,
/// Spt scale pivot translation, Rp rotate pivot, Ro rotate orientation (the rotate axis),
/// R the Euler rotation in its order, Rpt rotate pivot translation, T translation.
///
/// Spaces, where a getter or setter takes one (an invalid space fails with kInvalidParameter):
/// - kTransform and kWorld: the component values as stored (a lone transformation has no
///   parent, so world space is its own component space).
/// - kPreTransform (kObject): the object's own space, before the transform applies. A
///   translation given there is along the object's axes: it is mapped into component space by
///   the linear (3x3) part of asMatrix(). Pivot points already live in object space and are
///   the stored values; scale, shear and pivot translations are the same in every space.
/// - kPostTransform: after the transform applies, in the space the matrix maps into.
///   Translation is T itself; a pivot point is where that pivot lies there: the rotate pivot at
///   Rp + Rpt + T, the scale pivot at Sp + Spt carried through the rotate part and T. Setting a
///   pivot there moves it so that it lies at the given point afterwards.
///
/// Rotate orders here use this class's numbering (kXYZ = 1), one more than
/// MEulerRotation::RotationOrder.
class OPENMAYA_EXPORT MTransformationMatrix {
public:
    enum RotationOrder {
        kInvalid = 0,
        kXYZ = 1,
        kYZX = 2,
        kZXY = 3,
        kXZY = 4,
        kYXZ = 5,
        kZYX = 6,
        kLast = 7
    };

    /// The identity: zero translation and rotation (order kXYZ), unit scale, no shear or pivots.
    MTransformationMatrix();
    MTransformationMatrix(const MTransformationMatrix& src) = default;
    /// Decomposes `src` into translation, rotation (order kXYZ), scale and shear, with no pivots
    /// and no rotate orientation, so that asMatrix() gives `src` back for any non-singular affine
    /// matrix. A mirroring matrix gets a negative z scale. Scale, shear and rotation come from
    /// Gram-Schmidt on the rows of the 3x3 part, x first; a degenerate row gets scale 0 and an
    /// axis that completes a right-handed frame. The fourth column is ignored.
    MTransformationMatrix(const MMatrix& src);
    ~MTransformationMatrix() = default;

    MTransformationMatrix& operator=(const MTransformationMatrix& src) = default;
    /// Decomposes as the constructor does, keeping this rotation order.
    MTransformationMatrix& operator=(const MMatrix& src);

    MMatrix asMatrix() const;
    /// The transformation part way from the identity (0) to this one (1): translations and shear
    /// scaled by percent, scale from 1, rotation and rotate orientation along the shorter arc
    /// from the identity; pivots stay where they are.
    MMatrix asMatrix(double percent) const;
    MMatrix asMatrixInverse() const;
    /// The scale part: [Sp]^-1·[S]·[Sh]·[Sp]·[Spt].
    MMatrix asScaleMatrix() const;
    /// The rotate part: [Rp]^-1·[Ro]·[R]·[Rp]·[Rpt].
    MMatrix asRotateMatrix() const;

    /// The rotation R (without the rotate orientation).
    MEulerRotation eulerRotation() const { return m_rotation; }
    MQuaternion rotation() const;
    /// Sets R to the quaternion's rotation in the current order.
    MTransformationMatrix& rotateTo(const MQuaternion& q);
    /// Sets R to e, order included.
    MTransformationMatrix& rotateTo(const MEulerRotation& e);
    /// Adds a rotation to R. In kTransform and kPreTransform (kObject) it applies before R, about
    /// the object's own axes; in kPostTransform and kWorld after R, about the parent's axes.
    /// The angles stay as close to the previous ones as the new orientation allows.
    MTransformationMatrix& rotateBy(
        const MQuaternion& q, MSpace::Space space, MStatus* ReturnStatus = nullptr);
    MTransformationMatrix& rotateBy(
        const MEulerRotation& e, MSpace::Space space, MStatus* ReturnStatus = nullptr);
    MStatus getRotation(double rot[3], MTransformationMatrix::RotationOrder& order) const;
    MStatus setRotation(const double rot[3], MTransformationMatrix::RotationOrder order);
    MStatus getRotationQuaternion(double& x, double& y, double& z, double& w) const;
    MStatus setRotationQuaternion(double x, double y, double z, double w);
    MTransformationMatrix::RotationOrder rotationOrder(MStatus* ReturnStatus = nullptr) const;
    /// Changes the order and re-expresses R in it; the orientation does not change.
    MStatus reorderRotation(const RotationOrder& order);
    /// The rotate orientation Ro.
    MQuaternion rotationOrientation() const { return m_rotateOrientation; }
    MTransformationMatrix& setRotationOrientation(const MQuaternion& q);

    MVector getTranslation(MSpace::Space space, MStatus* ReturnStatus = nullptr) const;
    MStatus setTranslation(const MVector& vector, MSpace::Space space);
    MStatus addTranslation(const MVector& vector, MSpace::Space space);
    MStatus getScale(double scale[3], MSpace::Space space) const;
    MStatus setScale(const double scale[3], MSpace::Space space);
    /// Multiplies the scale component-wise.
    MStatus addScale(const double scale[3], MSpace::Space space);
    MStatus getShear(double shear[3], MSpace::Space space) const;
    MStatus setShear(const double shear[3], MSpace::Space space);
    MStatus addShear(const double shear[3], MSpace::Space space);

    MPoint rotatePivot(MSpace::Space space, MStatus* ReturnStatus = nullptr) const;
    /// Moves the rotate pivot. With balance the rotate pivot translation changes with it so that
    /// the matrix stays the same.
    MStatus setRotatePivot(const MPoint& point, MSpace::Space space, bool balance);
    MVector rotatePivotTranslation(MSpace::Space space, MStatus* ReturnStatus = nullptr) const;
    MStatus setRotatePivotTranslation(const MVector& vector, MSpace::Space space);
    MPoint scalePivot(MSpace::Space space, MStatus* ReturnStatus = nullptr) const;
    /// Moves the scale pivot. With balance the scale pivot translation changes with it so that
    /// the matrix stays the same.
    MStatus setScalePivot(const MPoint& point, MSpace::Space space, bool balance);
    MVector scalePivotTranslation(MSpace::Space space, MStatus* ReturnStatus = nullptr) const;
    /// The same as scalePivotTranslation.
    MVector getScalePivotTranslation(MSpace::Space space, MStatus* ReturnStatus = nullptr) const
    {
        return scalePivotTranslation(space, ReturnStatus);
    }
    MStatus setScalePivotTranslation(const MVector& vector, MSpace::Space space);

    /// True when the two matrices agree element-wise within tolerance (different components can
    /// describe the same matrix).
    bool isEquivalent(
        const MTransformationMatrix& other, double tolerance = MTransformationMatrix_kTol) const;
    bool operator==(const MTransformationMatrix& other) const { return isEquivalent(other); }
    bool operator!=(const MTransformationMatrix& other) const { return !isEquivalent(other); }

    static const MTransformationMatrix identity;

    /// Older forms of getTranslation and of the rotation accessors; the space is checked and
    /// otherwise has no effect on rotation.
    MVector translation(MSpace::Space space, MStatus* ReturnStatus = nullptr) const;
    MStatus getRotation(
        double rot[3], MTransformationMatrix::RotationOrder& order, MSpace::Space space) const;
    MStatus setRotation(
        const double rot[3], MTransformationMatrix::RotationOrder order, MSpace::Space space);
    MStatus getRotationQuaternion(
        double& x, double& y, double& z, double& w, MSpace::Space space) const;
    MStatus setRotationQuaternion(double x, double y, double z, double w, MSpace::Space space);

private:
    /// The 3x3 part of asMatrix() as a matrix without translation.
    MMatrix linearPart() const;

    MVector m_translation;
    MEulerRotation m_rotation;
    MVector m_scale{1.0, 1.0, 1.0};
    MVector m_shear;
    MPoint m_scalePivot;
    MVector m_scalePivotTranslation;
    MPoint m_rotatePivot;
    MVector m_rotatePivotTranslation;
    MQuaternion m_rotateOrientation;
};

OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, const MTransformationMatrix& m);
