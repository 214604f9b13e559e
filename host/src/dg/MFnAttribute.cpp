// MFnAttribute: names and flags of any attribute.
#include "base/output.h"
#include "dg/attribute.h"
#include "dg/value.h"

#include <maya/MFnAttribute.h>

using vnhost::Attribute;

// Reads and edits the attribute behind m_object. The constructors attach an object through
// setObject; after that each query or setter fetches the Attribute again through attributeObject,
// which also fills the caller's status. With no attribute attached, queries return a neutral value
// (false, empty string, null object, kNothing) and setters change nothing and return the error.
// Most flags are plain fields, but writability and the array flag have rules of their own.
MFnAttribute::MFnAttribute() = default;

// setObject checks the object against type(), and during construction a virtual call resolves to
// this class. The test made here is therefore for kAttribute, even while a derived function set is
// being built.
MFnAttribute::MFnAttribute(MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnAttribute::MFnAttribute(const MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnAttribute::~MFnAttribute() = default;

MFn::Type MFnAttribute::type() const
{
    return MFn::kAttribute;
}

// Passing null for status is allowed. The status set here tells only whether an attribute is
// attached, so a caller that can fail for another reason must overwrite it.
Attribute* MFnAttribute::attributeObject(MStatus* status) const
{
    Attribute* a = Attribute::from(m_object);
    if (status)
        *status = a ? MStatus::kSuccess : MStatus::kInvalidParameter;
    return a;
}

// The status and the answer are separate: false with kSuccess means the attribute exists but
// refuses this type, while false with kInvalidParameter means there was no attribute to ask.
bool MFnAttribute::accepts(MFnData::Type dataType, MStatus* ReturnStatus) const
{
    Attribute* a = attributeObject(ReturnStatus);
    if (!a)
        return false;
    switch (a->kind()) {
    // kAny on the attribute's side is a wildcard. An attribute declared kMatrix accepts only
    // kMatrix, while one declared kAny accepts whatever is asked.
    case Attribute::Kind::Typed: return a->dataType() == dataType || a->dataType() == MFnData::kAny;
    case Attribute::Kind::Generic:
        // One match in the list is enough. With kString and kMatrix listed, a query for kMatrix
        // returns true on the second pass and kNumeric falls through to false; an empty list
        // accepts nothing.
        for (MFnData::Type t : a->acceptedDataTypes())
            if (t == dataType || t == MFnData::kAny)
                return true;
        return false;
    case Attribute::Kind::Matrix: return dataType == MFnData::kMatrix;
    case Attribute::Kind::Numeric:
    case Attribute::Kind::Enum:
    case Attribute::Kind::Unit: return dataType == MFnData::kNumeric;
    // Other kinds, compounds among them, hold no single data value that could be matched against a
    // data type.
    default: return false;
    }
}

bool MFnAttribute::accepts(const MTypeId& id, MStatus* ReturnStatus) const
{
    Attribute* a = attributeObject(ReturnStatus);
    // The plug-in id is compared only once the attribute is known to be typed and to hold plug-in
    // data. The leading null test must stay first, because the later terms dereference a.
    return a && a->kind() == Attribute::Kind::Typed && a->dataType() == MFnData::kPlugin
        && a->pluginDataId() == id;
}

// Decides compatibility by a series of tests whose order matters, from number-like scalars through
// compounds to typed data and plain kind equality. ReturnStatus describes this function set only;
// an unattached attr gives false without changing it.
bool MFnAttribute::acceptsAttribute(const MFnAttribute& attr, MStatus* ReturnStatus) const
{
    Attribute* a = attributeObject(ReturnStatus);
    Attribute* b = attr.attributeObject(nullptr);
    if (!a || !b)
        return false;
    // The check for no children keeps numeric attributes with components out of the scalar case,
    // so they are compared by child count below.
    auto numeric = [](const Attribute* x) {
        return x->children().empty()
            && (x->kind() == Attribute::Kind::Numeric || x->kind() == Attribute::Kind::Enum
                || x->kind() == Attribute::Kind::Unit);
    };
    if (numeric(a) && numeric(b))
        return true;
    // Only the number of children counts, not their types. Two attributes with three children each
    // match (3 == 3), while a scalar against one of them fails (0 != 3). This also settles a
    // childless generic against a compound before the generic rule at the end is reached.
    if (!a->children().empty() || !b->children().empty())
        return a->children().size() == b->children().size();
    // Has to come before the kind comparison, which would otherwise accept two typed attributes
    // holding different data, such as a string and a matrix.
    if (a->kind() == Attribute::Kind::Typed && b->kind() == Attribute::Kind::Typed)
        return a->dataType() == b->dataType();
    return a->kind() == b->kind() || a->kind() == Attribute::Kind::Generic
        || b->kind() == Attribute::Kind::Generic;
}

MString MFnAttribute::name(MStatus* ReturnStatus) const
{
    Attribute* a = attributeObject(ReturnStatus);
    return a ? MString(a->longName()) : MString();
}

MString MFnAttribute::shortName(MStatus* ReturnStatus) const
{
    Attribute* a = attributeObject(ReturnStatus);
    return a ? MString(a->shortName()) : MString();
}

MObject MFnAttribute::parent(MStatus* ReturnStatus) const
{
    Attribute* a = attributeObject(ReturnStatus);
    // A null object is returned both for a top-level attribute and for a missing one; only the
    // status tells them apart, being kSuccess in the first case.
    return a && a->parent() ? a->parent()->object() : MObject();
}

MString MFnAttribute::niceNameOverride(MStatus* ReturnStatus) const
{
    Attribute* a = attributeObject(ReturnStatus);
    return a ? MString(a->niceName) : MString();
}

MFnAttribute::DisconnectBehavior MFnAttribute::disconnectBehavior(MStatus* ReturnStatus) const
{
    Attribute* a = attributeObject(ReturnStatus);
    return a ? a->flags.disconnectBehavior : kNothing;
}

// Flag getters and setters, one pair per flag.
#define VNHOST_FLAG(getter, setter, field)                                                         \
    bool MFnAttribute::getter(MStatus* ReturnStatus) const                                         \
    {                                                                                              \
        Attribute* a = attributeObject(ReturnStatus);                                              \
        return a && a->flags.field;                                                                \
    }                                                                                              \
    MStatus MFnAttribute::setter(bool state)                                                       \
    {                                                                                              \
        MStatus status;                                                                            \
        if (Attribute* a = attributeObject(&status))                                               \
            a->flags.field = state;                                                                \
        return status;                                                                             \
    }

// Each use expands to a getter and a setter that touch just the named field. A getter's false can
// mean a cleared flag or no attribute, so callers who care must check the status. A flag whose
// change needs further work cannot use the macro, as setWritable below shows.
VNHOST_FLAG(isReadable, setReadable, readable)
MStatus MFnAttribute::setWritable(bool state)
{
    MStatus status;
    if (Attribute* a = attributeObject(&status)) {
        // Stored before the call that follows, so that attributeDefaultsChanged sees the new
        // state.
        a->flags.writable = state;
        // Values that cannot be set start dirty (computed): new nodes start from new defaults.
        vnhost::attributeDefaultsChanged(*a);
    }
    return status;
}
bool MFnAttribute::isWritable(MStatus* ReturnStatus) const
{
    Attribute* a = attributeObject(ReturnStatus);
    return a && a->flags.writable;
}
VNHOST_FLAG(isConnectable, setConnectable, connectable)
VNHOST_FLAG(isStorable, setStorable, storable)
VNHOST_FLAG(isCached, setCached, cached)
VNHOST_FLAG(isKeyable, setKeyable, keyable)
VNHOST_FLAG(isChannelBoxFlagSet, setChannelBox, channelBox)
VNHOST_FLAG(isHidden, setHidden, hidden)
VNHOST_FLAG(indexMatters, setIndexMatters, indexMatters)
VNHOST_FLAG(usesArrayDataBuilder, setUsesArrayDataBuilder, usesArrayDataBuilder)
VNHOST_FLAG(internal, setInternal, internal)
VNHOST_FLAG(isUsedAsColor, setUsedAsColor, usedAsColor)
VNHOST_FLAG(isAffectsAppearance, setAffectsAppearance, affectsAppearance)
VNHOST_FLAG(isAffectsWorldSpace, setAffectsWorldSpace, affectsWorldSpace)
VNHOST_FLAG(isWorldSpace, setWorldSpace, worldSpace)
#undef VNHOST_FLAG

bool MFnAttribute::isArray(MStatus* ReturnStatus) const
{
    Attribute* a = attributeObject(ReturnStatus);
    return a && a->flags.array;
}

// Unlike the macro setters this one can refuse a valid attribute, so callers should check for
// kFailure. The flag is written only after both checks pass.
MStatus MFnAttribute::setArray(bool state)
{
    MStatus status;
    Attribute* a = attributeObject(&status);
    if (!a)
        return status;
    // Only a real change is refused. On an attribute in use that is already an array,
    // setArray(true) passes this test, while setArray(false) stops here.
    if (a->isPlaced() && a->flags.array != state) {
        // Storage is laid out when the attribute is added; the array flag is part of it.
        vnhost::output::error("Cannot change whether '" + a->longName()
            + "' is an array: it is already in use by a node type or node.");
        return MStatus::kFailure;
    }
    // Covers both ways of being part of a packed numeric: having a component index of zero or
    // more, or having a packed parent.
    if (a->component() >= 0 || (a->parent() && a->parent()->isPacked())) {
        vnhost::output::error(
            "'" + a->longName() + "' is a component of a numeric compound and cannot be an array.");
        return MStatus::kFailure;
    }
    a->flags.array = state;
    return MStatus::kSuccess;
}

// There is no matching setter here. MFnDependencyNode::removeAttribute relies on this flag to
// decide what may be removed.
bool MFnAttribute::isDynamic(MStatus* ReturnStatus) const
{
    Attribute* a = attributeObject(ReturnStatus);
    return a && a->flags.dynamic;
}

MStatus MFnAttribute::setDisconnectBehavior(DisconnectBehavior behavior)
{
    MStatus status;
    if (Attribute* a = attributeObject(&status))
        a->flags.disconnectBehavior = behavior;
    return status;
}

MStatus MFnAttribute::setNiceNameOverride(const MString& localizedName)
{
    MStatus status;
    // Kept apart from the long name, so name() and shortName() still return the same strings
    // afterwards.
    if (Attribute* a = attributeObject(&status))
        a->niceName = localizedName.str();
    return status;
}
