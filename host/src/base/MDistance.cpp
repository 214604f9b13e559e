// MDistance: unit conversions and the process-wide UI unit.
#include <maya/MDistance.h>

#include <atomic>
#include <cstdint>
#include <numeric>
#include <ostream>

namespace {

// Converts lengths between units by way of the micrometers in each, and holds the UI unit shared
// by the whole process. A distance keeps a value with its unit: setUnit rewrites both so that the
// length stays the same, whereas setValue changes the number alone. The internal unit is the
// centimeter, so the two UI helpers convert between centimeters and the current UI unit.
bool validUnit(MDistance::Unit unit)
{
    return unit > MDistance::kInvalid && unit < MDistance::kLast;
}

/// Micrometers in one unit: every unit is a whole number of them, so conversions are exact
/// ratios.
std::int64_t micrometersIn(MDistance::Unit unit)
{
    switch (unit) {
    case MDistance::kInches: return 25'400;
    case MDistance::kFeet: return 304'800;
    case MDistance::kYards: return 914'400;
    case MDistance::kMiles: return 1'609'344'000;
    case MDistance::kMillimeters: return 1'000;
    case MDistance::kCentimeters: return 10'000;
    case MDistance::kKilometers: return 1'000'000'000;
    case MDistance::kMeters: return 1'000'000;
    default: break;
    }
    return 0;
}

// Callers must pass valid units, because an unknown one counts as zero micrometers.
double convert(double value, MDistance::Unit from, MDistance::Unit to)
{
    if (from == to)
        return value;
    std::int64_t num = micrometersIn(from), den = micrometersIn(to);
    // Reducing the ratio gives small factors: feet to inches is 304800 / 25400, which becomes 12 /
    // 1 and needs a single multiplication.
    const std::int64_t g = std::gcd(num, den);
    num /= g;
    den /= g;
    if (den == 1)
        return value * static_cast<double>(num);
    return value * static_cast<double>(num) / static_cast<double>(den);
}

// Holds a valid unit at all times, since setUIUnit rejects others before storing.
std::atomic<int> g_uiUnit{MDistance::kCentimeters};

} // namespace

MDistance::MDistance(double value, MDistance::Unit unitSystem) : m_value(value), m_unit(unitSystem)
{
}

MStatus MDistance::setUnit(Unit newUnit)
{
    if (!validUnit(newUnit) || !validUnit(m_unit))
        return MStatus::kInvalidParameter;
    // The value is converted before the unit is replaced, because the old unit is an input.
    m_value = convert(m_value, m_unit, newUnit);
    m_unit = newUnit;
    return MStatus::kSuccess;
}

MStatus MDistance::setValue(double newValue)
{
    m_value = newValue;
    return MStatus::kSuccess;
}

double MDistance::as(Unit otherUnit, MStatus* ReturnStatus) const
{
    const bool ok = validUnit(otherUnit) && validUnit(m_unit);
    if (ReturnStatus)
        *ReturnStatus = ok ? MStatus::kSuccess : MStatus::kInvalidParameter;
    return ok ? convert(m_value, m_unit, otherUnit) : 0.0;
}

MDistance::Unit MDistance::uiUnit()
{
    return static_cast<Unit>(g_uiUnit.load(std::memory_order_relaxed));
}

MStatus MDistance::setUIUnit(Unit newUnit)
{
    if (!validUnit(newUnit))
        return MStatus::kInvalidParameter;
    g_uiUnit.store(newUnit, std::memory_order_relaxed);
    return MStatus::kSuccess;
}

double MDistance::internalToUI(double internalValue)
{
    return convert(internalValue, kCentimeters, uiUnit());
}

double MDistance::uiToInternal(double uiValue)
{
    return convert(uiValue, uiUnit(), kCentimeters);
}

std::ostream& operator<<(std::ostream& out, const MDistance& distance)
{
    static const char* const names[] = {"invalid", "in", "ft", "yd", "mi", "mm", "cm", "km", "m"};
    // The names must follow the numeric order of the enum; a number outside 1 to 8 prints as
    // invalid.
    const int unit = distance.unit();
    return out << distance.value() << ' ' << names[unit > 0 && unit < 9 ? unit : 0];
}
