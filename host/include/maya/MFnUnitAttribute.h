// Function set for distance, angle and time attributes.
#pragma once

#include <maya/MFnAttribute.h>

// Describes attributes that hold an angle, a distance or a time, with a default and optional hard
// and soft limits. A create call makes the attribute and settles its unit, named by a Type value
// or implied by the class of the default. Defaults and limits can then be set as plain doubles,
// whose meaning depends on that unit, or as unit objects that carry their own.
class MAngle;
class MDistance;
class MTime;

/// A double-valued attribute with a unit. Values are stored in the host's internal units
/// (centimetres, radians, seconds for time); the double forms of defaults and limits are in
/// those units too, except time, whose double forms are in the current UI time unit (frames).
class OPENMAYA_EXPORT MFnUnitAttribute : public MFnAttribute {
public:
    // The usable units are 1 to 3; kInvalid and kLast only bound that range.
    enum Type { kInvalid = 0, kAngle = 1, kDistance = 2, kTime = 3, kLast = 4 };

    MFnUnitAttribute();
    MFnUnitAttribute(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnUnitAttribute(const MObject& object, MStatus* ReturnStatus = nullptr);
    ~MFnUnitAttribute() override;

    MFn::Type type() const override;

    // The default is read by unitType: 1.0 is one radian for kAngle, one centimetre for kDistance
    // and one UI frame for kTime.
    MObject create(const MString& fullName, const MString& briefName,
        MFnUnitAttribute::Type unitType, double defaultValue = 0.0,
        MStatus* ReturnStatus = nullptr);
    MObject create(const MString& fullName, const MString& briefName, const MTime& defaultValue,
        MStatus* ReturnStatus = nullptr);
    MObject create(const MString& fullName, const MString& briefName, const MAngle& defaultValue,
        MStatus* ReturnStatus = nullptr);
    MObject create(const MString& fullName, const MString& briefName, const MDistance& defaultValue,
        MStatus* ReturnStatus = nullptr);
    MFnUnitAttribute::Type unitType(MStatus* ReturnStatus = nullptr) const;

    MStatus setDefault(double defaultValue);
    MStatus setDefault(const MTime& defaultValue);
    MStatus setDefault(const MAngle& defaultValue);
    MStatus setDefault(const MDistance& defaultValue);
    // Not const, unlike the limit getters, so reading a default needs a non-const function set.
    MStatus getDefault(double& defaultValue);
    MStatus getDefault(MTime& defaultValue);
    MStatus getDefault(MAngle& defaultValue);
    MStatus getDefault(MDistance& defaultValue);

    // On a time attribute at 24 frames per second, 48.0 means frame 48 and is stored as 2.0
    // seconds.
    MStatus setMin(double minValue);
    MStatus setMin(const MTime& minValue);
    MStatus setMin(const MAngle& minValue);
    MStatus setMin(const MDistance& minValue);
    MStatus setMax(double maxValue);
    MStatus setMax(const MTime& maxValue);
    MStatus setMax(const MAngle& maxValue);
    MStatus setMax(const MDistance& maxValue);
    // Soft limits set the initial slider range in the UI; values may go past them, unlike the hard
    // limits.
    MStatus setSoftMin(double minValue);
    MStatus setSoftMin(const MTime& minValue);
    MStatus setSoftMin(const MAngle& minValue);
    MStatus setSoftMin(const MDistance& minValue);
    MStatus setSoftMax(double maxValue);
    MStatus setSoftMax(const MTime& maxValue);
    MStatus setSoftMax(const MAngle& maxValue);
    MStatus setSoftMax(const MDistance& maxValue);
    bool hasMin(MStatus* ReturnStatus = nullptr) const;
    bool hasMax(MStatus* ReturnStatus = nullptr) const;
    bool hasSoftMin(MStatus* ReturnStatus = nullptr) const;
    bool hasSoftMax(MStatus* ReturnStatus = nullptr) const;
    MStatus getMin(double& minValue) const;
    MStatus getMin(MTime& minValue) const;
    MStatus getMin(MAngle& minValue) const;
    MStatus getMin(MDistance& minValue) const;
    MStatus getMax(double& maxValue) const;
    MStatus getMax(MTime& maxValue) const;
    MStatus getMax(MAngle& maxValue) const;
    MStatus getMax(MDistance& maxValue) const;
    // Soft limits read back only as doubles, so a time must be rebuilt in the current UI unit.
    MStatus getSoftMin(double& minValue) const;
    MStatus getSoftMax(double& maxValue) const;
};
