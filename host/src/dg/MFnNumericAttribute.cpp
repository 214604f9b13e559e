// MFnNumericAttribute: numbers and numeric compounds.
#include "base/output.h"
#include "dg/attribute.h"
#include "dg/convertedValues.h"
#include "dg/value.h"

#include <maya/MFnNumericAttribute.h>

using vnhost::Attribute;
using vnhost::readConverted;
using vnhost::ValueType;

// Creates numeric attributes, single or packed into a compound, and manages their defaults and
// limits. A packed attribute has one scalar child per component, and its defaults and hard limits
// are kept both on the parent and on the children. The typed overloads for defaults pack their
// arguments into doubles and meet in setDefaults and getDefaults; those for hard limits meet in
// setLimit and getLimit. Pointer defaults take a path of their own through m_addrDefault.
MFnNumericAttribute::MFnNumericAttribute() = default;

MFnNumericAttribute::MFnNumericAttribute(MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnNumericAttribute::MFnNumericAttribute(const MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnNumericAttribute::~MFnNumericAttribute() = default;

MFn::Type MFnNumericAttribute::type() const
{
    return MFn::kNumericAttribute;
}

namespace {

// Only slot 0 of the default is used for a single number; the value type follows from the numeric
// type.
std::shared_ptr<Attribute> scalar(const std::string& longName, const std::string& shortName,
    MFnNumericData::Type type, double defaultValue)
{
    auto a = std::make_shared<Attribute>(Attribute::Kind::Numeric, longName, shortName);
    a->setNumericType(type);
    a->setValueType(vnhost::valueTypeOf(type));
    a->numericDefault[0] = defaultValue;
    return a;
}

// The numeric type of a tuple of `count` components of `component`.
MFnNumericData::Type tupleType(ValueType component, size_t count)
{
    // Any count other than 2 is taken as 3, and for doubles any count other than 2 or 3 as 4, so
    // callers must pass a count that is valid for the component type.
    switch (component) {
    case ValueType::Short: return count == 2 ? MFnNumericData::k2Short : MFnNumericData::k3Short;
    case ValueType::Int: return count == 2 ? MFnNumericData::k2Int : MFnNumericData::k3Int;
    case ValueType::Float: return count == 2 ? MFnNumericData::k2Float : MFnNumericData::k3Float;
    case ValueType::Double:
        return count == 2 ? MFnNumericData::k2Double
                          : (count == 3 ? MFnNumericData::k3Double : MFnNumericData::k4Double);
    // The remaining component types have no tuple form. The create overload that takes children
    // relies on this answer to refuse them.
    default: return MFnNumericData::kInvalid;
    }
}

// Besides naming the component type, a result of kInvalid tells create that the type is not a
// tuple at all.
MFnNumericData::Type scalarOf(MFnNumericData::Type tuple)
{
    switch (tuple) {
    case MFnNumericData::k2Short:
    case MFnNumericData::k3Short: return MFnNumericData::kShort;
    case MFnNumericData::k2Int:
    case MFnNumericData::k3Int: return MFnNumericData::kInt;
    case MFnNumericData::k2Float:
    case MFnNumericData::k3Float: return MFnNumericData::kFloat;
    case MFnNumericData::k2Double:
    case MFnNumericData::k3Double:
    case MFnNumericData::k4Double: return MFnNumericData::kDouble;
    default: return MFnNumericData::kInvalid;
    }
}

// Makes a packed compound of the given children.
std::shared_ptr<Attribute> packed(const std::string& longName, const std::string& shortName,
    const std::vector<std::shared_ptr<Attribute>>& children, std::string* error)
{
    // There must be at least one child. The first one sets the component type for the whole
    // compound, so callers have to make sure that the others match it.
    const ValueType component = children.front()->valueType();
    auto a = std::make_shared<Attribute>(Attribute::Kind::Numeric, longName, shortName);
    a->setNumericType(tupleType(component, children.size()));
    a->setValueType(vnhost::valueTypeOf(a->numericType()));
    a->setPacked(true);
    for (size_t i = 0; i < children.size(); ++i) {
        if (!a->addChild(children[i], error))
            return nullptr;
        // The parent starts with a copy of each child's default: children defaulting to 1, 2 and 3
        // give the parent 1, 2, 3.
        a->numericDefault[i] = children[i]->numericDefault[0];
    }
    return a;
}

// Lets callers report a result without testing for a null status pointer each time.
bool setStatus(MStatus* status, MStatus::MStatusCode code)
{
    if (status)
        *status = code;
    return code == MStatus::kSuccess;
}

} // namespace

MObject MFnNumericAttribute::create(const MString& fullName, const MString& briefName,
    MFnNumericData::Type unitType, double defaultValue, MStatus* ReturnStatus)
{
    // Detaches first, so that a refused type does not leave the function set on the attribute it
    // held before.
    m_object = MObject();
    const MFnNumericData::Type component = scalarOf(unitType);
    if (component == MFnNumericData::kInvalid) {
        // scalarOf answers kInvalid for plain scalars as well as for types that are not numeric;
        // the missing value type singles out the latter.
        if (vnhost::valueTypeOf(unitType) == ValueType::None) {
            vnhost::output::error(
                "MFnNumericAttribute::create of '" + fullName.str() + "': not a numeric type.");
            setStatus(ReturnStatus, MStatus::kInvalidParameter);
            return MObject();
        }
        m_object = MObject(scalar(fullName.str(), briefName.str(), unitType, defaultValue));
        setStatus(ReturnStatus, MStatus::kSuccess);
        return m_object;
    }
    const size_t count = vnhost::componentCount(vnhost::valueTypeOf(unitType));
    std::vector<std::shared_ptr<Attribute>> children;
    // Children are named by index and all get the same default: k3Float with the names "offset"
    // and "of" makes offset0/of0, offset1/of1 and offset2/of2.
    for (size_t i = 0; i < count; ++i)
        children.push_back(scalar(fullName.str() + std::to_string(i),
            briefName.str() + std::to_string(i), component, defaultValue));
    std::string error;
    std::shared_ptr<Attribute> a = packed(fullName.str(), briefName.str(), children, &error);
    m_object = MObject(a);
    setStatus(ReturnStatus, MStatus::kSuccess);
    return m_object;
}

// Builds a compound around attributes that already exist. Everything is checked before packing
// starts, and m_object stays null unless the whole call succeeds.
MObject MFnNumericAttribute::create(const MString& fullName, const MString& briefName,
    const MObject& child1, const MObject& child2, const MObject& child3, MStatus* ReturnStatus)
{
    m_object = MObject();
    std::vector<std::shared_ptr<Attribute>> children;
    for (const MObject* c : {&child1, &child2, &child3})
        if (!c->isNull())
            children.push_back(Attribute::sharedFrom(*c));
    // Each refusal goes through here, so the message, the status and the null result stay
    // consistent.
    auto fail = [&](const std::string& why) {
        vnhost::output::error(
            "MFnNumericAttribute::create of '" + fullName.str() + "': " + why + ".");
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MObject();
    };
    // A null entry means that one of the objects was not an attribute. This has to be ruled out
    // before children.front() is dereferenced below.
    if (children.size() < 2
        || std::find(children.begin(), children.end(), nullptr) != children.end())
        return fail("it needs two or three attributes as children");
    const ValueType component = children.front()->valueType();
    for (const auto& c : children) {
        // Unit attributes qualify too, as long as their value type matches that of the first
        // child.
        const bool numeric
            = c->kind() == Attribute::Kind::Numeric || c->kind() == Attribute::Kind::Unit;
        // Compounds and arrays are refused because packed copies just one default number from each
        // child.
        if (!numeric || !c->children().empty() || c->flags.array)
            return fail("child '" + c->longName() + "' is not a single number");
        if (c->valueType() != component)
            return fail("the children do not all hold the same number type");
    }
    // Matching children can still fail here: three booleans agree with each other, but there is no
    // boolean triple.
    if (tupleType(component, children.size()) == MFnNumericData::kInvalid)
        return fail("children of that number type cannot form a numeric compound");
    std::string error;
    std::shared_ptr<Attribute> a = packed(fullName.str(), briefName.str(), children, &error);
    // addChild may still refuse a child; its explanation then becomes the reported reason.
    if (!a)
        return fail(error);
    m_object = MObject(a);
    setStatus(ReturnStatus, MStatus::kSuccess);
    return m_object;
}

namespace {

// Takes one character of suffixes per child, so the string needs at least three. With "RGB" and
// the name "tint" the children are tintR, tintG and tintB, all floats defaulting to 0.
MObject triple(MObject& object, const MString& fullName, const MString& briefName,
    const char* suffixes, MStatus* ReturnStatus)
{
    std::vector<std::shared_ptr<Attribute>> children;
    for (int i = 0; i < 3; ++i)
        children.push_back(scalar(fullName.str() + suffixes[i], briefName.str() + suffixes[i],
            MFnNumericData::kFloat, 0.0));
    std::string error;
    object = MObject(packed(fullName.str(), briefName.str(), children, &error));
    setStatus(ReturnStatus, MStatus::kSuccess);
    return object;
}

} // namespace

MObject MFnNumericAttribute::createColor(
    const MString& fullName, const MString& briefName, MStatus* ReturnStatus)
{
    triple(m_object, fullName, briefName, "RGB", ReturnStatus);
    // The flag goes on the compound itself, which triple has just put into m_object.
    Attribute::from(m_object)->flags.usedAsColor = true;
    return m_object;
}

MObject MFnNumericAttribute::createPoint(
    const MString& fullName, const MString& briefName, MStatus* ReturnStatus)
{
    return triple(m_object, fullName, briefName, "XYZ", ReturnStatus);
}

// A pointer cannot go through the double slots, so it is kept in m_addrDefault and the numeric
// default stays 0. The attribute is also marked as not storable.
MObject MFnNumericAttribute::createAddr(
    const MString& fullName, const MString& briefName, void* defaultValue, MStatus* ReturnStatus)
{
    auto a = scalar(fullName.str(), briefName.str(), MFnNumericData::kAddr, 0.0);
    a->flags.storable = false;
    m_object = MObject(a);
    m_addrDefault = defaultValue;
    setStatus(ReturnStatus, MStatus::kSuccess);
    return m_object;
}

// For a compound this is the tuple type, such as k3Float, and not the type of its components.
MFnNumericData::Type MFnNumericAttribute::unitType(MStatus* ReturnStatus) const
{
    Attribute* a = attributeObject(ReturnStatus);
    return a ? a->numericType() : MFnNumericData::kInvalid;
}

MObject MFnNumericAttribute::child(unsigned int index, MStatus* ReturnStatus) const
{
    Attribute* a = attributeObject(ReturnStatus);
    // An index past the last child fails the same way as a missing attribute. A scalar has no
    // children, so each index fails there.
    if (!a || index >= a->children().size()) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MObject();
    }
    return a->children()[index]->object();
}

// Common end of the numeric setDefault overloads. A packed attribute takes one value per component
// or a single value for all: 0.5 on a triple gives 0.5, 0.5, 0.5, while two values on a triple are
// refused before anything is written.
MStatus MFnNumericAttribute::setDefaults(const double* values, unsigned int count)
{
    MStatus status;
    Attribute* a = attributeObject(&status);
    if (!a)
        return status;
    if (a->kind() != Attribute::Kind::Numeric)
        return MStatus::kInvalidParameter;
    const unsigned int n = static_cast<unsigned int>(a->children().size());
    if (a->isPacked()) {
        if (count != n && count != 1)
            return MStatus::kInvalidParameter;
        for (unsigned int i = 0; i < n; ++i) {
            const double v = values[count == 1 ? 0 : i];
            a->numericDefault[i] = v;
            // The child needs the value as well, because getDefaults reads a compound's defaults
            // from its children.
            a->children()[i]->numericDefault[0] = v;
        }
        vnhost::attributeDefaultsChanged(*a);
        return MStatus::kSuccess;
    }
    // A single number takes exactly one value.
    if (count != 1)
        return MStatus::kInvalidParameter;
    a->numericDefault[0] = values[0];
    // A packed parent's default is made from its children's.
    vnhost::attributeDefaultsChanged(*a);
    return MStatus::kSuccess;
}

// The count must match exactly; unlike in setDefaults, one value does not stand for a whole
// compound. Nothing is written to values on failure.
MStatus MFnNumericAttribute::getDefaults(double* values, unsigned int count)
{
    MStatus status;
    Attribute* a = attributeObject(&status);
    if (!a)
        return status;
    const unsigned int n = a->isPacked() ? static_cast<unsigned int>(a->children().size()) : 1;
    if (count != n)
        return MStatus::kInvalidParameter;
    for (unsigned int i = 0; i < n; ++i)
        values[i] = a->isPacked() ? a->children()[i]->numericDefault[0] : a->numericDefault[0];
    return MStatus::kSuccess;
}

MStatus MFnNumericAttribute::setDefault(bool d)
{
    // A truth value is no default for a number: a boolean default given to an attribute of
    // another numeric type is refused and the attribute keeps the default it had.
    MStatus status;
    Attribute* a = attributeObject(&status);
    if (!a)
        return status;
    // Attributes of another kind pass this test but are then refused by setDefaults with the same
    // status.
    if (a->kind() == Attribute::Kind::Numeric && a->numericType() != MFnNumericData::kBoolean)
        return MStatus::kInvalidParameter;
    const double v[] = {d ? 1.0 : 0.0};
    return setDefaults(v, 1);
}
MStatus MFnNumericAttribute::setDefault(char d)
{
    const double v[] = {double(d)};
    return setDefaults(v, 1);
}
MStatus MFnNumericAttribute::setDefault(int d)
{
    const double v[] = {double(d)};
    return setDefaults(v, 1);
}
// Succeeds only on a packed attribute with two components, since setDefaults compares the count.
MStatus MFnNumericAttribute::setDefault(int a, int b)
{
    const double v[] = {double(a), double(b)};
    return setDefaults(v, 2);
}
MStatus MFnNumericAttribute::setDefault(int a, int b, int c)
{
    const double v[] = {double(a), double(b), double(c)};
    return setDefaults(v, 3);
}
// The value travels as a double, which holds whole numbers exactly up to 2^53.
MStatus MFnNumericAttribute::setDefault(MInt64 d)
{
    const double v[] = {double(d)};
    return setDefaults(v, 1);
}
MStatus MFnNumericAttribute::setDefault(float d)
{
    const double v[] = {double(d)};
    return setDefaults(v, 1);
}
MStatus MFnNumericAttribute::setDefault(float a, float b)
{
    const double v[] = {double(a), double(b)};
    return setDefaults(v, 2);
}
MStatus MFnNumericAttribute::setDefault(float a, float b, float c)
{
    const double v[] = {double(a), double(b), double(c)};
    return setDefaults(v, 3);
}
MStatus MFnNumericAttribute::setDefault(double d)
{
    const double v[] = {d};
    return setDefaults(v, 1);
}
MStatus MFnNumericAttribute::setDefault(double a, double b)
{
    const double v[] = {a, b};
    return setDefaults(v, 2);
}
MStatus MFnNumericAttribute::setDefault(double a, double b, double c)
{
    const double v[] = {a, b, c};
    return setDefaults(v, 3);
}
// Fits only a compound of four components, which the type table offers for doubles alone.
MStatus MFnNumericAttribute::setDefault(double a, double b, double c, double d)
{
    const double v[] = {a, b, c, d};
    return setDefaults(v, 4);
}
// Bypasses setDefaults and is open only to attributes with the Addr value type.
MStatus MFnNumericAttribute::setDefault(void* d)
{
    MStatus status;
    Attribute* a = attributeObject(&status);
    if (!a || a->valueType() != ValueType::Addr)
        return MStatus::kInvalidParameter;
    m_addrDefault = d;
    return MStatus::kSuccess;
}

// getDefaults works purely in doubles, so it is handed to readConverted as a callback taking a
// buffer and a count. The other converting overloads below follow the same pattern.
MStatus MFnNumericAttribute::getDefault(bool& d)
{
    return readConverted([this](double* v, unsigned int n) { return getDefaults(v, n); }, d);
}
MStatus MFnNumericAttribute::getDefault(char& d)
{
    return readConverted([this](double* v, unsigned int n) { return getDefaults(v, n); }, d);
}
MStatus MFnNumericAttribute::getDefault(int& d)
{
    return readConverted([this](double* v, unsigned int n) { return getDefaults(v, n); }, d);
}
MStatus MFnNumericAttribute::getDefault(int& a, int& b)
{
    return readConverted([this](double* v, unsigned int n) { return getDefaults(v, n); }, a, b);
}
MStatus MFnNumericAttribute::getDefault(int& a, int& b, int& c)
{
    return readConverted([this](double* v, unsigned int n) { return getDefaults(v, n); }, a, b, c);
}
MStatus MFnNumericAttribute::getDefault(MInt64& d)
{
    return readConverted([this](double* v, unsigned int n) { return getDefaults(v, n); }, d);
}
MStatus MFnNumericAttribute::getDefault(float& d)
{
    return readConverted([this](double* v, unsigned int n) { return getDefaults(v, n); }, d);
}
MStatus MFnNumericAttribute::getDefault(float& a, float& b)
{
    return readConverted([this](double* v, unsigned int n) { return getDefaults(v, n); }, a, b);
}
MStatus MFnNumericAttribute::getDefault(float& a, float& b, float& c)
{
    return readConverted([this](double* v, unsigned int n) { return getDefaults(v, n); }, a, b, c);
}
// The target is already a single double, so getDefaults can write straight into it.
MStatus MFnNumericAttribute::getDefault(double& d)
{
    return getDefaults(&d, 1);
}
// The references are separate variables and not an array, so even doubles take the route through
// readConverted.
MStatus MFnNumericAttribute::getDefault(double& a, double& b)
{
    return readConverted([this](double* v, unsigned int n) { return getDefaults(v, n); }, a, b);
}
MStatus MFnNumericAttribute::getDefault(double& a, double& b, double& c)
{
    return readConverted([this](double* v, unsigned int n) { return getDefaults(v, n); }, a, b, c);
}
MStatus MFnNumericAttribute::getDefault(double& a, double& b, double& c, double& d)
{
    return readConverted(
        [this](double* v, unsigned int n) { return getDefaults(v, n); }, a, b, c, d);
}
// Reads what createAddr or the pointer form of setDefault stored; d is untouched for other value
// types.
MStatus MFnNumericAttribute::getDefault(void*& d)
{
    MStatus status;
    Attribute* a = attributeObject(&status);
    if (!a || a->valueType() != ValueType::Addr)
        return MStatus::kInvalidParameter;
    d = m_addrDefault;
    return MStatus::kSuccess;
}

namespace {

// Limits: per component for compounds (also kept on the children), [0] for a scalar.
MStatus setLimit(Attribute* a, bool max, const double* values, unsigned int count)
{
    if (!a)
        return MStatus::kInvalidParameter;
    const unsigned int n = a->isPacked() ? static_cast<unsigned int>(a->children().size()) : 1;
    // One value is needed per component, with no spreading of a single value as setDefaults does,
    // so setMin(0) on a triple is refused. Compounds of four get no hard limits.
    if (count != n || n > 3)
        return MStatus::kInvalidParameter;
    for (unsigned int i = 0; i < n; ++i) {
        (max ? a->maxValue : a->minValue)[i] = values[i];
        if (a->isPacked()) {
            // The child keeps its limit in slot 0 whatever its position: a minimum of (0, 1, 2)
            // puts 1 into slot 1 of the parent and into slot 0 of the second child.
            Attribute* c = a->children()[i].get();
            (max ? c->maxValue : c->minValue)[0] = values[i];
            (max ? c->hasMax : c->hasMin) = true;
        }
    }
    (max ? a->hasMax : a->hasMin) = true;
    return MStatus::kSuccess;
}

MStatus getLimit(const Attribute* a, bool max, double* values, unsigned int count)
{
    // A limit that was never set counts as a failure, so a caller cannot mistake the slot's
    // contents for a real limit.
    if (!a || !(max ? a->hasMax : a->hasMin))
        return MStatus::kInvalidParameter;
    const unsigned int n = a->isPacked() ? static_cast<unsigned int>(a->children().size()) : 1;
    if (count != n)
        return MStatus::kInvalidParameter;
    // Reads the parent's own copy, whereas getDefaults goes to the children.
    for (unsigned int i = 0; i < n; ++i)
        values[i] = (max ? a->maxValue : a->minValue)[i];
    return MStatus::kSuccess;
}

} // namespace

MStatus MFnNumericAttribute::setMin(double a)
{
    const double v[] = {a};
    // The lookup status can be dropped, as setLimit answers a null attribute with
    // kInvalidParameter itself.
    return setLimit(attributeObject(nullptr), false, v, 1);
}
MStatus MFnNumericAttribute::setMin(double a, double b)
{
    const double v[] = {a, b};
    return setLimit(attributeObject(nullptr), false, v, 2);
}
MStatus MFnNumericAttribute::setMin(double a, double b, double c)
{
    const double v[] = {a, b, c};
    return setLimit(attributeObject(nullptr), false, v, 3);
}
MStatus MFnNumericAttribute::setMax(double a)
{
    const double v[] = {a};
    return setLimit(attributeObject(nullptr), true, v, 1);
}
MStatus MFnNumericAttribute::setMax(double a, double b)
{
    const double v[] = {a, b};
    return setLimit(attributeObject(nullptr), true, v, 2);
}
MStatus MFnNumericAttribute::setMax(double a, double b, double c)
{
    const double v[] = {a, b, c};
    return setLimit(attributeObject(nullptr), true, v, 3);
}
// Soft limits are one number on the attribute itself. They are not passed on to children or
// compared with the hard limits.
MStatus MFnNumericAttribute::setSoftMin(double value)
{
    Attribute* a = attributeObject(nullptr);
    if (!a)
        return MStatus::kInvalidParameter;
    a->softMin = value;
    a->hasSoftMin = true;
    return MStatus::kSuccess;
}
MStatus MFnNumericAttribute::setSoftMax(double value)
{
    Attribute* a = attributeObject(nullptr);
    if (!a)
        return MStatus::kInvalidParameter;
    a->softMax = value;
    a->hasSoftMax = true;
    return MStatus::kSuccess;
}
// False can mean either no limit or no attribute; ReturnStatus separates the two.
bool MFnNumericAttribute::hasMin(MStatus* ReturnStatus) const
{
    Attribute* a = attributeObject(ReturnStatus);
    return a && a->hasMin;
}
bool MFnNumericAttribute::hasMax(MStatus* ReturnStatus) const
{
    Attribute* a = attributeObject(ReturnStatus);
    return a && a->hasMax;
}
bool MFnNumericAttribute::hasSoftMin(MStatus* ReturnStatus) const
{
    Attribute* a = attributeObject(ReturnStatus);
    return a && a->hasSoftMin;
}
bool MFnNumericAttribute::hasSoftMax(MStatus* ReturnStatus) const
{
    Attribute* a = attributeObject(ReturnStatus);
    return a && a->hasSoftMax;
}
MStatus MFnNumericAttribute::getMin(double& a) const
{
    // getLimit writes only after its checks pass, so a keeps its value on failure.
    return getLimit(attributeObject(nullptr), false, &a, 1);
}
MStatus MFnNumericAttribute::getMin(double& a, double& b) const
{
    double v[2];
    MStatus s = getLimit(attributeObject(nullptr), false, v, 2);
    // v is filled only on success, so it must not be read otherwise, and the caller's variables
    // stay as they were.
    if (s) {
        a = v[0];
        b = v[1];
    }
    return s;
}
MStatus MFnNumericAttribute::getMin(double& a, double& b, double& c) const
{
    double v[3];
    MStatus s = getLimit(attributeObject(nullptr), false, v, 3);
    if (s) {
        a = v[0];
        b = v[1];
        c = v[2];
    }
    return s;
}
MStatus MFnNumericAttribute::getMax(double& a) const
{
    return getLimit(attributeObject(nullptr), true, &a, 1);
}
MStatus MFnNumericAttribute::getMax(double& a, double& b) const
{
    double v[2];
    MStatus s = getLimit(attributeObject(nullptr), true, v, 2);
    if (s) {
        a = v[0];
        b = v[1];
    }
    return s;
}
// Succeeds only for a compound of three whose maximum has been set.
MStatus MFnNumericAttribute::getMax(double& a, double& b, double& c) const
{
    double v[3];
    MStatus s = getLimit(attributeObject(nullptr), true, v, 3);
    if (s) {
        a = v[0];
        b = v[1];
        c = v[2];
    }
    return s;
}
MStatus MFnNumericAttribute::getSoftMin(double& value) const
{
    Attribute* a = attributeObject(nullptr);
    // The flag has to be checked, because softMin by itself does not show whether it was ever set.
    if (!a || !a->hasSoftMin)
        return MStatus::kInvalidParameter;
    value = a->softMin;
    return MStatus::kSuccess;
}
MStatus MFnNumericAttribute::getSoftMax(double& value) const
{
    Attribute* a = attributeObject(nullptr);
    if (!a || !a->hasSoftMax)
        return MStatus::kInvalidParameter;
    value = a->softMax;
    return MStatus::kSuccess;
}
