// MFnEnumAttribute: short-valued attributes with named fields.
#include "base/output.h"
#include "dg/attribute.h"
#include "dg/value.h"

#include <maya/MFnEnumAttribute.h>

#include <algorithm>

using vnhost::Attribute;

// Builds and queries attributes whose value is a short with named choices. The attribute keeps a
// list of name and value pairs, filled by addField after create, and its default sits in the first
// numeric default slot. Lookups go from name to value or back through that list. The setters that
// change a default also call attributeDefaultsChanged once the new value is stored.
MFnEnumAttribute::MFnEnumAttribute() = default;

MFnEnumAttribute::MFnEnumAttribute(MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnEnumAttribute::MFnEnumAttribute(const MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnEnumAttribute::~MFnEnumAttribute() = default;

MFn::Type MFnEnumAttribute::type() const
{
    return MFn::kEnumAttribute;
}

// The default is taken as given, because a new attribute has no named fields to check it against
// yet.
MObject MFnEnumAttribute::create(
    const MString& fullName, const MString& briefName, short defaultValue, MStatus* ReturnStatus)
{
    auto a = std::make_shared<Attribute>(Attribute::Kind::Enum, fullName.str(), briefName.str());
    a->setValueType(vnhost::ValueType::Short);
    a->setNumericType(MFnNumericData::kShort);
    a->numericDefault[0] = defaultValue;
    m_object = MObject(a);
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return m_object;
}

// Names and values must both stay unique so that lookups work in either direction. After adding
// "red" = 0, both "red" = 1 and "blue" = 0 are refused and the list stays as it was.
MStatus MFnEnumAttribute::addField(const MString& fieldString, short index)
{
    MStatus status;
    Attribute* a = attributeObject(&status);
    if (!a)
        return status;
    // Only receives the value that fieldValue looks up; the test needs just its yes or no.
    short existing = 0;
    if (fieldString.length() == 0 || a->fieldValue(fieldString.str(), &existing)
        || a->fieldName(index)) {
        vnhost::output::error("Enum attribute '" + a->longName() + "': the field '"
            + fieldString.str() + "' = " + std::to_string(index)
            + " repeats a name or value, or has no name.");
        return MStatus::kInvalidParameter;
    }
    a->fields().emplace_back(fieldString.str(), index);
    return MStatus::kSuccess;
}

MString MFnEnumAttribute::fieldName(short index, MStatus* ReturnStatus) const
{
    Attribute* a = attributeObject(ReturnStatus);
    const std::string* name = a ? a->fieldName(index) : nullptr;
    // Overrides the status only when the attribute was found, so that a failure reported by
    // attributeObject is kept.
    if (a && !name && ReturnStatus)
        *ReturnStatus = MStatus::kInvalidParameter;
    return name ? MString(*name) : MString();
}

// With no attribute the result is 0, which can also be a real field value, so the status is what
// tells failure apart.
short MFnEnumAttribute::fieldIndex(const MString& fieldString, MStatus* ReturnStatus) const
{
    Attribute* a = attributeObject(ReturnStatus);
    short value = 0;
    if (a && !a->fieldValue(fieldString.str(), &value) && ReturnStatus)
        *ReturnStatus = MStatus::kInvalidParameter;
    return value;
}

// Compares values, not the order of adding: fields 5, 2 and 9 give 2. An empty list must fail
// first, as min_element would return the end iterator, which cannot be dereferenced.
MStatus MFnEnumAttribute::getMin(short& minValue) const
{
    Attribute* a = attributeObject(nullptr);
    if (!a || a->fields().empty())
        return MStatus::kFailure;
    minValue = std::min_element(
        a->fields().begin(), a->fields().end(), [](const auto& x, const auto& y) {
            return x.second < y.second;
        })->second;
    return MStatus::kSuccess;
}

// The counterpart of getMin: fields 5, 2 and 9 give 9.
MStatus MFnEnumAttribute::getMax(short& maxValue) const
{
    Attribute* a = attributeObject(nullptr);
    if (!a || a->fields().empty())
        return MStatus::kFailure;
    maxValue = std::max_element(
        a->fields().begin(), a->fields().end(), [](const auto& x, const auto& y) {
            return x.second < y.second;
        })->second;
    return MStatus::kSuccess;
}

// Accepts a value that no field carries; only the overload taking a name checks the list.
MStatus MFnEnumAttribute::setDefault(short index)
{
    MStatus status;
    Attribute* a = attributeObject(&status);
    if (a) {
        a->numericDefault[0] = index;
        vnhost::attributeDefaultsChanged(*a);
    }
    return status;
}

MStatus MFnEnumAttribute::setDefault(const MString& fieldString)
{
    MStatus status;
    Attribute* a = attributeObject(&status);
    if (!a)
        return status;
    short value = 0;
    // The name is resolved before anything is stored, so an unknown one leaves the default
    // unchanged.
    if (!a->fieldValue(fieldString.str(), &value)) {
        vnhost::output::error(
            "Enum attribute '" + a->longName() + "' has no field '" + fieldString.str() + "'.");
        return MStatus::kInvalidParameter;
    }
    a->numericDefault[0] = value;
    vnhost::attributeDefaultsChanged(*a);
    return MStatus::kSuccess;
}

MStatus MFnEnumAttribute::getDefault(short& index) const
{
    MStatus status;
    Attribute* a = attributeObject(&status);
    if (a)
        index = static_cast<short>(a->numericDefault[0]);
    return status;
}

// Fails with kFailure when the default matches no field, for example a default of 7 with only
// fields 0 and 1. In that case fieldString is not touched.
MStatus MFnEnumAttribute::getDefault(MString& fieldString) const
{
    MStatus status;
    Attribute* a = attributeObject(&status);
    if (!a)
        return status;
    const std::string* name = a->fieldName(static_cast<short>(a->numericDefault[0]));
    if (!name)
        return MStatus::kFailure;
    fieldString = MString(*name);
    return MStatus::kSuccess;
}
