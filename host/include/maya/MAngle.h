// An angle with its unit.
#pragma once

#include <maya/MStatus.h>
#include <maya/MTypes.h>

#include <iosfwd>

/// An angle: a value in a unit. The host works in radians (the internal unit); the UI unit,
/// process-wide and thread-safe to read and set, is degrees by default.
/// A unit outside kRadians..kAngSeconds is refused with kInvalidParameter.
class OPENMAYA_EXPORT MAngle {
public:
    enum Unit {
        kInvalid = 0,
        kRadians = 1,
        kDegrees = 2,
        kAngMinutes = 3,
        kAngSeconds = 4,
        kLast = 5
    };

    /// Zero radians.
    MAngle() = default;
    MAngle(const MAngle& src) = default;
    MAngle(double value, MAngle::Unit unitSystem = kRadians);
    ~MAngle() = default;
    MAngle& operator=(const MAngle& other) = default;

    MAngle::Unit unit() const { return m_unit; }
    double value() const { return m_value; }
    /// Changes the unit and converts the value, so the angle stays the same.
    MStatus setUnit(Unit newUnit);
    MStatus setValue(double newValue);
    /// The angle in otherUnit; 0 (and kInvalidParameter) for an invalid unit.
    double as(Unit otherUnit, MStatus* ReturnStatus = nullptr) const;
    double asUnits(Unit otherUnit, MStatus* ReturnStatus = nullptr) const
    {
        return as(otherUnit, ReturnStatus);
    }
    double asRadians() const { return as(kRadians); }
    double asDegrees() const { return as(kDegrees); }
    double asAngMinutes() const { return as(kAngMinutes); }
    double asAngSeconds() const { return as(kAngSeconds); }

    static MAngle::Unit uiUnit();
    static MStatus setUIUnit(Unit newUnit);
    static MAngle::Unit internalUnit() { return kRadians; }
    /// An angle in radians expressed in the UI unit, and back.
    static double internalToUI(double internalValue);
    static double uiToInternal(double uiValue);

private:
    double m_value = 0.0;
    Unit m_unit = kRadians;
};

/// "VALUE UNIT", for example "90 deg".
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, const MAngle& angle);
