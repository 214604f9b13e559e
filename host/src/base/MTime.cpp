// MTime: unit rates, exact conversions, comparisons and the process-wide UI unit.
#include <maya/MTime.h>

#include <atomic>
#include <cmath>
#include <numeric>
#include <ostream>

namespace {

/// A unit's rate as units per second, num/den.
struct Rate {
    // Whole numbers keep rates such as 24000/1001 exact, which a double could not.
    std::int64_t num;
    std::int64_t den;
};

// Units longer than a second have rates below one, so an hour is 1/3600. A numerator of 0 marks a
// unit without a rate, which hasRate and convert test for; the denominator stays 1 so that
// unitsPerSecond can still divide.
Rate rateOf(MTime::Unit unit)
{
    switch (unit) {
    case MTime::kHours: return {1, 3600};
    case MTime::kMinutes: return {1, 60};
    case MTime::kSeconds: return {1, 1};
    case MTime::kMilliseconds: return {1000, 1};
    case MTime::kGames: return {15, 1};
    case MTime::kFilm: return {24, 1};
    case MTime::kPALFrame: return {25, 1};
    case MTime::kNTSCFrame: return {30, 1};
    case MTime::kShowScan: return {48, 1};
    case MTime::kPALField: return {50, 1};
    case MTime::kNTSCField: return {60, 1};
    case MTime::k2FPS: return {2, 1};
    case MTime::k3FPS: return {3, 1};
    case MTime::k4FPS: return {4, 1};
    case MTime::k5FPS: return {5, 1};
    case MTime::k6FPS: return {6, 1};
    case MTime::k8FPS: return {8, 1};
    case MTime::k10FPS: return {10, 1};
    case MTime::k12FPS: return {12, 1};
    case MTime::k16FPS: return {16, 1};
    case MTime::k20FPS: return {20, 1};
    case MTime::k40FPS: return {40, 1};
    case MTime::k75FPS: return {75, 1};
    case MTime::k80FPS: return {80, 1};
    case MTime::k100FPS: return {100, 1};
    case MTime::k120FPS: return {120, 1};
    case MTime::k125FPS: return {125, 1};
    case MTime::k150FPS: return {150, 1};
    case MTime::k200FPS: return {200, 1};
    case MTime::k240FPS: return {240, 1};
    case MTime::k250FPS: return {250, 1};
    case MTime::k300FPS: return {300, 1};
    case MTime::k375FPS: return {375, 1};
    case MTime::k400FPS: return {400, 1};
    case MTime::k500FPS: return {500, 1};
    case MTime::k600FPS: return {600, 1};
    case MTime::k750FPS: return {750, 1};
    case MTime::k1200FPS: return {1200, 1};
    case MTime::k1500FPS: return {1500, 1};
    case MTime::k2000FPS: return {2000, 1};
    case MTime::k3000FPS: return {3000, 1};
    case MTime::k6000FPS: return {6000, 1};
    case MTime::k23_976FPS: return {24000, 1001};
    case MTime::k29_97FPS: return {30000, 1001};
    case MTime::k29_97DF: return {30000, 1001};
    case MTime::k47_952FPS: return {48000, 1001};
    case MTime::k59_94FPS: return {60000, 1001};
    case MTime::k44100FPS: return {44100, 1};
    case MTime::k48000FPS: return {48000, 1};
    case MTime::k90FPS: return {90, 1};
    case MTime::kInvalid:
    case MTime::kUserDef:
    case MTime::kLast: break;
    }
    return {0, 1};
}

bool hasRate(MTime::Unit unit)
{
    return rateOf(unit).num != 0;
}

/// value (in `from`) as a count of `to`: value · (rate_to / rate_from), the ratio reduced to
/// lowest terms so that whole ratios multiply exactly.
double convert(double value, MTime::Unit from, MTime::Unit to)
{
    // Comes before the rate test, so a value asked for in its own unit is returned unchanged even
    // if that unit has no rate.
    if (from == to)
        return value;
    const Rate a = rateOf(from), b = rateOf(to);
    // With no rate on one side there is no ratio, and a zero a.num would end up as the divisor;
    // the result is 0.
    if (a.num == 0 || b.num == 0)
        return 0.0;
    // From kFilm to kNTSCFrame this is 30/24, reduced to 5/4, so 48 becomes 60. From kHours to
    // kSeconds it is 3600/1 and takes the path without a division. With the rates above the
    // products stay far inside 64 bits.
    std::int64_t num = b.num * a.den;
    std::int64_t den = b.den * a.num;
    const std::int64_t g = std::gcd(num, den);
    num /= g;
    den /= g;
    if (den == 1)
        return value * static_cast<double>(num);
    return value * static_cast<double>(num) / static_cast<double>(den);
}

/// Times closer than this compare equal.
constexpr double kSameTimeSeconds = 1.0e-9;

// Shared by the whole process. Atomic so that threads can read and set it at once; relaxed order
// is enough because no other data is published through it.
std::atomic<int> g_uiUnit{MTime::kFilm};

// Null tells the stream operator that a unit has no name of its own and must be printed by its
// rate.
const char* unitName(MTime::Unit unit)
{
    switch (unit) {
    case MTime::kHours: return "hour";
    case MTime::kMinutes: return "min";
    case MTime::kSeconds: return "sec";
    case MTime::kMilliseconds: return "millisec";
    case MTime::kGames: return "game";
    case MTime::kFilm: return "film";
    case MTime::kPALFrame: return "pal";
    case MTime::kNTSCFrame: return "ntsc";
    case MTime::kShowScan: return "show";
    case MTime::kPALField: return "palf";
    case MTime::kNTSCField: return "ntscf";
    case MTime::k23_976FPS: return "23.976fps";
    case MTime::k29_97FPS: return "29.97fps";
    case MTime::k29_97DF: return "29.97df";
    case MTime::k47_952FPS: return "47.952fps";
    case MTime::k59_94FPS: return "59.94fps";
    default: break;
    }
    return nullptr;
}

} // namespace

// Takes the UI unit of the moment; a later setUIUnit does not alter times that already exist.
MTime::MTime() : m_value(0.0), m_unit(uiUnit()) { }

// The unit is stored unchecked, so a time can hold one without a rate, which setUnit would refuse.
MTime::MTime(double newValue, MTime::Unit newUnit) : m_value(newValue), m_unit(newUnit) { }

MStatus MTime::setUnit(Unit newUnit)
{
    if (!hasRate(newUnit))
        return MStatus::kInvalidParameter;
    // Converted before m_unit changes, because the old unit says what the old value means: 24 in
    // kFilm becomes 1 in kSeconds. A refused unit leaves the time as it was.
    m_value = convert(m_value, m_unit, newUnit);
    m_unit = newUnit;
    return MStatus::kSuccess;
}

// Replaces the count only; the number is read in the current unit.
MStatus MTime::setValue(double newValue)
{
    m_value = newValue;
    return MStatus::kSuccess;
}

double MTime::as(Unit otherUnit) const
{
    return convert(m_value, m_unit, otherUnit);
}

MTime::Unit MTime::uiUnit()
{
    return static_cast<Unit>(g_uiUnit.load(std::memory_order_relaxed));
}

// Refusing units without a rate keeps every time made by the default constructor convertible.
MStatus MTime::setUIUnit(Unit newUnit)
{
    if (!hasRate(newUnit))
        return MStatus::kInvalidParameter;
    g_uiUnit.store(newUnit, std::memory_order_relaxed);
    return MStatus::kSuccess;
}

double MTime::unitsPerSecond(Unit unit)
{
    const Rate r = rateOf(unit);
    return static_cast<double>(r.num) / static_cast<double>(r.den);
}

// Compared in seconds so that different units can match: 24 in kFilm equals 1 in kSeconds. The
// tolerance absorbs the rounding of the conversions.
bool MTime::operator==(const MTime& other) const
{
    return std::fabs(as(kSeconds) - other.as(kSeconds)) < kSameTimeSeconds;
}

bool MTime::operator<(const MTime& other) const
{
    // The tolerance is taken off so that times which count as equal are not also less than one
    // another.
    return as(kSeconds) < other.as(kSeconds) - kSameTimeSeconds;
}

// The result keeps the left side's unit: 24 in kFilm plus 1 in kSeconds is 48 in kFilm.
MTime MTime::operator+(const MTime& other) const
{
    return MTime(m_value + other.as(m_unit), m_unit);
}

MTime MTime::operator-(const MTime& other) const
{
    return MTime(m_value - other.as(m_unit), m_unit);
}

MTime& MTime::operator+=(const MTime& other)
{
    m_value += other.as(m_unit);
    return *this;
}

MTime& MTime::operator-=(const MTime& other)
{
    m_value -= other.as(m_unit);
    return *this;
}

std::ostream& operator<<(std::ostream& out, const MTime& time)
{
    // Gives "24 film" for a named unit, "10 12fps" for k12FPS, which has only a rate, and
    // "invalid" in place of the unit when there is neither.
    out << time.value() << ' ';
    if (const char* name = unitName(time.unit()))
        return out << name;
    if (hasRate(time.unit()))
        return out << MTime::unitsPerSecond(time.unit()) << "fps";
    return out << "invalid";
}
