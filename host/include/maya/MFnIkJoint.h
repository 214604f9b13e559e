// Function set for joints.
#pragma once

#include <maya/MFnTransform.h>

/// Reads and sets a joint's own channels: its joint orient (a rotation after the joint's
/// rotation), its scale orientation (the rotate axis, which on a joint orients the scale), its
/// segment scale (the scale it passes on to its child joints, undone there when
/// segmentScaleCompensate is on) and its preferred angle. Setters are not undoable.
class OPENMAYA_EXPORT MFnIkJoint : public MFnTransform {
public:
    MFnIkJoint();
    MFnIkJoint(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnIkJoint(const MObject& object, MStatus* ReturnStatus = nullptr);
    MFnIkJoint(const MDagPath& object, MStatus* ReturnStatus = nullptr);
    ~MFnIkJoint() override;

    MFn::Type type() const override;

    /// Creates a joint under `parent` (the world when null).
    MObject create(MObject parent = MObject::kNullObj, MStatus* ReturnStatus = nullptr);

    MStatus getOrientation(MQuaternion& quaternion) const;
    MStatus getOrientation(MEulerRotation& rotation) const;
    MStatus getOrientation(double rotation[3], MTransformationMatrix::RotationOrder& order) const;
    MStatus setOrientation(const MQuaternion& quaternion);
    MStatus setOrientation(const MEulerRotation& rotation);
    MStatus setOrientation(const double rotation[3], MTransformationMatrix::RotationOrder order);
    MStatus getScaleOrientation(MQuaternion& quaternion) const;
    MStatus getScaleOrientation(
        double rotation[3], MTransformationMatrix::RotationOrder& order) const;
    MStatus setScaleOrientation(const MQuaternion& quaternion);
    MStatus setScaleOrientation(
        const double rotation[3], MTransformationMatrix::RotationOrder order);
    MStatus getSegmentScale(double scale[3]) const;
    MStatus setSegmentScale(const double scale[3]);
    MStatus getPreferredAngle(double rotation[3]) const;
    MStatus setPreferredAngle(const double rotation[3]);
};
