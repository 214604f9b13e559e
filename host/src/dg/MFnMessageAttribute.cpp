// MFnMessageAttribute: value-less attributes for connecting nodes.
#include "base/output.h"
#include "dg/attribute.h"

#include <maya/MFnMessageAttribute.h>

// Creates attributes of message kind, which get no value type or default here, and attaches the
// function set to existing ones.
MFnMessageAttribute::MFnMessageAttribute() = default;

MFnMessageAttribute::MFnMessageAttribute(MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnMessageAttribute::MFnMessageAttribute(const MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnMessageAttribute::~MFnMessageAttribute() = default;

MFn::Type MFnMessageAttribute::type() const
{
    return MFn::kMessageAttribute;
}

MObject MFnMessageAttribute::create(
    const MString& fullName, const MString& briefName, MStatus* ReturnStatus)
{
    auto attribute = std::make_shared<vnhost::Attribute>(
        vnhost::Attribute::Kind::Message, fullName.str(), briefName.str());
    // A message attribute carries no value, so there is nothing to store for it.
    attribute->flags.storable = false;
    // Attaches the function set to the new attribute, so calls that follow on it act on that
    // attribute.
    m_object = MObject(attribute);
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return m_object;
}
