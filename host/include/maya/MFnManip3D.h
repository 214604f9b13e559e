// Function set of the host's 3D manipulators.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MFnTransform.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

namespace vnhost::manip {
class ManipChild;
}

/// Works on a manipulator a container added (the path add*Manip returned, or its object).
/// Visibility decides whether the manipulator is drawn and can be picked. The scales are kept
/// and read back; this host draws every manipulator at its default size on the screen.
class OPENMAYA_EXPORT MFnManip3D : public MFnTransform {
public:
    MFnManip3D();
    MFnManip3D(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnManip3D(const MObject& object, MStatus* ReturnStatus = nullptr);
    MFnManip3D(const MDagPath& object, MStatus* ret = nullptr);
    ~MFnManip3D() override;

    MFn::Type type() const override;
    bool isVisible(MStatus* ReturnStatus) const;
    MStatus setVisible(bool isVisible);
    float manipScale(MStatus* ReturnStatus) const;
    MStatus setManipScale(float size);
    static float globalSize();
    static void setGlobalSize(float size);
    static float handleSize();
    static void setHandleSize(float size);
    static float lineSize();
    static void setLineSize(float size);
    /// Manipulators go with their container; this only hides one.
    static MStatus deleteManipulator(MObject& manip);

protected:
    /// The manipulator worked on when it is of `kind`'s type (null otherwise, with `status`
    /// failed).
    vnhost::manip::ManipChild* child(MStatus* status = nullptr) const;
    MStatus attach(const MObject& object, MFn::Type wanted);

private:
    MObject m_manip;
};
