// A distance with its unit.
#pragma once

#include <maya/MStatus.h>
#include <maya/MTypes.h>

#include <iosfwd>

/// A distance: a value in a unit. The host works in centimeters (the internal unit); the UI
/// unit, process-wide and thread-safe to read and set, is centimeters by default.
/// A unit outside kInches..kMeters is refused with kInvalidParameter.
class OPENMAYA_EXPORT MDistance {
public:
    enum Unit {
        kInvalid = 0,
        kInches = 1,
        kFeet = 2,
        kYards = 3,
        kMiles = 4,
        kMillimeters = 5,
        kCentimeters = 6,
        kKilometers = 7,
        kMeters = 8,
        kLast = 9
    };

    /// Zero centimeters.
    MDistance() = default;
    MDistance(double value, MDistance::Unit unitSystem = kCentimeters);
    MDistance(const MDistance& src) = default;
    ~MDistance() = default;
    MDistance& operator=(const MDistance& src) = default;

    MDistance::Unit unit() const { return m_unit; }
    double value() const { return m_value; }
    /// Changes the unit and converts the value, so the distance stays the same.
    MStatus setUnit(Unit newUnit);
    MStatus setValue(double newValue);
    /// The distance in otherUnit; 0 (and kInvalidParameter) for an invalid unit.
    double as(Unit otherUnit, MStatus* ReturnStatus = nullptr) const;
    double asCentimeters() const { return as(kCentimeters); }
    double asMeters() const { return as(kMeters); }
    double asInches() const { return as(kInches); }
    double asFeet() const { return as(kFeet); }
    double asMillimeters() const { return as(kMillimeters); }
    double asYards() const { return as(kYards); }
    double asMiles() const { return as(kMiles); }
    double asKilometers() const { return as(kKilometers); }

    static MDistance::Unit uiUnit();
    static MStatus setUIUnit(Unit newUnit);
    static MDistance::Unit internalUnit() { return kCentimeters; }
    /// A distance in centimeters expressed in the UI unit, and back.
    static double internalToUI(double internalValue);
    static double uiToInternal(double uiValue);

private:
    double m_value = 0.0;
    Unit m_unit = kCentimeters;
};

/// "VALUE UNIT", for example "2.5 cm".
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, const MDistance& distance);
