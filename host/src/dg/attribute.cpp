// The host's attribute.
#include "dg/attribute.h"

#include <algorithm>
#include <cctype>
#include <typeinfo>

namespace vnhost {

// Maps numeric types between Maya and the host, and models an attribute with its tree of children.
// The tree is built with addChild while it is unplaced; placing it then numbers the whole tree and
// works out where each value is stored, and from then on its children are fixed. Parents own their
// children through shared pointers, and children point back with plain ones that the upward walks
// follow. Enum fields are looked up through an index that is brought up to date on demand.
unsigned int componentCount(ValueType type)
{
    switch (type) {
    case ValueType::Bool:
    case ValueType::Char:
    case ValueType::Short:
    case ValueType::Int:
    case ValueType::Int64:
    case ValueType::Float:
    case ValueType::Double:
    case ValueType::Addr: return 1;
    case ValueType::Short2:
    case ValueType::Int2:
    case ValueType::Float2:
    case ValueType::Double2: return 2;
    case ValueType::Short3:
    case ValueType::Int3:
    case ValueType::Float3:
    case ValueType::Double3: return 3;
    case ValueType::Double4: return 4;
    default: return 0;
    }
}

// Gives the scalar type inside a tuple, so Double4 yields Double. Types that are not tuples come
// back unchanged, including those for which componentCount is 0.
ValueType componentType(ValueType type)
{
    switch (type) {
    case ValueType::Short2:
    case ValueType::Short3: return ValueType::Short;
    case ValueType::Int2:
    case ValueType::Int3: return ValueType::Int;
    case ValueType::Float2:
    case ValueType::Float3: return ValueType::Float;
    case ValueType::Double2:
    case ValueType::Double3:
    case ValueType::Double4: return ValueType::Double;
    default: return type;
    }
}

// kByte and kChar share one storage type, so the mapping cannot be reversed exactly. A Maya type
// outside the list becomes None.
ValueType valueTypeOf(MFnNumericData::Type type)
{
    switch (type) {
    case MFnNumericData::kBoolean: return ValueType::Bool;
    case MFnNumericData::kByte:
    case MFnNumericData::kChar: return ValueType::Char;
    case MFnNumericData::kShort: return ValueType::Short;
    case MFnNumericData::k2Short: return ValueType::Short2;
    case MFnNumericData::k3Short: return ValueType::Short3;
    case MFnNumericData::kInt: return ValueType::Int;
    case MFnNumericData::k2Int: return ValueType::Int2;
    case MFnNumericData::k3Int: return ValueType::Int3;
    case MFnNumericData::kInt64: return ValueType::Int64;
    case MFnNumericData::kFloat: return ValueType::Float;
    case MFnNumericData::k2Float: return ValueType::Float2;
    case MFnNumericData::k3Float: return ValueType::Float3;
    case MFnNumericData::kDouble: return ValueType::Double;
    case MFnNumericData::k2Double: return ValueType::Double2;
    case MFnNumericData::k3Double: return ValueType::Double3;
    case MFnNumericData::k4Double: return ValueType::Double4;
    case MFnNumericData::kAddr: return ValueType::Addr;
    default: return ValueType::None;
    }
}

Attribute::Attribute(Kind kind, std::string longName, std::string shortName)
    : m_kind(kind), m_longName(std::move(longName)), m_shortName(std::move(shortName))
{
    // Tests the member, not the parameter, which has been moved from by now. With no short name
    // given, both names are the same.
    if (m_shortName.empty())
        m_shortName = m_longName;
    if (kind == Kind::Message)
        m_valueType = ValueType::Message;
    m_isAttribute = true;
}

Attribute::~Attribute() = default;

// Returns the most specific type. Among numeric attributes only the three listed tuples have one
// of their own here; the others report kNumericAttribute.
MFn::Type Attribute::apiType() const
{
    switch (m_kind) {
    case Kind::Numeric:
        switch (m_numericType) {
        case MFnNumericData::k2Double: return MFn::kAttribute2Double;
        case MFnNumericData::k3Double: return MFn::kAttribute3Double;
        case MFnNumericData::k3Float: return MFn::kAttribute3Float;
        default: return MFn::kNumericAttribute;
        }
    case Kind::Enum: return MFn::kEnumAttribute;
    case Kind::Typed: return MFn::kTypedAttribute;
    case Kind::Matrix:
        return m_valueType == ValueType::FloatMatrix ? MFn::kFloatMatrixAttribute
                                                     : MFn::kMatrixAttribute;
    case Kind::Compound: return MFn::kCompoundAttribute;
    case Kind::Message: return MFn::kMessageAttribute;
    case Kind::Unit:
        switch (m_unit) {
        case MFnUnitAttribute::kDistance: return MFn::kDoubleLinearAttribute;
        case MFnUnitAttribute::kAngle: return MFn::kDoubleAngleAttribute;
        case MFnUnitAttribute::kTime: return MFn::kTimeAttribute;
        default: return MFn::kUnitAttribute;
        }
    case Kind::Generic: return MFn::kGenericAttribute;
    }
    return MFn::kAttribute;
}

// Accepts the specific type and its more general ones. An angle attribute answers to
// kDoubleAngleAttribute, kUnitAttribute, kAttribute and kBase; a numeric one also passes as a
// compound once it has children.
bool Attribute::hasFn(MFn::Type type) const
{
    if (type == MFn::kBase || type == MFn::kAttribute || type == apiType())
        return true;
    switch (m_kind) {
    case Kind::Numeric:
        return type == MFn::kNumericAttribute
            || (type == MFn::kCompoundAttribute && !m_children.empty());
    case Kind::Unit: return type == MFn::kUnitAttribute;
    case Kind::Matrix: return type == MFn::kMatrixAttribute;
    default: return false;
    }
}

// Adds just the fields that came since the last lookup, so the const lookups do update the cached
// maps. emplace keeps an existing key, so with duplicate names or values the first field wins.
void Attribute::indexFields() const
{
    // Fields are only ever appended; anything else starts the index again.
    if (m_fieldsIndexed > m_fields.size()) {
        m_fieldByName.clear();
        m_fieldByValue.clear();
        m_fieldsIndexed = 0;
    }
    for (; m_fieldsIndexed < m_fields.size(); ++m_fieldsIndexed) {
        m_fieldByName.emplace(m_fields[m_fieldsIndexed].first, m_fieldsIndexed);
        m_fieldByValue.emplace(m_fields[m_fieldsIndexed].second, m_fieldsIndexed);
    }
}

// Returns null for an unknown value. The pointer leads into the field list itself, so do not hold
// it across a change to the fields.
const std::string* Attribute::fieldName(short value) const
{
    indexFields();
    auto found = m_fieldByValue.find(value);
    return found == m_fieldByValue.end() ? nullptr : &m_fields[found->second].first;
}

bool Attribute::fieldValue(const std::string& name, short* value) const
{
    indexFields();
    auto found = m_fieldByName.find(name);
    if (found == m_fieldByName.end())
        return false;
    *value = m_fields[found->second].second;
    return true;
}

// Checks everything before changing anything, so a refusal leaves both attributes as they were.
// The error pointer must be valid, since each refusal writes to it.
bool Attribute::addChild(const std::shared_ptr<Attribute>& child, std::string* error)
{
    if (!child || child.get() == this) {
        *error = "an attribute cannot be its own child";
        return false;
    }
    if (isPlaced()) {
        *error = "'" + m_longName + "' is already in use by a node type; its children are fixed";
        return false;
    }
    if (child->m_parent) {
        *error = "'" + child->m_longName + "' is already a child of '" + child->m_parent->m_longName
            + "'";
        return false;
    }
    if (child->isPlaced()) {
        *error = "'" + child->m_longName + "' is already in use by a node type";
        return false;
    }
    // Prevents cycles, on which root and contains would loop forever. If A holds B, then adding A
    // to B walks from B up to A and is refused.
    for (const Attribute* a = this; a; a = a->m_parent) {
        if (a == child.get()) {
            *error = "'" + child->m_longName + "' would be its own ancestor";
            return false;
        }
    }
    child->m_parent = this;
    m_children.push_back(child);
    return true;
}

// Returns false both when the tree is placed and when the attribute is not a direct child. The
// back pointer is cleared before the erase, which may release the last owner.
bool Attribute::removeChild(const Attribute* child)
{
    if (isPlaced())
        return false;
    auto it = std::find_if(
        m_children.begin(), m_children.end(), [&](const auto& c) { return c.get() == child; });
    if (it == m_children.end())
        return false;
    (*it)->m_parent = nullptr;
    m_children.erase(it);
    return true;
}

const Attribute* Attribute::root() const
{
    const Attribute* a = this;
    while (a->m_parent)
        a = a->m_parent;
    return a;
}

// An attribute contains itself, and a null argument gives false. Walking up from the other
// attribute avoids a search of the whole subtree.
bool Attribute::contains(const Attribute* other) const
{
    for (const Attribute* a = other; a; a = a->m_parent)
        if (a == this)
            return true;
    return false;
}

// Appends in depth-first order, parents before their children, without the attribute itself; the
// output is not cleared first.
void Attribute::collectDescendants(std::vector<Attribute*>& out) const
{
    for (const auto& child : m_children) {
        out.push_back(child.get());
        child->collectDescendants(out);
    }
}

// Numbers the tree from the given index. Afterwards nextIndex is one past the last number used,
// ready for the next tree.
void Attribute::place(int index, int* nextIndex, std::vector<Attribute*>& ordered)
{
    *nextIndex = index;
    placeBelow(nullptr, nullptr, 0, 0, nextIndex, ordered);
}

// Take an unpacked array at index 5 with children x, a packed c of three, and y. x gets index 6
// and slot 0, c index 7 and slot 1, c's children indices 8 to 10, components 0 to 2 and slot -1,
// and y index 11 and slot 2.
void Attribute::placeBelow(Attribute* owningArray, Attribute* packedParent, int position,
    int arrayDepth, int* nextIndex, std::vector<Attribute*>& ordered)
{
    m_index = (*nextIndex)++;
    ordered.push_back(this);
    m_owningArray = owningArray;
    // The depth counts the attribute itself: an array inside an array has depth 2, as do plain
    // children of the inner one.
    m_arrayDepth = arrayDepth + (flags.array ? 1 : 0);
    // Must be emptied before the children are visited, because they append themselves to it and
    // take its size as their slot.
    m_elementSlotAttributes.clear();
    // Being packed takes precedence over lying in an array: such a child lives inside its parent's
    // value and uses up no slot.
    if (packedParent) {
        m_component = position;
        m_slot = -1;
    } else if (owningArray) {
        m_slot = static_cast<int>(owningArray->m_elementSlotAttributes.size());
        owningArray->m_elementSlotAttributes.push_back(this);
    } else {
        m_slot = m_index;
    }
    // Below an array, slots count within one element of the nearest array, so a nested array
    // starts its own numbering.
    Attribute* childOwner = flags.array ? this : owningArray;
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->placeBelow(childOwner, m_packed ? this : nullptr, static_cast<int>(i),
            m_arrayDepth, nextIndex, ordered);
}

void Attribute::unplace()
{
    m_index = -1;
    m_owningArray = nullptr;
    m_slot = -1;
    m_component = -1;
    m_arrayDepth = 0;
    m_elementSlotAttributes.clear();
    for (auto& child : m_children)
        child->unplace();
}

bool Attribute::isValidName(const std::string& name)
{
    if (name.empty())
        return false;
    // The character functions are undefined for negative char values, hence the cast to unsigned
    // char here and below. "_a1" passes, "1a" and an empty name do not.
    const unsigned char first = static_cast<unsigned char>(name[0]);
    if (!std::isalpha(first) && first != '_')
        return false;
    return std::all_of(name.begin(), name.end(),
        [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Yields null when the object holds nothing or something other than an attribute, so callers need
// to test the result.
std::shared_ptr<Attribute> Attribute::sharedFrom(const MObject& object)
{
    return std::dynamic_pointer_cast<Attribute>(object.shared());
}

// Shares ownership with the existing owners, so the attribute must already be held by a shared
// pointer.
MObject Attribute::object()
{
    return MObject(shared_from_this());
}

} // namespace vnhost
