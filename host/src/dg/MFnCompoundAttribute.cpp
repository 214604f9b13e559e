// MFnCompoundAttribute: attributes grouping ordered children.
#include "base/output.h"
#include "dg/attribute.h"

#include <maya/MFnCompoundAttribute.h>

using vnhost::Attribute;

// Creates compound attributes and manages their ordered children. create attaches the new
// attribute to this function set, so addChild and the queries can follow directly; the flag
// setters inherited from MFnAttribute then work on it too.
MFnCompoundAttribute::MFnCompoundAttribute() = default;

MFnCompoundAttribute::MFnCompoundAttribute(MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnCompoundAttribute::MFnCompoundAttribute(const MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnCompoundAttribute::~MFnCompoundAttribute() = default;

MFn::Type MFnCompoundAttribute::type() const
{
    return MFn::kCompoundAttribute;
}

MObject MFnCompoundAttribute::create(
    const MString& full, const MString& brief, MStatus* ReturnStatus)
{
    // Replaces whatever was attached before; that earlier attribute is no longer reachable through
    // this function set.
    m_object
        = MObject(std::make_shared<Attribute>(Attribute::Kind::Compound, full.str(), brief.str()));
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return m_object;
}

MStatus MFnCompoundAttribute::addChild(const MObject& child)
{
    MStatus status;
    Attribute* a = attributeObject(&status);
    if (!a)
        return status;
    std::shared_ptr<Attribute> c = Attribute::sharedFrom(child);
    std::string error;
    // The order of these tests picks the message. A null child stops at once, a packed compound
    // stops with error still empty, which yields "its children are fixed", and otherwise addChild
    // supplies the reason.
    if (!c || a->isPacked() || !a->addChild(c, &error)) {
        vnhost::output::error("Compound attribute '" + a->longName() + "': "
            + (c ? (error.empty() ? "its children are fixed" : error)
                 : std::string("the child is not an attribute"))
            + ".");
        return MStatus::kInvalidParameter;
    }
    return MStatus::kSuccess;
}

MStatus MFnCompoundAttribute::removeChild(const MObject& child)
{
    MStatus status;
    Attribute* a = attributeObject(&status);
    if (!a)
        return status;
    return a->removeChild(Attribute::from(child)) ? MStatus::kSuccess : MStatus::kInvalidParameter;
}

unsigned int MFnCompoundAttribute::numChildren(MStatus* ReturnStatus) const
{
    Attribute* a = attributeObject(ReturnStatus);
    return a ? static_cast<unsigned int>(a->children().size()) : 0;
}

MObject MFnCompoundAttribute::child(unsigned int index, MStatus* ReturnStatus) const
{
    Attribute* a = attributeObject(ReturnStatus);
    // Valid indices run from 0 to one less than the count: with three children, 2 works and 3 is
    // refused. The status is written again because attributeObject has already reported success
    // when only the index is bad.
    if (!a || index >= a->children().size()) {
        if (ReturnStatus)
            *ReturnStatus = MStatus::kInvalidParameter;
        return MObject();
    }
    return a->children()[index]->object();
}
