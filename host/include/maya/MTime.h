// A time value with its unit.
#pragma once

#include <maya/MStatus.h>
#include <maya/MTypes.h>

#include <iosfwd>

/// A time: a value in a unit (hours ... milliseconds, or frames at one of the frame rates).
/// Conversions between units are exact ratios of the rates: the NTSC-style rates are
/// N·1000/1001 frames per second (k23_976FPS is 24000/1001) and k29_97DF runs at the k29_97FPS
/// rate. kUserDef has no rate here and, like kInvalid and kLast, cannot be set.
///
/// Comparisons compare the times themselves, in seconds, and treat times less than 1e-9 s
/// apart as equal (so 1 kFilm frame == 1/24 kSeconds). Arithmetic keeps the left operand's unit;
/// a plain number is a count of that unit.
///
/// The UI unit is process-wide state (default kFilm); reading and setting it is thread-safe.
class OPENMAYA_EXPORT MTime {
public:
    enum Unit {
        kInvalid = 0,
        kHours = 1,
        kMinutes = 2,
        kSeconds = 3,
        kMilliseconds = 4,
        kGames = 5,
        k15FPS = kGames,
        kFilm = 6,
        k24FPS = kFilm,
        kPALFrame = 7,
        k25FPS = kPALFrame,
        kNTSCFrame = 8,
        k30FPS = kNTSCFrame,
        kShowScan = 9,
        k48FPS = kShowScan,
        kPALField = 10,
        k50FPS = kPALField,
        kNTSCField = 11,
        k60FPS = kNTSCField,
        k2FPS = 12,
        k3FPS = 13,
        k4FPS = 14,
        k5FPS = 15,
        k6FPS = 16,
        k8FPS = 17,
        k10FPS = 18,
        k12FPS = 19,
        k16FPS = 20,
        k20FPS = 21,
        k40FPS = 22,
        k75FPS = 23,
        k80FPS = 24,
        k100FPS = 25,
        k120FPS = 26,
        k125FPS = 27,
        k150FPS = 28,
        k200FPS = 29,
        k240FPS = 30,
        k250FPS = 31,
        k300FPS = 32,
        k375FPS = 33,
        k400FPS = 34,
        k500FPS = 35,
        k600FPS = 36,
        k750FPS = 37,
        k1200FPS = 38,
        k1500FPS = 39,
        k2000FPS = 40,
        k3000FPS = 41,
        k6000FPS = 42,
        k23_976FPS = 43,
        k29_97FPS = 44,
        k29_97DF = 45,
        k47_952FPS = 46,
        k59_94FPS = 47,
        k44100FPS = 48,
        k48000FPS = 49,
        k90FPS = 50,
        kUserDef = 51,
        kLast = 52
    };

    /// Zero in the current UI unit.
    MTime();
    MTime(const MTime& src) = default;
    /// The default unit is kFilm, whatever the UI unit.
    MTime(double newValue, MTime::Unit newUnit = kFilm);
    ~MTime() = default;
    MTime& operator=(const MTime& rhs) = default;

    MTime::Unit unit() const { return m_unit; }
    double value() const { return m_value; }
    /// Changes the unit and converts the value, so the time stays the same. A unit without a
    /// rate fails with kInvalidParameter and changes nothing.
    MStatus setUnit(Unit newUnit);
    MStatus setValue(double newValue);
    /// The time as a count of otherUnit; 0 for a unit without a rate.
    double as(Unit otherUnit) const;
    double asUnits(Unit otherUnit) const { return as(otherUnit); }

    static MTime::Unit uiUnit();
    /// Fails with kInvalidParameter for a unit without a rate.
    static MStatus setUIUnit(Unit newUnit);

    bool operator==(const MTime& other) const;
    bool operator!=(const MTime& other) const { return !(*this == other); }
    bool operator<(const MTime& other) const;
    bool operator<=(const MTime& other) const { return !(other < *this); }
    bool operator>(const MTime& other) const { return other < *this; }
    bool operator>=(const MTime& other) const { return !(*this < other); }

    MTime operator+(const MTime& other) const;
    MTime operator+(double other) const { return MTime(m_value + other, m_unit); }
    MTime operator-(const MTime& other) const;
    MTime operator-(double other) const { return MTime(m_value - other, m_unit); }
    MTime operator*(double factor) const { return MTime(m_value * factor, m_unit); }
    MTime operator/(double factor) const { return MTime(m_value / factor, m_unit); }
    MTime& operator+=(const MTime& other);
    MTime& operator+=(double other)
    {
        m_value += other;
        return *this;
    }
    MTime& operator-=(const MTime& other);
    MTime& operator-=(double other)
    {
        m_value -= other;
        return *this;
    }
    /// One unit later or earlier. The postfix forms, as the API declares them, return the
    /// incremented time itself.
    MTime& operator++()
    {
        m_value += 1.0;
        return *this;
    }
    MTime& operator++(int) { return ++*this; }
    MTime& operator--()
    {
        m_value -= 1.0;
        return *this;
    }
    MTime& operator--(int) { return --*this; }

    /// Host side: the rate of a unit in units per second (24 for kFilm, 1/3600 for kHours), or 0
    /// for a unit without a rate.
    static double unitsPerSecond(Unit unit);

private:
    double m_value = 0.0;
    Unit m_unit = kFilm;
};

/// "VALUE UNIT", for example "12 film".
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, const MTime& time);
