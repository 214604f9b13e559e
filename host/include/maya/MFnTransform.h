// Function set for transform nodes.
#pragma once

#include <maya/MFnDagNode.h>
#include <maya/MSpace.h>
#include <maya/MTransformationMatrix.h>

class MEulerRotation;
class MPoint;
class MQuaternion;
class MVector;

/// Reads and sets a transform's channels (translate, rotate, scale, shear, pivots, rotate axis,
/// rotate order). Setting goes straight to the node's plugs and is not undoable.
///
/// Spaces, as this host reads them:
/// - kTransform (and kPostTransform): the channel values themselves; translate is in the
///   parent's space.
/// - kWorld: translate as a point of the parent's space carried to world space by the parent's
///   world matrix (so setting a child's world translation puts that point there, whatever the
///   pivots); rotations as the world orientation of the object's axes; pivots as world points.
///   World space needs a path: a function set attached by MObject uses the node's first path.
/// - kObject (kPreTransform): translate measured along the object's own rotated axes
///   (rotate axis and rotation, no scale); pivots in the object's own space (their channel
///   values).
class OPENMAYA_EXPORT MFnTransform : public MFnDagNode {
public:
    /// The channel limits: a minimum and a maximum per scale, shear, rotate and translate
    /// channel, in that order.
    enum LimitType {
        kScaleMinX = 0,
        kScaleMaxX,
        kScaleMinY,
        kScaleMaxY,
        kScaleMinZ,
        kScaleMaxZ,
        kShearMinXY,
        kShearMaxXY,
        kShearMinXZ,
        kShearMaxXZ,
        kShearMinYZ,
        kShearMaxYZ,
        kRotateMinX,
        kRotateMaxX,
        kRotateMinY,
        kRotateMaxY,
        kRotateMinZ,
        kRotateMaxZ,
        kTranslateMinX,
        kTranslateMaxX,
        kTranslateMinY,
        kTranslateMaxY,
        kTranslateMinZ,
        kTranslateMaxZ
    };
    MFnTransform();
    MFnTransform(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnTransform(const MObject& object, MStatus* ReturnStatus = nullptr);
    MFnTransform(const MDagPath& object, MStatus* ReturnStatus = nullptr);
    ~MFnTransform() override;

    MFn::Type type() const override;

    /// Creates a transform under `parent` (the world when null).
    MObject create(MObject parent = MObject::kNullObj, MStatus* ReturnStatus = nullptr);

    /// The channels as a transformation matrix (rotate axis as its rotation orientation).
    MTransformationMatrix transformation(MStatus* ReturnStatus = nullptr) const;
    /// Sets every channel the transformation matrix holds.
    MStatus set(const MTransformationMatrix& transformation);

    MVector getTranslation(MSpace::Space space, MStatus* ReturnStatus = nullptr) const;
    MStatus setTranslation(const MVector& vector, MSpace::Space space);
    MStatus translateBy(const MVector& vector, MSpace::Space space);

    /// The rotation; kWorld gives the world orientation of the object's axes.
    MStatus getRotation(MQuaternion& quaternion, MSpace::Space space = MSpace::kTransform) const;
    MStatus getRotation(MEulerRotation& rotation) const;
    MStatus getRotation(double rotation[3], MTransformationMatrix::RotationOrder& order) const;
    /// Sets the rotate channels; the Euler rotation is reordered into the node's rotate order.
    MStatus setRotation(const MEulerRotation& rotation);
    MStatus setRotation(const MQuaternion& quaternion, MSpace::Space space = MSpace::kTransform);
    MStatus setRotation(const double rotation[3], MTransformationMatrix::RotationOrder order);
    /// The rotation as quaternion components (getRotation(MQuaternion&) by parts).
    MStatus getRotationQuaternion(
        double& x, double& y, double& z, double& w, MSpace::Space space = MSpace::kTransform) const;
    MStatus setRotationQuaternion(
        double x, double y, double z, double w, MSpace::Space space = MSpace::kTransform);
    /// Turns the object by `rotation`: in kTransform the rotation applies before the current
    /// one (about the object's own axes), in kWorld about the world axes.
    MStatus rotateBy(const MEulerRotation& rotation, MSpace::Space space = MSpace::kTransform);
    MStatus rotateBy(const MQuaternion& rotation, MSpace::Space space = MSpace::kTransform);

    MStatus getScale(double scale[3]) const;
    MStatus setScale(const double scale[3]);
    MStatus scaleBy(const double scale[3]);
    MStatus getShear(double shear[3]) const;
    MStatus setShear(const double shear[3]);

    /// The rotate axis as a rotation.
    MQuaternion rotateOrientation(MSpace::Space space, MStatus* ReturnStatus = nullptr) const;
    /// Sets the rotate axis. With `balance` the rotate channels change too so that the object's
    /// orientation stays the same.
    MStatus setRotateOrientation(const MQuaternion& quat, MSpace::Space space, bool balance);

    MPoint rotatePivot(MSpace::Space space, MStatus* ReturnStatus = nullptr) const;
    /// Sets the rotate pivot; with `balance` the rotate pivot translation changes so that the
    /// object does not move.
    MStatus setRotatePivot(const MPoint& point, MSpace::Space space, bool balance);
    MVector rotatePivotTranslation(MSpace::Space space, MStatus* ReturnStatus = nullptr) const;
    MStatus setRotatePivotTranslation(const MVector& vector, MSpace::Space space);
    MPoint scalePivot(MSpace::Space space, MStatus* ReturnStatus = nullptr) const;
    /// Sets the scale pivot; with `balance` the scale pivot translation changes so that the
    /// object does not move.
    MStatus setScalePivot(const MPoint& point, MSpace::Space space, bool balance);
    MVector scalePivotTranslation(MSpace::Space space, MStatus* ReturnStatus = nullptr) const;
    MStatus setScalePivotTranslation(const MVector& vector, MSpace::Space space);

    MTransformationMatrix::RotationOrder rotationOrder(MStatus* ReturnStatus = nullptr) const;
    /// Sets the rotate order; with `reorder` the rotate channels change so that the orientation
    /// stays the same.
    MStatus setRotationOrder(MTransformationMatrix::RotationOrder order, bool reorder);

    MVector translation(MSpace::Space space, MStatus* ReturnStatus = nullptr) const;
};
