// MFnGenericAttribute: attributes accepting values of several types.
#include "dg/attribute.h"

#include <maya/MFnGenericAttribute.h>

#include <algorithm>

using vnhost::Attribute;

namespace {

// Manages attributes that accept several kinds of value, by way of three lists: data types,
// numeric types and plug-in type ids. Each public add or remove call first passes m_object through
// a check that the attribute is of generic kind, then edits one list. The list edits share two
// templates, which keep the added entries unique.
Attribute* generic(const MObject& object)
{
    Attribute* a = Attribute::from(object);
    return a && a->kind() == Attribute::Kind::Generic ? a : nullptr;
}

// Adding a value that is already listed succeeds and changes nothing, so repeated calls are
// harmless.
template <typename T> MStatus addTo(std::vector<T>& list, T value)
{
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
    return MStatus::kSuccess;
}

// Unlike adding twice, removing a value that is not listed is an error. Erasing the first match is
// enough, because addTo never adds a second.
template <typename T> MStatus removeFrom(std::vector<T>& list, T value)
{
    const auto found = std::find(list.begin(), list.end(), value);
    if (found == list.end())
        return MStatus::kInvalidParameter;
    list.erase(found);
    return MStatus::kSuccess;
}

} // namespace

MFnGenericAttribute::MFnGenericAttribute() = default;

MFnGenericAttribute::MFnGenericAttribute(MObject& object, MStatus* ReturnStatus)
{
    // The kind is checked before attaching, so setObject is not called for an attribute of another
    // kind.
    const MStatus status = generic(object) ? setObject(object) : MStatus::kInvalidParameter;
    if (ReturnStatus)
        *ReturnStatus = status;
}

MFnGenericAttribute::MFnGenericAttribute(const MObject& object, MStatus* ReturnStatus)
{
    const MStatus status = generic(object) ? setObject(object) : MStatus::kInvalidParameter;
    if (ReturnStatus)
        *ReturnStatus = status;
}

MFnGenericAttribute::~MFnGenericAttribute() = default;

MFn::Type MFnGenericAttribute::type() const
{
    return MFn::kGenericAttribute;
}

// The value type is Data with kAny, which names no single type; what the attribute accepts is
// recorded separately in its lists.
MObject MFnGenericAttribute::create(
    const MString& full, const MString& brief, MStatus* ReturnStatus)
{
    auto a = std::make_shared<Attribute>(Attribute::Kind::Generic, full.str(), brief.str());
    a->setValueType(vnhost::ValueType::Data);
    a->setDataType(MFnData::kAny);
    m_object = MObject(a);
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return m_object;
}

MStatus MFnGenericAttribute::addDataAccept(MFnData::Type newType)
{
    Attribute* a = generic(m_object);
    // kLast marks the end of the enumeration, so it and anything above it are refused along with
    // kInvalid.
    if (!a || newType == MFnData::kInvalid || newType >= MFnData::kLast)
        return MStatus::kInvalidParameter;
    return addTo(a->acceptedDataTypes(), newType);
}

MStatus MFnGenericAttribute::addNumericDataAccept(MFnNumericData::Type newType)
{
    Attribute* a = generic(m_object);
    if (!a || newType == MFnNumericData::kInvalid || newType >= MFnNumericData::kLast)
        return MStatus::kInvalidParameter;
    return addTo(a->acceptedNumericTypes(), newType);
}

MStatus MFnGenericAttribute::addAccept(const MTypeId& id)
{
    Attribute* a = generic(m_object);
    if (!a)
        return MStatus::kInvalidParameter;
    // Ids are stored and compared as plain numbers, with no range to check them against.
    return addTo(a->acceptedPluginIds(), id.id());
}

// Needs no range check of its own: a value that addDataAccept refuses is simply not found in the
// list, which gives the same kInvalidParameter.
MStatus MFnGenericAttribute::removeDataAccept(MFnData::Type oldType)
{
    Attribute* a = generic(m_object);
    return a ? removeFrom(a->acceptedDataTypes(), oldType) : MStatus::kInvalidParameter;
}

MStatus MFnGenericAttribute::removeNumericDataAccept(MFnNumericData::Type oldType)
{
    Attribute* a = generic(m_object);
    return a ? removeFrom(a->acceptedNumericTypes(), oldType) : MStatus::kInvalidParameter;
}

MStatus MFnGenericAttribute::removeAccept(const MTypeId& id)
{
    Attribute* a = generic(m_object);
    return a ? removeFrom(a->acceptedPluginIds(), id.id()) : MStatus::kInvalidParameter;
}

// The enum type of the argument picks the list, so this overload and the next one only forward.
MStatus MFnGenericAttribute::addAccept(MFnData::Type newType)
{
    return addDataAccept(newType);
}

MStatus MFnGenericAttribute::addAccept(MFnNumericData::Type newType)
{
    return addNumericDataAccept(newType);
}
