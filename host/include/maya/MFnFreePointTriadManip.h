// Function set of the free point triad manipulator.
#pragma once

#include <maya/MFnManip3D.h>
#include <maya/MPlug.h>
#include <maya/MPoint.h>
#include <maya/MVector.h>

/// A point with three axis arrows: dragging the centre moves the point in the view plane,
/// dragging an arrow moves it along that axis. Its one value is the point (value index
/// pointIndex()). setDirection orients the axes: the vector holds three Euler angles in radians
/// (XYZ order).
class OPENMAYA_EXPORT MFnFreePointTriadManip : public MFnManip3D {
public:
    enum ManipPlane { kYZPlane = 0, kXZPlane = 1, kXYPlane = 2, kViewPlane = 3 };

    MFnFreePointTriadManip();
    MFnFreePointTriadManip(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnFreePointTriadManip(const MObject& object, MStatus* ReturnStatus = nullptr);
    MFnFreePointTriadManip(const MDagPath& object, MStatus* ReturnStatus = nullptr);
    ~MFnFreePointTriadManip() override;

    MFn::Type type() const override;
    /// Stand-alone manipulators are not built: both fail.
    MObject create(MStatus* ReturnStatus = nullptr);
    MObject create(
        const MString& manipName, const MString& pointName, MStatus* ReturnStatus = nullptr);
    MStatus connectToPointPlug(MPlug& pointPlug);
    MStatus setDrawAxes(bool state);
    MStatus setSnapMode(bool state);
    MStatus setKeyframeAll(bool state);
    MStatus setDrawArrowHead(bool state);
    MStatus setGlobalTriadPlane(ManipPlane whichPlane);
    MStatus setPoint(const MPoint& pointValue);
    MStatus setDirection(const MVector& direction);
    bool isDrawAxesOn(MStatus* ReturnStatus = nullptr) const;
    bool isSnapModeOn(MStatus* ReturnStatus = nullptr) const;
    bool isKeyframeAllOn(MStatus* ReturnStatus = nullptr) const;
    unsigned int pointIndex(MStatus* ReturnStatus = nullptr) const;
};
