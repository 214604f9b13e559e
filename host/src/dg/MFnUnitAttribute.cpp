// MFnUnitAttribute: distance, angle and time attributes.
#include "base/output.h"
#include "dg/attribute.h"
#include "dg/value.h"

#include <maya/MAngle.h>
#include <maya/MDistance.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MTime.h>

using vnhost::Attribute;

// Creates attributes for angles, distances and times and handles their defaults and limits, all
// stored as plain doubles: radians, centimeters and seconds. The MTime, MAngle and MDistance
// overloads turn their argument into a double and call the double form, which passes it through
// toStored on the way in and fromStored on the way out. Those two helpers change time values only.
// Limits share setLimit and getLimit, which pair each value with a flag telling whether it was
// set.
MFnUnitAttribute::MFnUnitAttribute() = default;

MFnUnitAttribute::MFnUnitAttribute(MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnUnitAttribute::MFnUnitAttribute(const MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnUnitAttribute::~MFnUnitAttribute() = default;

MFn::Type MFnUnitAttribute::type() const
{
    return MFn::kUnitAttribute;
}

namespace {

// Time values are stored in seconds; the double forms are in the UI time unit.
double toStored(const Attribute* a, double value)
{
    if (a->unitType() == MFnUnitAttribute::kTime)
        return value / MTime::unitsPerSecond(MTime::uiUnit());
    return value;
}

// Inverse of toStored, using the UI unit in force at the time of reading. A stored 2 seconds reads
// as 48 at 24 units per second, but as 60 once the UI unit is 30 per second.
double fromStored(const Attribute* a, double value)
{
    if (a->unitType() == MFnUnitAttribute::kTime)
        return value * MTime::unitsPerSecond(MTime::uiUnit());
    return value;
}

} // namespace

// The double default is read as radians, centimeters or UI time units, depending on unitType.
MObject MFnUnitAttribute::create(const MString& fullName, const MString& briefName,
    MFnUnitAttribute::Type unitType, double defaultValue, MStatus* ReturnStatus)
{
    // Lists the accepted units one by one, so kInvalid and any other value of the enum is refused.
    if (unitType != kAngle && unitType != kDistance && unitType != kTime) {
        vnhost::output::error(
            "MFnUnitAttribute::create of '" + fullName.str() + "': not a unit type.");
        if (ReturnStatus)
            *ReturnStatus = MStatus::kInvalidParameter;
        // Detaches from any earlier attribute, so later calls cannot change it by mistake.
        m_object = MObject();
        return MObject();
    }
    auto a = std::make_shared<Attribute>(Attribute::Kind::Unit, fullName.str(), briefName.str());
    // Has to precede the toStored call below, which asks the attribute for its unit type to decide
    // whether to convert.
    a->setUnitType(unitType);
    a->setValueType(vnhost::ValueType::Double);
    a->setNumericType(MFnNumericData::kDouble);
    // A unit attribute holds a single number, so only entry 0 is used.
    a->numericDefault[0] = toStored(a.get(), defaultValue);
    m_object = MObject(a);
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return m_object;
}

MObject MFnUnitAttribute::create(const MString& fullName, const MString& briefName,
    const MTime& defaultValue, MStatus* ReturnStatus)
{
    // Converts to the UI unit because the double form expects it, and toStored then divides it out
    // again. Two seconds at 24 per second go in as 48 and are stored as 2, so the stored value
    // does not depend on the UI unit.
    return create(fullName, briefName, kTime, defaultValue.as(MTime::uiUnit()), ReturnStatus);
}

MObject MFnUnitAttribute::create(const MString& fullName, const MString& briefName,
    const MAngle& defaultValue, MStatus* ReturnStatus)
{
    // An angle of 180 degrees is passed on as about 3.14159.
    return create(fullName, briefName, kAngle, defaultValue.asRadians(), ReturnStatus);
}

MObject MFnUnitAttribute::create(const MString& fullName, const MString& briefName,
    const MDistance& defaultValue, MStatus* ReturnStatus)
{
    // A distance of one inch is passed on as 2.54.
    return create(fullName, briefName, kDistance, defaultValue.asCentimeters(), ReturnStatus);
}

MFnUnitAttribute::Type MFnUnitAttribute::unitType(MStatus* ReturnStatus) const
{
    Attribute* a = attributeObject(ReturnStatus);
    return a ? a->unitType() : kInvalid;
}

// Takes the value in the same units as create and announces the change once the new default is
// stored.
MStatus MFnUnitAttribute::setDefault(double value)
{
    Attribute* a = attributeObject(nullptr);
    if (!a)
        return MStatus::kInvalidParameter;
    a->numericDefault[0] = toStored(a, value);
    vnhost::attributeDefaultsChanged(*a);
    return MStatus::kSuccess;
}
MStatus MFnUnitAttribute::setDefault(const MTime& value)
{
    return setDefault(value.as(MTime::uiUnit()));
}
MStatus MFnUnitAttribute::setDefault(const MAngle& value)
{
    return setDefault(value.asRadians());
}
MStatus MFnUnitAttribute::setDefault(const MDistance& value)
{
    return setDefault(value.asCentimeters());
}

// Leaves value untouched when no attribute is attached.
MStatus MFnUnitAttribute::getDefault(double& value)
{
    Attribute* a = attributeObject(nullptr);
    if (!a)
        return MStatus::kInvalidParameter;
    value = fromStored(a, a->numericDefault[0]);
    return MStatus::kSuccess;
}
MStatus MFnUnitAttribute::getDefault(MTime& value)
{
    double v = 0;
    MStatus s = getDefault(v);
    // fromStored gave v in the UI unit, so the MTime must be built with that same unit. An MStatus
    // tests true on success, so a failed read does not overwrite the caller's value.
    if (s)
        value = MTime(v, MTime::uiUnit());
    return s;
}
MStatus MFnUnitAttribute::getDefault(MAngle& value)
{
    double v = 0;
    MStatus s = getDefault(v);
    if (s)
        value = MAngle(v, MAngle::kRadians);
    return s;
}
MStatus MFnUnitAttribute::getDefault(MDistance& value)
{
    double v = 0;
    MStatus s = getDefault(v);
    if (s)
        value = MDistance(v, MDistance::kCentimeters);
    return s;
}

namespace {

// Picks which value and flag pair of the attribute setLimit and getLimit work on.
enum class Limit { Min, Max, SoftMin, SoftMax };

// Accepts a null attribute and reports it, which lets callers pass the result of attributeObject
// without a check.
MStatus setLimit(Attribute* a, Limit which, double value)
{
    if (!a)
        return MStatus::kInvalidParameter;
    // Converted once here for all four cases, so limits are in the same stored units as the
    // default.
    value = toStored(a, value);
    switch (which) {
    case Limit::Min:
        a->minValue[0] = value;
        // The flag is needed because every number, zero included, is a valid limit.
        a->hasMin = true;
        break;
    case Limit::Max:
        a->maxValue[0] = value;
        a->hasMax = true;
        break;
    case Limit::SoftMin:
        a->softMin = value;
        a->hasSoftMin = true;
        break;
    case Limit::SoftMax:
        a->softMax = value;
        a->hasSoftMax = true;
        break;
    }
    return MStatus::kSuccess;
}

// Tells two failures apart: kInvalidParameter when there is no attribute, kFailure when the limit
// was never set. In both cases *value is not written.
MStatus getLimit(const Attribute* a, Limit which, double* value)
{
    if (!a)
        return MStatus::kInvalidParameter;
    bool has = false;
    double stored = 0;
    switch (which) {
    case Limit::Min:
        has = a->hasMin;
        stored = a->minValue[0];
        break;
    case Limit::Max:
        has = a->hasMax;
        stored = a->maxValue[0];
        break;
    case Limit::SoftMin:
        has = a->hasSoftMin;
        stored = a->softMin;
        break;
    case Limit::SoftMax:
        has = a->hasSoftMax;
        stored = a->softMax;
        break;
    }
    // The stored number means nothing without its flag, so it is not returned.
    if (!has)
        return MStatus::kFailure;
    *value = fromStored(a, stored);
    return MStatus::kSuccess;
}

} // namespace

// Defines the four overloads of one limit setter. The double form does the work; the others
// convert to UI time units, radians or centimeters and call it by overload. The second argument is
// pasted after Limit:: and must be one of its enumerators.
#define VNHOST_UNIT_LIMIT(setter, which)                                                           \
    MStatus MFnUnitAttribute::setter(double value)                                                 \
    {                                                                                              \
        return setLimit(attributeObject(nullptr), Limit::which, value);                            \
    }                                                                                              \
    MStatus MFnUnitAttribute::setter(const MTime& value)                                           \
    {                                                                                              \
        return setter(value.as(MTime::uiUnit()));                                                  \
    }                                                                                              \
    MStatus MFnUnitAttribute::setter(const MAngle& value)                                          \
    {                                                                                              \
        return setter(value.asRadians());                                                          \
    }                                                                                              \
    MStatus MFnUnitAttribute::setter(const MDistance& value)                                       \
    {                                                                                              \
        return setter(value.asCentimeters());                                                      \
    }

// Each line yields four methods, sixteen in all. A new kind of limit needs an enumerator, a case
// in both setLimit and getLimit, and a line here.
VNHOST_UNIT_LIMIT(setMin, Min)
VNHOST_UNIT_LIMIT(setMax, Max)
VNHOST_UNIT_LIMIT(setSoftMin, SoftMin)
VNHOST_UNIT_LIMIT(setSoftMax, SoftMax)
#undef VNHOST_UNIT_LIMIT

bool MFnUnitAttribute::hasMin(MStatus* ReturnStatus) const
{
    // False means either no minimum or no attached attribute; ReturnStatus separates the two.
    Attribute* a = attributeObject(ReturnStatus);
    return a && a->hasMin;
}
bool MFnUnitAttribute::hasMax(MStatus* ReturnStatus) const
{
    Attribute* a = attributeObject(ReturnStatus);
    return a && a->hasMax;
}
bool MFnUnitAttribute::hasSoftMin(MStatus* ReturnStatus) const
{
    Attribute* a = attributeObject(ReturnStatus);
    return a && a->hasSoftMin;
}
bool MFnUnitAttribute::hasSoftMax(MStatus* ReturnStatus) const
{
    Attribute* a = attributeObject(ReturnStatus);
    return a && a->hasSoftMax;
}

MStatus MFnUnitAttribute::getMin(double& value) const
{
    // Check the returned status or call hasMin first, since an unset limit leaves value as it was.
    return getLimit(attributeObject(nullptr), Limit::Min, &value);
}
MStatus MFnUnitAttribute::getMax(double& value) const
{
    return getLimit(attributeObject(nullptr), Limit::Max, &value);
}
// Soft limits are read back as double only, so for a time attribute the result is in UI time
// units.
MStatus MFnUnitAttribute::getSoftMin(double& value) const
{
    return getLimit(attributeObject(nullptr), Limit::SoftMin, &value);
}
MStatus MFnUnitAttribute::getSoftMax(double& value) const
{
    return getLimit(attributeObject(nullptr), Limit::SoftMax, &value);
}
MStatus MFnUnitAttribute::getMin(MTime& value) const
{
    double v = 0;
    // Resolves to the double overload through the type of v, and the result is then wrapped in the
    // unit that overload returns.
    MStatus s = getMin(v);
    if (s)
        value = MTime(v, MTime::uiUnit());
    return s;
}
MStatus MFnUnitAttribute::getMax(MTime& value) const
{
    double v = 0;
    MStatus s = getMax(v);
    if (s)
        value = MTime(v, MTime::uiUnit());
    return s;
}
MStatus MFnUnitAttribute::getMin(MAngle& value) const
{
    double v = 0;
    MStatus s = getMin(v);
    // Radians match the stored form, so no conversion takes place between the attribute and the
    // MAngle.
    if (s)
        value = MAngle(v, MAngle::kRadians);
    return s;
}
MStatus MFnUnitAttribute::getMax(MAngle& value) const
{
    double v = 0;
    MStatus s = getMax(v);
    if (s)
        value = MAngle(v, MAngle::kRadians);
    return s;
}
MStatus MFnUnitAttribute::getMin(MDistance& value) const
{
    double v = 0;
    MStatus s = getMin(v);
    // The value comes back in centimeters whatever unit the limit was set with: one set as 1 inch
    // reads as 2.54 centimeters.
    if (s)
        value = MDistance(v, MDistance::kCentimeters);
    return s;
}
MStatus MFnUnitAttribute::getMax(MDistance& value) const
{
    double v = 0;
    MStatus s = getMax(v);
    if (s)
        value = MDistance(v, MDistance::kCentimeters);
    return s;
}
