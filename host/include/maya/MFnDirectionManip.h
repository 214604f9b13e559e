// Function set of the direction manipulator.
#pragma once

#include <maya/MFnManip3D.h>
#include <maya/MPlug.h>
#include <maya/MPoint.h>
#include <maya/MVector.h>

/// An arrow from a start point along a direction. Its values are the start point
/// (startPointIndex()), the end point (endPointIndex(): the start plus the direction, normalised
/// to length 1 when normalisation is on, the default) and the direction (directionIndex()).
/// Dragging the end point moves it in the view plane and sets the direction to end − start.
class OPENMAYA_EXPORT MFnDirectionManip : public MFnManip3D {
public:
    MFnDirectionManip();
    MFnDirectionManip(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnDirectionManip(const MObject& object, MStatus* ReturnStatus = nullptr);
    MFnDirectionManip(const MDagPath& object, MStatus* ReturnStatus = nullptr);
    ~MFnDirectionManip() override;

    MFn::Type type() const override;
    MObject create(MStatus* ReturnStatus = nullptr);
    MObject create(
        const MString& manipName, const MString& directionName, MStatus* ReturnStatus = nullptr);
    MStatus connectToDirectionPlug(MPlug& directionPlug);
    MStatus setNormalizeDirection(bool state);
    MStatus setDrawStart(bool state);
    MStatus setStartPoint(MPoint& startPoint);
    MStatus setDirection(MVector& direction);
    unsigned int startPointIndex(MStatus* ReturnStatus = nullptr) const;
    unsigned int endPointIndex(MStatus* ReturnStatus = nullptr) const;
    unsigned int directionIndex(MStatus* ReturnStatus = nullptr) const;
};
