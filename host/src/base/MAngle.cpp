// MAngle: unit conversions and the process-wide UI unit.
#include "base/mathAlgo.h"

#include <maya/MAngle.h>

#include <atomic>
#include <ostream>

namespace {

// Converts angles between radians, degrees, minutes and seconds, and holds the UI unit shared by
// the whole process. Public methods check units here before they reach the conversion helper,
// which does no checking itself. The test relies on the real units lying strictly between kInvalid
// and kLast in the enum.
bool validUnit(MAngle::Unit unit)
{
    return unit > MAngle::kInvalid && unit < MAngle::kLast;
}

/// Arc-seconds in one unit; radians are handled apart since they are no whole ratio.
double arcSecondsIn(MAngle::Unit unit)
{
    switch (unit) {
    case MAngle::kDegrees: return 3600.0;
    case MAngle::kAngMinutes: return 60.0;
    case MAngle::kAngSeconds: return 1.0;
    case MAngle::kRadians: return 3600.0 * 180.0 / vnhost::math::kPi;
    default: break;
    }
    // Zero is no usable ratio: convert() divides by this result, so units must be validated first.
    return 0.0;
}

// Radians pass through degrees; the other units use their whole-number ratios, so 30 minutes
// become 30 * 60 / 3600 = 0.5 degrees.
double convert(double value, MAngle::Unit from, MAngle::Unit to)
{
    using vnhost::math::kPi;
    if (from == to)
        return value;
    if (from == MAngle::kRadians)
        return value * (180.0 / kPi) * (3600.0 / arcSecondsIn(to));
    if (to == MAngle::kRadians)
        return value * (arcSecondsIn(from) / 3600.0) * (kPi / 180.0);
    return value * arcSecondsIn(from) / arcSecondsIn(to);
}

// Only setUIUnit() writes this, after validation, so readers need no check. Relaxed order suffices
// because no other data is published with it.
std::atomic<int> g_uiUnit{MAngle::kDegrees};

} // namespace

MAngle::MAngle(double value, MAngle::Unit unitSystem) : m_value(value), m_unit(unitSystem) { }

// On an invalid unit, old or new, both value and unit stay as they were.
MStatus MAngle::setUnit(Unit newUnit)
{
    if (!validUnit(newUnit) || !validUnit(m_unit))
        return MStatus::kInvalidParameter;
    m_value = convert(m_value, m_unit, newUnit);
    m_unit = newUnit;
    return MStatus::kSuccess;
}

MStatus MAngle::setValue(double newValue)
{
    m_value = newValue;
    return MStatus::kSuccess;
}

// Returns 0 on an invalid unit, so a caller needs the status to tell that from a true zero angle.
double MAngle::as(Unit otherUnit, MStatus* ReturnStatus) const
{
    const bool ok = validUnit(otherUnit) && validUnit(m_unit);
    if (ReturnStatus)
        *ReturnStatus = ok ? MStatus::kSuccess : MStatus::kInvalidParameter;
    return ok ? convert(m_value, m_unit, otherUnit) : 0.0;
}

MAngle::Unit MAngle::uiUnit()
{
    return static_cast<Unit>(g_uiUnit.load(std::memory_order_relaxed));
}

MStatus MAngle::setUIUnit(Unit newUnit)
{
    if (!validUnit(newUnit))
        return MStatus::kInvalidParameter;
    g_uiUnit.store(newUnit, std::memory_order_relaxed);
    return MStatus::kSuccess;
}

double MAngle::internalToUI(double internalValue)
{
    return convert(internalValue, kRadians, uiUnit());
}

double MAngle::uiToInternal(double uiValue)
{
    return convert(uiValue, uiUnit(), kRadians);
}

std::ostream& operator<<(std::ostream& out, const MAngle& angle)
{
    // Indexed by the enum's numeric value, so the order must match MAngle::Unit; anything outside
    // 1 to 4 prints as "invalid".
    static const char* const names[] = {"invalid", "rad", "deg", "min", "sec"};
    const int unit = angle.unit();
    return out << angle.value() << ' ' << names[unit > 0 && unit < 5 ? unit : 0];
}
