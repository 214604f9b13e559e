// Function set of the rotate manipulator.
#pragma once

#include <maya/MEulerRotation.h>
#include <maya/MFnManip3D.h>
#include <maya/MPlug.h>
#include <maya/MPoint.h>

/// Three rings about a centre. Its values are the rotation (three Euler angles in radians, XYZ
/// order; value index rotationIndex()) and the centre (rotationCenterIndex()). Dragging a ring
/// turns the rotation about the ring's axis: in kObjectSpace the axes are those of the current
/// rotation, in kWorldSpace the world axes, in kGimbal each ring changes one Euler angle.
/// setInitialRotation sets the rotation the manipulator starts from (its current value).
class OPENMAYA_EXPORT MFnRotateManip : public MFnManip3D {
public:
    enum RotateMode { kObjectSpace = 0, kWorldSpace = 1, kGimbal = 2 };

    MFnRotateManip();
    MFnRotateManip(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnRotateManip(const MObject& object, MStatus* ReturnStatus = nullptr);
    MFnRotateManip(const MDagPath& object, MStatus* ReturnStatus = nullptr);
    ~MFnRotateManip() override;

    MFn::Type type() const override;
    MObject create(MStatus* ReturnStatus = nullptr);
    MObject create(
        const MString& manipName, const MString& rotationName, MStatus* ReturnStatus = nullptr);
    MStatus connectToRotationPlug(const MPlug& rotationPlug);
    MStatus connectToRotationCenterPlug(const MPlug& rotationCenterPlug);
    MStatus setInitialRotation(const MEulerRotation& rotation);
    MStatus displayWithNode(const MObject& node);
    MStatus setRotateMode(RotateMode mode);
    RotateMode rotateMode() const;
    MStatus setSnapMode(bool snapEnabled);
    bool isSnapModeOn() const;
    MStatus setSnapIncrement(double snapInc);
    double snapIncrement() const;
    unsigned int rotationIndex(MStatus* ReturnStatus = nullptr) const;
    unsigned int rotationCenterIndex(MStatus* ReturnStatus = nullptr) const;
    MStatus setRotationCenter(const MPoint& rotationCenter);
};
