// MPlug: one attribute of one node, read, set and connected.
#include "base/output.h"
#include "dg/data.h"
#include "dg/dataAccess.h"
#include "dg/graph.h"
#include "dg/plugPresentation.h"

#include <maya/MAngle.h>
#include <maya/MDGContext.h>
#include <maya/MDataHandle.h>
#include <maya/MDistance.h>
#include <maya/MIntArray.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MTime.h>

#include <cstdio>
#include <memory>

using vnhost::Attribute;
using vnhost::Evaluation;
using vnhost::Location;
using vnhost::Node;
using vnhost::PlugAccess;
using vnhost::PlugAddress;
using vnhost::Slot;
using vnhost::ValueType;

namespace vnhost {

// Reads, sets and navigates one attribute of one node, held as a node pointer, an attribute
// pointer and logical array indices. PlugAccess::address gives a bare-pointer view for the
// evaluation code, and PlugAccess::plug turns such a view back into an owning plug. Value reads go
// through read, which fills a Reading that getNumber, getText, getObject or getHandle converts,
// apart from a short path in getValue(double). Sets go through setNumber, setText, setHandleValue
// or setObjectValue. Time is stored in seconds but passed as numbers in the UI unit.
PlugAddress PlugAccess::address(const MPlug& plug)
{
    PlugAddress a;
    a.node = plug.m_node.get();
    a.attribute = plug.m_attribute.get();
    a.count = plug.m_indexCount;
    for (unsigned int k = 0; k < MPlug::kMaxArrayDepth; ++k)
        a.indices[k] = plug.m_indices[k];
    return a;
}

// The reverse of address: it takes shared ownership of node and attribute, so the result keeps
// both alive, while the address itself owns nothing. A null address gives a null plug.
MPlug PlugAccess::plug(const PlugAddress& address)
{
    MPlug p;
    if (address.isNull())
        return p;
    p.m_node = address.node->shared();
    p.m_attribute = std::static_pointer_cast<Attribute>(address.attribute->shared_from_this());
    p.m_indexCount = address.count;
    // Places beyond count are filled with kNoIndex, so leftovers in the address do not reach the
    // plug. With a count of 1 and indices 5 and 9, the plug holds 5 and then kNoIndex.
    for (unsigned int k = 0; k < MPlug::kMaxArrayDepth; ++k)
        p.m_indices[k] = k < address.count ? address.indices[k] : MPlug::kNoIndex;
    return p;
}

} // namespace vnhost

namespace {

// A copy of a borrowed plug's pointer that holds its object as any other plug does.
std::shared_ptr<Node> owning(const std::shared_ptr<Node>& node)
{
    // A pointer that is set but has a use count of zero is borrowed: it points at the node without
    // holding it. Copying it as it is would give another pointer that does not keep the node
    // alive, so a counted one is fetched from the node.
    return node && node.use_count() == 0 ? node->shared() : node;
}

std::shared_ptr<Attribute> owning(const std::shared_ptr<Attribute>& attribute)
{
    // The same rule for attributes; the cast is needed because shared_from_this gives a pointer to
    // a base type.
    return attribute && attribute.use_count() == 0
        ? std::static_pointer_cast<Attribute>(attribute->shared_from_this())
        : attribute;
}

} // namespace

namespace {

bool setStatus(MStatus* status, MStatus::MStatusCode code)
{
    if (status)
        *status = code;
    return code == MStatus::kSuccess;
}

bool usable(const PlugAddress& a)
{
    // The null test must come first, as liveness is asked through the node pointer. A plug can
    // outlive its node's place in the scene, so holding the pointer alone is not enough.
    return !a.isNull() && a.node->isAlive();
}

// A value read from a plug: the evaluated slot, or the attribute's default for a missing
// element.
struct Reading {
    // Borrowed: it points into the node's slots, into storage or into defaults below. Use it only
    // while this Reading lives, and copy the slot to keep the value longer.
    const Slot* slot = nullptr;
    // Below zero means the whole slot; otherwise the plug is one number of its parent's slot, at
    // this position.
    int component = -1;
    // Owns the slot when evaluation found no location and the value had to be built from the
    // attribute's defaults.
    std::shared_ptr<Slot> defaults;
    std::unique_ptr<vnhost::Storage> storage; ///< a timed evaluation's own storage
    MStatus status;
};

// Evaluates the plug in the context (the current one when `context` is null).
void read(const PlugAddress& a, const MDGContext* context, Reading& out)
{
    if (!usable(a)) {
        out.status = MStatus::kInvalidParameter;
        return;
    }
    vnhost::Storage* storage = nullptr;
    // A given context decides alone whether the read is timed; the current context counts just
    // when none was passed. A normal context is the untimed case.
    const bool timed = context ? !context->isNormal() : Evaluation::currentIsTimed();
    if (!timed)
        if (const Slot* initial = Evaluation::cleanDefault(a)) {
            // Still at its default: read without making the node's slot.
            out.slot = initial;
            out.component = a.attribute->component();
            return;
        }
    // Saved before the switch so it can be put back after evaluating.
    MDGContext previous = Evaluation::current();
    if (timed) {
        const double seconds = context ? context->timeSeconds() : Evaluation::currentTimeSeconds();
        // A timed read evaluates into storage of its own instead of passing null. The Reading
        // keeps that storage, since the slot found in it must stay alive after this function
        // returns.
        out.storage = std::make_unique<vnhost::Storage>(seconds);
        storage = out.storage.get();
        Evaluation::setCurrent(MDGContext::fromSeconds(seconds));
    }
    MStatus status;
    Location location = Evaluation::evaluate(a, storage, &status);
    // Restored before the status is looked at, so a failed evaluation does not leave the timed
    // context as the current one.
    if (timed)
        Evaluation::setCurrent(previous);
    if (!status) {
        out.status = status;
        return;
    }
    if (location) {
        out.slot = location.slot;
        out.component = location.component;
        return;
    }
    // A component attribute has no slot of its own; its number lies in the parent's slot, so the
    // defaults are built from the parent.
    Attribute* holder = a.attribute->component() >= 0 ? a.attribute->parent() : a.attribute;
    out.defaults = std::make_shared<Slot>();
    // The second argument is true for an element plug and for a holder that has an owning array.
    // isDefaultValue builds its defaults by the same rule, so the two must be changed together.
    out.defaults->reset(*holder, a.isElement() || holder->owningArray() != nullptr);
    out.slot = out.defaults.get();
    out.component = a.attribute->component();
}

bool isTime(const Attribute* attribute)
{
    return attribute->kind() == Attribute::Kind::Unit
        && attribute->unitType() == MFnUnitAttribute::kTime;
}

// The factor between stored seconds and UI time. At film rate it is 24, so 2 seconds read as 48
// and a set of 48 stores 2.
double uiPerSecond()
{
    return MTime::unitsPerSecond(MTime::uiUnit());
}

double numberOf(const PlugAddress& a, const Reading& r)
{
    // A whole slot, component below zero, is read at position 0; callers make sure that it holds a
    // single number.
    const double value = r.slot->asDouble(r.component < 0 ? 0 : r.component);
    return isTime(a.attribute) ? value * uiPerSecond() : value;
}

bool isNumber(const Slot* slot)
{
    return vnhost::componentCount(slot->type) == 1 && slot->type != ValueType::Addr;
}

// Evaluates the plug and converts its number to T. value is written on success alone, so on
// failure the caller's variable keeps what it had.
template <typename T> MStatus getNumber(const MPlug& plug, const MDGContext* context, T& value)
{
    const PlugAddress a = PlugAccess::address(plug);
    Reading r;
    read(a, context, r);
    if (!r.status)
        return r.status;
    // A slot of several numbers, a string or data cannot be read as one number, unless the plug
    // names one component of it.
    if (!isNumber(r.slot) && r.component < 0)
        return MStatus::kInvalidParameter;
    // A 64-bit integer is taken straight from the slot, because a double holds integers exactly
    // only up to 2^53: 9007199254740993 would come back as 9007199254740992. For bool any value
    // other than zero is true, so 0.5 is true, where a cast to int would give 0.
    if constexpr (std::is_same_v<T, MInt64>)
        value = r.slot->type == ValueType::Int64 ? r.slot->number.l
                                                 : static_cast<MInt64>(numberOf(a, r));
    else if constexpr (std::is_same_v<T, bool>)
        value = numberOf(a, r) != 0.0;
    else
        value = static_cast<T>(numberOf(a, r));
    return MStatus::kSuccess;
}

MStatus getText(const MPlug& plug, const MDGContext* context, MString& value)
{
    const PlugAddress a = PlugAccess::address(plug);
    Reading r;
    read(a, context, r);
    if (!r.status)
        return r.status;
    // The order of the tests matters from here on: stored strings, then string data, then enum
    // names, then plain numbers. What fits none of them is refused.
    if (r.slot->type == ValueType::String) {
        // A string slot may have no heavy part yet, which reads as an empty string.
        value = r.slot->heavy ? r.slot->heavy->string : MString();
        return MStatus::kSuccess;
    }
    // Heavy data of another kind falls through to the later tests.
    if (r.slot->heavy)
        if (auto* s = dynamic_cast<vnhost::StringData*>(vnhost::Data::from(r.slot->heavy->data))) {
            value = s->string;
            return MStatus::kSuccess;
        }
    // Must come before the number test, or an enum would read as its index instead of its field
    // name. A value without a field gives an empty string and still succeeds.
    if (a.attribute->kind() == Attribute::Kind::Enum) {
        const std::string* field = a.attribute->fieldName(r.slot->number.s[0]);
        value = field ? MString(field->c_str()) : MString();
        return MStatus::kSuccess;
    }
    if (isNumber(r.slot) || r.component >= 0) {
        char text[64];
        // 17 significant digits are enough to get the same double back from the text, at the price
        // of forms such as 0.10000000000000001 for 0.1. The longest such text is well below 64
        // characters.
        std::snprintf(text, sizeof text, "%.17g", numberOf(a, r));
        value = text;
        return MStatus::kSuccess;
    }
    return MStatus::kInvalidParameter;
}

MStatus getObject(const MPlug& plug, const MDGContext* context, MObject& value)
{
    const PlugAddress a = PlugAccess::address(plug);
    Reading r;
    read(a, context, r);
    if (!r.status)
        return r.status;
    // The handle is given its own copy of the slot, because the one in r may belong to storage
    // that ends with this function.
    MDataHandle handle
        = vnhost::HandleAccess::owned(a.attribute, std::make_shared<Slot>(*r.slot), r.component);
    MObject data = handle.data();
    // The data object is cloned so that the caller gets an object separate from the one held by
    // the plug.
    if (r.slot->type == ValueType::Data)
        data = vnhost::Data::cloneObject(data);
    // Set in both outcomes. A null object is a valid answer for a data plug, which may simply be
    // empty, but means failure for other types.
    value = data;
    return data.isNull() && r.slot->type != ValueType::Data ? MStatus::kInvalidParameter
                                                            : MStatus::kSuccess;
}

MStatus getHandle(const MPlug& plug, const MDGContext* context, MDataHandle& value)
{
    const PlugAddress a = PlugAccess::address(plug);
    Reading r;
    read(a, context, r);
    if (!r.status)
        return r.status;
    // Copies the slot, so the handle stays usable after the Reading is gone and writing to it does
    // not change the plug.
    value = vnhost::HandleAccess::owned(a.attribute, std::make_shared<Slot>(*r.slot), r.component);
    return MStatus::kSuccess;
}

// Sets a number (converted to the stored type; time values are in the UI unit).
MStatus setNumber(const MPlug& plug, double value, const MInt64* exact = nullptr)
{
    const PlugAddress a = PlugAccess::address(plug);
    if (!usable(a))
        return MStatus::kInvalidParameter;
    // For a component the type that counts is the parent's, since that is the slot the number goes
    // into.
    const ValueType stored = a.attribute->component() >= 0 ? a.attribute->parent()->valueType()
                                                           : a.attribute->valueType();
    // Refuses types that hold no number, and whole plugs of several numbers, where one value would
    // not say which to set. Setting one component of them is allowed.
    if (vnhost::componentCount(stored) == 0
        || (vnhost::componentCount(stored) > 1 && a.attribute->component() < 0)) {
        vnhost::output::error("Cannot set '" + a.name() + "' to a number: it holds "
            + (vnhost::componentCount(stored) > 1 ? "several numbers" : "no number") + ".");
        return MStatus::kInvalidParameter;
    }
    // Back from the UI unit to seconds, the opposite of numberOf: 48 at film rate is stored as 2.
    if (isTime(a.attribute))
        value /= uiPerSecond();
    return Evaluation::set(a, [&](const Location& l) {
        // exact carries the integer beside its double form, so large 64-bit values are stored
        // without rounding.
        if (exact)
            l.slot->setInteger(*exact, l.component);
        else
            l.slot->setNumber(value, l.component);
    });
}

MStatus setText(const MPlug& plug, const MString& value)
{
    const PlugAddress a = PlugAccess::address(plug);
    if (!usable(a))
        return MStatus::kInvalidParameter;
    if (a.attribute->valueType() == ValueType::String)
        return Evaluation::set(a, [&](const Location& l) { l.slot->heavyValue().string = value; });
    // A name is looked up and set as its number, so text read by getText can be set again. An
    // unknown name is an error and changes nothing.
    if (a.attribute->kind() == Attribute::Kind::Enum) {
        short field = 0;
        if (!a.attribute->fieldValue(value.str(), &field)) {
            vnhost::output::error("'" + value.str() + "' is not a field of '" + a.name() + "'.");
            return MStatus::kInvalidParameter;
        }
        return setNumber(plug, field);
    }
    // Data attributes take text when they are typed as string or are generic. A new StringData is
    // made for each set, so an object handed out earlier is not altered.
    if (a.attribute->valueType() == ValueType::Data
        && (a.attribute->dataType() == MFnData::kString
            || a.attribute->kind() == Attribute::Kind::Generic)) {
        auto data = std::make_shared<vnhost::StringData>();
        data->string = value;
        MObject object(data);
        return Evaluation::set(a, [&](const Location& l) { l.slot->heavyValue().data = object; });
    }
    vnhost::output::error("Cannot set '" + a.name() + "' to a string.");
    return MStatus::kInvalidParameter;
}

MStatus setHandleValue(const MPlug& plug, const MDataHandle& handle)
{
    const PlugAddress a = PlugAccess::address(plug);
    // A handle without a slot has no value to copy.
    if (!usable(a) || !vnhost::HandleAccess::slot(handle))
        return MStatus::kInvalidParameter;
    // Asked before a location is looked up, so a plug that may not be set is turned away with
    // nothing written.
    if (!Evaluation::checkSettable(a))
        return MStatus::kFailure;
    Location l = Evaluation::locate(a, nullptr, true);
    if (!l)
        return MStatus::kInvalidParameter;
    // Some nodes check a value before it is stored. The handle is then copied into a staged
    // location, and the result says whether the set has been dealt with.
    if (Evaluation::validatesSets(a)) {
        MStatus copied;
        const MStatus routed = Evaluation::validateAndSet(a, l, [&](const Location& staged) {
            MDataHandle target = vnhost::HandleAccess::handle(a.node, nullptr, a.attribute, staged);
            copied = target.copy(handle);
        });
        // A failed copy is reported ahead of the routed status, since it is the cause. copied
        // starts as success, so it does not get in the way if the copy was not run.
        if (!copied)
            return copied;
        // kUnknownParameter means the set was not taken over, so it goes on to the direct path
        // below; other results are final.
        if (routed != MStatus::kUnknownParameter)
            return routed;
        // Looked up again because the slot pointer was taken before validation ran and is not
        // carried across it.
        l = Evaluation::locate(a, nullptr, true);
        if (!l)
            return MStatus::kInvalidParameter;
    }
    MDataHandle target = vnhost::HandleAccess::handle(a.node, nullptr, a.attribute, l);
    MStatus status = target.copy(handle);
    if (!status)
        return status;
    // A direct set ends here, after the value is in place; setObjectValue closes its set in the
    // same way. A failed copy returns before it.
    return Evaluation::finishSet(a, l);
}

MStatus setObjectValue(const MPlug& plug, const MObject& value)
{
    const PlugAddress a = PlugAccess::address(plug);
    if (!usable(a))
        return MStatus::kInvalidParameter;
    if (!Evaluation::checkSettable(a))
        return MStatus::kFailure;
    Location l = Evaluation::locate(a, nullptr, true);
    if (!l)
        return MStatus::kInvalidParameter;
    // Write into a copy first, so a refused value leaves the plug as it was.
    auto copy = std::make_shared<Slot>(*l.slot);
    MDataHandle staged = vnhost::HandleAccess::owned(a.attribute, copy, l.component);
    MStatus status = staged.set(value);
    if (!status) {
        vnhost::output::error("Cannot set '" + a.name() + "': the data object does not fit it.");
        return status;
    }
    // Just the one number is written back, so the other components in the parent's slot keep their
    // values.
    if (l.component >= 0)
        l.slot->setNumber(copy->asDouble(l.component), l.component);
    else
        l.slot->copyValueFrom(*copy);
    // For data the slot takes the very object staged in the copy, as that is the one that was
    // accepted.
    if (l.slot->type == ValueType::Data && copy->heavy)
        l.slot->heavyValue().data = copy->heavy->data;
    return Evaluation::finishSet(a, l);
}

} // namespace

// A copy made from a borrowed plug becomes an owning one, so it may be kept after the lender is
// gone.
MPlug::MPlug(const MPlug& in)
    : m_node(owning(in.m_node)), m_attribute(owning(in.m_attribute)), m_indexCount(in.m_indexCount)
{
    for (unsigned int k = 0; k < kMaxArrayDepth; ++k)
        m_indices[k] = in.m_indices[k];
}

MPlug::~MPlug() = default;

MPlug& MPlug::operator=(const MPlug& other)
{
    if (this != &other) {
        // As in the copy constructor, the result owns its node and attribute even when the source
        // merely borrows them.
        m_node = owning(other.m_node);
        m_attribute = owning(other.m_attribute);
        for (unsigned int k = 0; k < kMaxArrayDepth; ++k)
            m_indices[k] = other.m_indices[k];
        m_indexCount = other.m_indexCount;
    }
    return *this;
}

std::shared_ptr<vnhost::Node> MPlug::sharedNode() const
{
    return owning(m_node);
}

// Leaves the plug null when either object is of the wrong kind or the attribute does not belong to
// the node. No status is given, so the caller tests isNull.
MPlug::MPlug(const MObject& node, const MObject& attribute)
{
    std::shared_ptr<Node> n = Node::sharedFrom(node);
    std::shared_ptr<Attribute> a = Attribute::sharedFrom(attribute);
    if (!n || !a || !n->hasAttribute(a.get()))
        return;
    *this = PlugAccess::plug(Evaluation::plugOf(n.get(), a.get()));
}

bool MPlug::operator==(const MPlug& other) const
{
    return PlugAccess::address(*this) == PlugAccess::address(other);
}

bool MPlug::operator==(const MObject& other) const
{
    // Compares the attribute and ignores the node and the indices: plugs of the same attribute on
    // two nodes both equal that attribute object. A null plug equals no object.
    return m_attribute && other.get() == m_attribute.get();
}

bool MPlug::operator!=(const MPlug& other) const
{
    return !(*this == other);
}

bool MPlug::operator!=(const MObject& other) const
{
    return !(*this == other);
}

// The index counts existing elements and is not the logical index; with elements 0 and 7, [1] is
// element 7.
MPlug MPlug::operator[](unsigned int physicalIndex) const
{
    return elementByPhysicalIndex(physicalIndex);
}

MPlug MPlug::operator[](MObject& attr) const
{
    return child(attr);
}

MPlug::operator MObject() const
{
    return attribute();
}

bool MPlug::operator!() const
{
    return isNull();
}

// Moves the plug to another attribute of the same node. On failure the plug is left as it was.
MStatus MPlug::setAttribute(MObject& attribute)
{
    std::shared_ptr<Attribute> a = Attribute::sharedFrom(attribute);
    if (!m_node || !a || !m_node->hasAttribute(a.get()))
        return MStatus::kInvalidParameter;
    *this = PlugAccess::plug(Evaluation::plugOf(m_node.get(), a.get()));
    return MStatus::kSuccess;
}

MObject MPlug::attribute(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus, m_attribute ? MStatus::kSuccess : MStatus::kInvalidParameter);
    return m_attribute ? m_attribute->object() : MObject();
}

MObject MPlug::node(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus, m_node ? MStatus::kSuccess : MStatus::kInvalidParameter);
    return m_node ? m_node->object() : MObject();
}

MString MPlug::name(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus, isNull() ? MStatus::kInvalidParameter : MStatus::kSuccess);
    return MString(PlugAccess::address(*this).name(true, true));
}

// The unnamed flags have no effect; just the node name and long name choices do.
MString MPlug::partialName(
    bool includeNodeName, bool, bool, bool, bool, bool useLongNames, MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus, isNull() ? MStatus::kInvalidParameter : MStatus::kSuccess);
    return MString(PlugAccess::address(*this).name(useLongNames, includeNodeName));
}

MString MPlug::info(MStatus* ReturnStatus) const
{
    return name(ReturnStatus);
}

bool MPlug::isNull(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus, MStatus::kSuccess);
    return !m_node || !m_attribute;
}

bool MPlug::isArray(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus, isNull() ? MStatus::kInvalidParameter : MStatus::kSuccess);
    return PlugAccess::address(*this).isArray();
}

bool MPlug::isElement(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus, isNull() ? MStatus::kInvalidParameter : MStatus::kSuccess);
    return PlugAccess::address(*this).isElement();
}

bool MPlug::isCompound(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus, isNull() ? MStatus::kInvalidParameter : MStatus::kSuccess);
    return m_attribute && !m_attribute->children().empty();
}

// Comes down to whether the attribute has a parent, so arrays and elements below a compound count
// as children too.
bool MPlug::isChild(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus, isNull() ? MStatus::kInvalidParameter : MStatus::kSuccess);
    return m_attribute && m_attribute->parent() && !isArray() && !isElement()
        ? true
        : m_attribute && m_attribute->parent() != nullptr;
}

bool MPlug::isDynamic(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus, isNull() ? MStatus::kInvalidParameter : MStatus::kSuccess);
    return m_attribute && m_attribute->flags.dynamic;
}

bool MPlug::isKeyable(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus, isNull() ? MStatus::kInvalidParameter : MStatus::kSuccess);
    return !isNull() && vnhost::plugKeyable(*this);
}

MStatus MPlug::setKeyable(bool keyable)
{
    if (isNull())
        return MStatus::kInvalidParameter;
    vnhost::setPlugKeyable(*this, keyable);
    return MStatus::kSuccess;
}

bool MPlug::isChannelBox(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus, isNull() ? MStatus::kInvalidParameter : MStatus::kSuccess);
    return !isNull() && vnhost::plugChannelBox(*this);
}

MStatus MPlug::setChannelBox(bool channelBox)
{
    if (isNull())
        return MStatus::kInvalidParameter;
    vnhost::setPlugChannelBox(*this, channelBox);
    return MStatus::kSuccess;
}

bool MPlug::isLocked(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus, isNull() ? MStatus::kInvalidParameter : MStatus::kSuccess);
    return !isNull() && Evaluation::isLocked(PlugAccess::address(*this));
}

MStatus MPlug::setLocked(bool locked)
{
    if (isNull())
        return MStatus::kInvalidParameter;
    Evaluation::setLocked(PlugAccess::address(*this), locked);
    return MStatus::kSuccess;
}

bool MPlug::isNetworked(MStatus* ReturnStatus) const
{
    return isConnected(ReturnStatus);
}

bool MPlug::isSource(MStatus* ReturnStatus) const
{
    MPlugArray destinations;
    connectedTo(destinations, false, true, ReturnStatus);
    return destinations.length() > 0;
}

bool MPlug::isDestination(MStatus* ReturnStatus) const
{
    return !source(ReturnStatus).isNull();
}

bool MPlug::isFromReferencedFile(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus, MStatus::kSuccess);
    return false;
}

bool MPlug::isDefaultValue(bool, MStatus* ReturnStatus) const
{
    const PlugAddress a = PlugAccess::address(*this);
    // A plug whose array indices are not all chosen does not name one value, so it cannot be
    // compared.
    if (!usable(a) || !a.isComplete()) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return false;
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    Reading r;
    read(a, nullptr, r);
    if (!r.status)
        return false;
    // A component is compared with its own position in the parent's defaults, so its siblings do
    // not affect the answer.
    Attribute* holder = a.attribute->component() >= 0 ? a.attribute->parent() : a.attribute;
    Slot defaults;
    defaults.reset(*holder, a.isElement() || holder->owningArray() != nullptr);
    const unsigned int n = vnhost::componentCount(r.slot->type);
    if (r.component >= 0)
        return r.slot->asDouble(r.component) == defaults.asDouble(r.component);
    if (n > 0) {
        // All numbers must be equal exactly; there is no tolerance.
        for (unsigned int c = 0; c < n; ++c)
            if (r.slot->asDouble(static_cast<int>(c)) != defaults.asDouble(static_cast<int>(c)))
                return false;
        return true;
    }
    switch (r.slot->type) {
    case ValueType::String:
        // A missing heavy part counts as an empty string on both sides.
        return (r.slot->heavy ? r.slot->heavy->string : MString())
            == (defaults.heavy ? defaults.heavy->string : MString());
    case ValueType::Matrix:
        return r.slot->heavy && defaults.heavy && r.slot->heavy->matrix == defaults.heavy->matrix;
    case ValueType::Data: return !r.slot->heavy || r.slot->heavy->data.isNull();
    default: return true;
    }
}

unsigned int MPlug::logicalIndex(MStatus* ReturnStatus) const
{
    const PlugAddress a = PlugAccess::address(*this);
    if (!a.isElement()) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MPlug::kNoIndex;
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    // The last index in use is the plug's own. For a[3].b[7] the indices are 3 and 7 with a count
    // of 2, and the answer is 7.
    return a.indices[a.count - 1];
}

MStatus MPlug::selectAncestorLogicalIndex(unsigned int index, const MObject& attribute)
{
    if (isNull())
        return MStatus::kInvalidParameter;
    // Collected outermost first, because position k in this list is also the position in
    // m_indices.
    std::vector<const Attribute*> arrays;
    for (const Attribute* a = m_attribute.get(); a; a = a->parent())
        if (a->flags.array)
            arrays.insert(arrays.begin(), a);
    int k = -1;
    if (const Attribute* wanted = Attribute::from(attribute)) {
        for (size_t i = 0; i < arrays.size(); ++i)
            if (arrays[i] == wanted)
                k = static_cast<int>(i);
    } else {
        // The nearest array above this plug's attribute (or the attribute itself).
        const int above = static_cast<int>(arrays.size()) - (m_attribute->flags.array ? 2 : 1);
        // For c in a[].b[].c the arrays are a and b, so above is 2 - 1 = 1, which is b. For b
        // itself it is 2 - 2 = 0, which is a. An array with none above it gives -1 and falls back
        // to the last entry, itself.
        k = above >= 0 ? above : static_cast<int>(arrays.size()) - 1;
    }
    // k is still -1 when the wanted attribute is not an array on the way up, or when there are no
    // arrays at all.
    if (k < 0 || k >= static_cast<int>(kMaxArrayDepth))
        return MStatus::kInvalidParameter;
    m_indices[k] = index;
    // The count grows but does not shrink, so changing an outer index keeps the inner ones: with
    // a[3].b[7], index 5 for a gives a[5].b[7].
    if (m_indexCount < k + 1)
        m_indexCount = static_cast<unsigned char>(k + 1);
    return MStatus::kSuccess;
}

namespace {

// Gives null for plugs that are not arrays, are incomplete or have no elements yet. With evaluate
// false it peeks at the slot as it stands; otherwise the plug is evaluated first. The pointer is
// borrowed from the slot, so use it before anything changes the array.
const vnhost::ElementArray* elementsOf(const MPlug& plug, bool evaluate)
{
    const PlugAddress a = PlugAccess::address(plug);
    if (!usable(a) || !a.isArray() || !a.isComplete())
        return nullptr;
    if (!evaluate) {
        const Slot* slot = Evaluation::peek(a);
        return slot ? slot->elements.get() : nullptr;
    }
    Location l = Evaluation::evaluate(a, nullptr, nullptr);
    return l ? l.slot->elements.get() : nullptr;
}

} // namespace

unsigned int MPlug::numElements(MStatus* ReturnStatus) const
{
    // Counts the elements that exist now without evaluating, and arrays are sparse: elements 0 and
    // 7 make 2, not 8.
    const vnhost::ElementArray* elements = elementsOf(*this, false);
    const bool array = PlugAccess::address(*this).isArray();
    setStatus(ReturnStatus, array ? MStatus::kSuccess : MStatus::kInvalidParameter);
    return elements ? static_cast<unsigned int>(elements->items.size()) : 0;
}

unsigned int MPlug::evaluateNumElements(MStatus* ReturnStatus)
{
    // Evaluates first, so elements written by that evaluation are counted, unlike in numElements.
    const vnhost::ElementArray* elements = elementsOf(*this, true);
    const bool array = PlugAccess::address(*this).isArray();
    setStatus(ReturnStatus, array ? MStatus::kSuccess : MStatus::kInvalidParameter);
    return elements ? static_cast<unsigned int>(elements->items.size()) : 0;
}

MStatus MPlug::setNumElements(unsigned int)
{
    return isArray() ? MStatus::kSuccess : MStatus::kInvalidParameter;
}

unsigned int MPlug::getExistingArrayAttributeIndices(MIntArray& indices, MStatus* ReturnStatus)
{
    indices.clear();
    const vnhost::ElementArray* elements = elementsOf(*this, false);
    setStatus(ReturnStatus, isArray() ? MStatus::kSuccess : MStatus::kInvalidParameter);
    if (!elements)
        return 0;
    // Logical indices in physical order, so entry i belongs to elementByPhysicalIndex(i).
    for (const auto& e : elements->items)
        indices.append(static_cast<int>(e->logical));
    return indices.length();
}

unsigned int MPlug::numChildren(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus, isCompound() ? MStatus::kSuccess : MStatus::kInvalidParameter);
    return m_attribute ? static_cast<unsigned int>(m_attribute->children().size()) : 0;
}

unsigned int MPlug::numConnectedChildren(MStatus* ReturnStatus) const
{
    unsigned int n = 0;
    for (unsigned int i = 0; i < numChildren(ReturnStatus); ++i)
        if (child(i).isConnected())
            ++n;
    return n;
}

unsigned int MPlug::numConnectedElements(MStatus* ReturnStatus) const
{
    unsigned int n = 0;
    const unsigned int count = numElements(ReturnStatus);
    for (unsigned int i = 0; i < count; ++i)
        if (elementByPhysicalIndex(i).isConnected())
            ++n;
    return n;
}

MPlug MPlug::child(MObject& attr, MStatus* ReturnStatus) const
{
    const PlugAddress a = PlugAccess::address(*this);
    Attribute* c = Attribute::from(attr);
    // Only direct children are taken. An array plug is refused because the children belong to its
    // elements, so an element must be chosen first.
    if (!usable(a) || !c || c->parent() != a.attribute || a.isArray()) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MPlug();
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    return PlugAccess::plug(Evaluation::childOf(a, c));
}

MPlug MPlug::child(unsigned int index, MStatus* ReturnStatus) const
{
    if (!m_attribute || index >= m_attribute->children().size()) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MPlug();
    }
    MObject attr = m_attribute->children()[index]->object();
    return child(attr, ReturnStatus);
}

MPlug MPlug::parent(MStatus* ReturnStatus) const
{
    const PlugAddress a = PlugAccess::address(*this);
    if (!usable(a) || !a.attribute->parent()) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MPlug();
    }
    PlugAddress up = a;
    // The first step goes from the element to its array and the second to the compound above:
    // a[1].b[2] to a[1].b to a[1]. An element of a top level array has no such parent and failed
    // above; array() is the way up from there.
    if (a.isElement()) // the parent of an element's attribute, with the element's index kept
        up = Evaluation::parentOf(Evaluation::parentOf(a));
    else
        up = Evaluation::parentOf(a);
    setStatus(ReturnStatus, MStatus::kSuccess);
    return PlugAccess::plug(up);
}

MPlug MPlug::array(MStatus* ReturnStatus) const
{
    const PlugAddress a = PlugAccess::address(*this);
    if (!usable(a) || !a.isElement()) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MPlug();
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    return PlugAccess::plug(Evaluation::parentOf(a));
}

// The element need not exist: the index is not compared with the existing ones. kNoIndex is
// refused because it marks an index that has not been chosen.
MPlug MPlug::elementByLogicalIndex(unsigned int logicalIndex, MStatus* ReturnStatus) const
{
    const PlugAddress a = PlugAccess::address(*this);
    if (!usable(a) || !a.isArray() || logicalIndex == kNoIndex) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MPlug();
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    return PlugAccess::plug(Evaluation::elementOf(a, logicalIndex));
}

// Turns a position among the existing elements into a logical index, so the plug keeps naming the
// same element when others are added before it. With elements 0 and 7, position 1 gives element 7.
MPlug MPlug::elementByPhysicalIndex(unsigned int physicalIndex, MStatus* ReturnStatus) const
{
    const vnhost::ElementArray* elements = elementsOf(*this, false);
    if (!elements || physicalIndex >= elements->items.size()) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MPlug();
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    return PlugAccess::plug(
        Evaluation::elementOf(PlugAccess::address(*this), elements->items[physicalIndex]->logical));
}

MPlug MPlug::connectionByPhysicalIndex(unsigned int physicalIndex, MStatus* ReturnStatus) const
{
    unsigned int seen = 0;
    const unsigned int count = numElements();
    for (unsigned int i = 0; i < count; ++i) {
        MPlug element = elementByPhysicalIndex(i);
        // seen goes up for connected elements alone, as the test stops before it for the others.
        // With elements 0, 4 and 7 of which 4 and 7 are connected, index 1 gives 7.
        if (element.isConnected() && seen++ == physicalIndex) {
            setStatus(ReturnStatus, MStatus::kSuccess);
            return element;
        }
    }
    setStatus(ReturnStatus, MStatus::kInvalidParameter);
    return MPlug();
}

bool MPlug::connectedTo(MPlugArray& array, bool asDst, bool asSrc, MStatus* ReturnStatus) const
{
    // Cleared before the checks, so a failed call leaves no old plugs behind.
    array.clear();
    const PlugAddress a = PlugAccess::address(*this);
    if (!usable(a)) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return false;
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    // Connections must end at exactly this plug; those on its children or elements are not listed.
    // Finding none returns false with a success status.
    if (asDst)
        for (const vnhost::Connection& c : a.node->incoming())
            if (c.destination == a)
                array.append(PlugAccess::plug(c.source));
    if (asSrc)
        for (const vnhost::Connection& c : a.node->outgoing())
            if (c.source == a)
                array.append(PlugAccess::plug(c.destination));
    return array.length() > 0;
}

bool MPlug::isConnected(MStatus* ReturnStatus) const
{
    MPlugArray plugs;
    return connectedTo(plugs, true, true, ReturnStatus);
}

MPlug MPlug::source(MStatus* ReturnStatus) const
{
    MPlugArray plugs;
    connectedTo(plugs, true, false, ReturnStatus);
    // The first incoming connection is the source; a null plug means there is none, or that this
    // plug is not usable, and the status tells which.
    return plugs.length() ? plugs[0] : MPlug();
}

MPlug MPlug::sourceWithConversion(MStatus* ReturnStatus) const
{
    return source(ReturnStatus);
}

bool MPlug::destinations(MPlugArray& theDestinations, MStatus* ReturnStatus) const
{
    return connectedTo(theDestinations, false, true, ReturnStatus);
}

bool MPlug::destinationsWithConversions(MPlugArray& theDestinations, MStatus* ReturnStatus) const
{
    return destinations(theDestinations, ReturnStatus);
}

// --- reading ------------------------------------------------------------------------------

MStatus MPlug::getValue(double& val) const
{
    // The clean scalar read: no allocation, no evaluation. The cheapest tests come first; a
    // node's liveness is read without the virtual call.
    const Attribute* a = m_attribute.get();
    Node* node = m_node.get();
    // Each test rules out a case that needs more than the first double of the slot: timed reads
    // use other storage, elements and components lie in other slots, and time must be scaled from
    // seconds to the UI unit.
    if (a && node && a->valueType() == ValueType::Double && !vnhost::Evaluation::currentIsTimed()
        && !a->owningArray() && !a->flags.array && !a->flags.internal && a->component() < 0
        && a->unitType() != MFnUnitAttribute::kTime) {
        // Only a made slot: a value still at its default goes the general way, so that this
        // path calls nothing and needs no stack frame.
        const Slot* s = node->findSlot(a->index());
        // A dirty slot needs evaluating and a dead node must be reported, so both go on to
        // getNumber.
        if (s && !s->dirty() && node->alive()) {
            val = s->number.d[0];
            return MStatus::kSuccess;
        }
    }
    return getNumber(*this, nullptr, val);
}

MStatus MPlug::getValue(float& val) const
{
    return getNumber(*this, nullptr, val);
}
MStatus MPlug::getValue(MInt64& val) const
{
    return getNumber(*this, nullptr, val);
}
MStatus MPlug::getValue(int& val) const
{
    return getNumber(*this, nullptr, val);
}
MStatus MPlug::getValue(short& val) const
{
    return getNumber(*this, nullptr, val);
}
MStatus MPlug::getValue(bool& val) const
{
    return getNumber(*this, nullptr, val);
}
MStatus MPlug::getValue(char& val) const
{
    return getNumber(*this, nullptr, val);
}
MStatus MPlug::getValue(MDistance& val) const
{
    double v = 0;
    MStatus s = getNumber(*this, nullptr, v);
    // The stored number is in centimetres whatever the UI unit is. On failure val keeps its old
    // value.
    if (s)
        val = MDistance(v, MDistance::kCentimeters);
    return s;
}
MStatus MPlug::getValue(MAngle& val) const
{
    double v = 0;
    MStatus s = getNumber(*this, nullptr, v);
    if (s)
        val = MAngle(v, MAngle::kRadians);
    return s;
}
MStatus MPlug::getValue(MTime& val) const
{
    double v = 0;
    MStatus s = getNumber(*this, nullptr, v);
    // getNumber has already turned the stored seconds into UI units, so the value must be labelled
    // with that same unit.
    if (s)
        val = MTime(v, MTime::uiUnit());
    return s;
}
MStatus MPlug::getValue(MString& val) const
{
    return getText(*this, nullptr, val);
}
MStatus MPlug::getValue(MObject& val) const
{
    return getObject(*this, nullptr, val);
}
MStatus MPlug::getValue(MDataHandle& val) const
{
    return getHandle(*this, nullptr, val);
}

MStatus MPlug::getValue(double& val, MDGContext& ctx) const
{
    return getNumber(*this, &ctx, val);
}
MStatus MPlug::getValue(float& val, MDGContext& ctx) const
{
    return getNumber(*this, &ctx, val);
}
MStatus MPlug::getValue(MInt64& val, MDGContext& ctx) const
{
    return getNumber(*this, &ctx, val);
}
MStatus MPlug::getValue(int& val, MDGContext& ctx) const
{
    return getNumber(*this, &ctx, val);
}
MStatus MPlug::getValue(short& val, MDGContext& ctx) const
{
    return getNumber(*this, &ctx, val);
}
MStatus MPlug::getValue(bool& val, MDGContext& ctx) const
{
    return getNumber(*this, &ctx, val);
}
MStatus MPlug::getValue(char& val, MDGContext& ctx) const
{
    return getNumber(*this, &ctx, val);
}
MStatus MPlug::getValue(MDistance& val, MDGContext& ctx) const
{
    double v = 0;
    MStatus s = getNumber(*this, &ctx, v);
    if (s)
        val = MDistance(v, MDistance::kCentimeters);
    return s;
}
MStatus MPlug::getValue(MAngle& val, MDGContext& ctx) const
{
    double v = 0;
    MStatus s = getNumber(*this, &ctx, v);
    if (s)
        val = MAngle(v, MAngle::kRadians);
    return s;
}
MStatus MPlug::getValue(MTime& val, MDGContext& ctx) const
{
    double v = 0;
    MStatus s = getNumber(*this, &ctx, v);
    if (s)
        val = MTime(v, MTime::uiUnit());
    return s;
}
MStatus MPlug::getValue(MString& val, MDGContext& ctx) const
{
    return getText(*this, &ctx, val);
}
MStatus MPlug::getValue(MObject& val, MDGContext& ctx) const
{
    return getObject(*this, &ctx, val);
}
MStatus MPlug::getValue(MDataHandle& val, MDGContext& ctx) const
{
    return getHandle(*this, &ctx, val);
}

namespace {

// On failure the result is a zero of type T, so a caller that must tell it from a real zero needs
// the status.
template <typename T> T asNumber(const MPlug& plug, const MDGContext* ctx, MStatus* status)
{
    T value{};
    MStatus s = getNumber(plug, ctx, value);
    setStatus(status, s.statusCode());
    return value;
}

} // namespace

double MPlug::asDouble(MStatus* ReturnStatus) const
{
    double value = 0;
    // Goes through getValue and not asNumber, to make use of its short path for clean doubles.
    MStatus s = getValue(value);
    setStatus(ReturnStatus, s.statusCode());
    return value;
}
float MPlug::asFloat(MStatus* ReturnStatus) const
{
    return asNumber<float>(*this, nullptr, ReturnStatus);
}
MInt64 MPlug::asInt64(MStatus* ReturnStatus) const
{
    return asNumber<MInt64>(*this, nullptr, ReturnStatus);
}
int MPlug::asInt(MStatus* ReturnStatus) const
{
    return asNumber<int>(*this, nullptr, ReturnStatus);
}
short MPlug::asShort(MStatus* ReturnStatus) const
{
    return asNumber<short>(*this, nullptr, ReturnStatus);
}
bool MPlug::asBool(MStatus* ReturnStatus) const
{
    return asNumber<bool>(*this, nullptr, ReturnStatus);
}
char MPlug::asChar(MStatus* ReturnStatus) const
{
    return asNumber<char>(*this, nullptr, ReturnStatus);
}
MAngle MPlug::asMAngle(MStatus* ReturnStatus) const
{
    return MAngle(asNumber<double>(*this, nullptr, ReturnStatus), MAngle::kRadians);
}
MDistance MPlug::asMDistance(MStatus* ReturnStatus) const
{
    return MDistance(asNumber<double>(*this, nullptr, ReturnStatus), MDistance::kCentimeters);
}
MTime MPlug::asMTime(MStatus* ReturnStatus) const
{
    return MTime(asNumber<double>(*this, nullptr, ReturnStatus), MTime::uiUnit());
}
MString MPlug::asString(MStatus* ReturnStatus) const
{
    MString value;
    MStatus s = getText(*this, nullptr, value);
    setStatus(ReturnStatus, s.statusCode());
    return value;
}
MObject MPlug::asMObject(MStatus* ReturnStatus) const
{
    MObject value;
    MStatus s = getObject(*this, nullptr, value);
    setStatus(ReturnStatus, s.statusCode());
    return value;
}

double MPlug::asDouble(const MDGContext& ctx, MStatus* ReturnStatus) const
{
    // Reads with a context do not take the short path, which looks at the node's own slot.
    return asNumber<double>(*this, &ctx, ReturnStatus);
}
float MPlug::asFloat(const MDGContext& ctx, MStatus* ReturnStatus) const
{
    return asNumber<float>(*this, &ctx, ReturnStatus);
}
MInt64 MPlug::asInt64(const MDGContext& ctx, MStatus* ReturnStatus) const
{
    return asNumber<MInt64>(*this, &ctx, ReturnStatus);
}
int MPlug::asInt(const MDGContext& ctx, MStatus* ReturnStatus) const
{
    return asNumber<int>(*this, &ctx, ReturnStatus);
}
short MPlug::asShort(const MDGContext& ctx, MStatus* ReturnStatus) const
{
    return asNumber<short>(*this, &ctx, ReturnStatus);
}
bool MPlug::asBool(const MDGContext& ctx, MStatus* ReturnStatus) const
{
    return asNumber<bool>(*this, &ctx, ReturnStatus);
}
char MPlug::asChar(const MDGContext& ctx, MStatus* ReturnStatus) const
{
    return asNumber<char>(*this, &ctx, ReturnStatus);
}
MAngle MPlug::asMAngle(const MDGContext& ctx, MStatus* ReturnStatus) const
{
    return MAngle(asNumber<double>(*this, &ctx, ReturnStatus), MAngle::kRadians);
}
MDistance MPlug::asMDistance(const MDGContext& ctx, MStatus* ReturnStatus) const
{
    return MDistance(asNumber<double>(*this, &ctx, ReturnStatus), MDistance::kCentimeters);
}
MTime MPlug::asMTime(const MDGContext& ctx, MStatus* ReturnStatus) const
{
    return MTime(asNumber<double>(*this, &ctx, ReturnStatus), MTime::uiUnit());
}
MString MPlug::asString(const MDGContext& ctx, MStatus* ReturnStatus) const
{
    MString value;
    MStatus s = getText(*this, &ctx, value);
    setStatus(ReturnStatus, s.statusCode());
    return value;
}
MObject MPlug::asMObject(const MDGContext& ctx, MStatus* ReturnStatus) const
{
    MObject value;
    MStatus s = getObject(*this, &ctx, value);
    setStatus(ReturnStatus, s.statusCode());
    return value;
}

// --- setting ------------------------------------------------------------------------------

MStatus MPlug::setValue(double val)
{
    return setNumber(*this, val);
}
MStatus MPlug::setValue(float val)
{
    return setNumber(*this, val);
}
MStatus MPlug::setValue(MInt64 val)
{
    // Also passes the integer itself, so the slot can take it without a trip through double.
    return setNumber(*this, static_cast<double>(val), &val);
}
MStatus MPlug::setValue(int val)
{
    return setNumber(*this, val);
}
MStatus MPlug::setValue(short val)
{
    return setNumber(*this, val);
}
MStatus MPlug::setValue(bool val)
{
    return setNumber(*this, val ? 1.0 : 0.0);
}
MStatus MPlug::setValue(char val)
{
    return setNumber(*this, val);
}
MStatus MPlug::setValue(const MDistance& val)
{
    return setNumber(*this, val.asCentimeters());
}
MStatus MPlug::setValue(const MAngle& val)
{
    return setNumber(*this, val.asRadians());
}
MStatus MPlug::setValue(const MTime& val)
{
    // setNumber divides time by the UI rate, so the value must be given in the UI unit.
    return setNumber(*this, val.as(MTime::uiUnit()));
}
MStatus MPlug::setValue(const MString& val)
{
    return setText(*this, val);
}
MStatus MPlug::setValue(const char* val)
{
    // A null pointer sets an empty string.
    return setText(*this, MString(val ? val : ""));
}
MStatus MPlug::setValue(const MObject& val)
{
    return setObjectValue(*this, val);
}
MStatus MPlug::setValue(const MDataHandle& handle)
{
    return setHandleValue(*this, handle);
}
MStatus MPlug::setValue(const MPxData* data)
{
    const PlugAddress a = PlugAccess::address(*this);
    if (!usable(a) || !data || a.attribute->valueType() != ValueType::Data)
        return MStatus::kInvalidParameter;
    // A new object of the same registered type is made and filled, so the caller keeps ownership
    // of data and may change or delete it later.
    MCreatorFunction creator = vnhost::pluginDataCreator(data->typeId());
    MPxData* copy = creator ? static_cast<MPxData*>(creator()) : nullptr;
    if (!copy) {
        vnhost::output::error("Cannot set '" + a.name() + "': its data type is not registered.");
        return MStatus::kInvalidParameter;
    }
    copy->copy(*data);
    // The PluginData takes ownership of the copy through the unique_ptr, and the creator goes with
    // it.
    MObject object(std::make_shared<vnhost::PluginData>(std::unique_ptr<MPxData>(copy), creator));
    // Goes on as an ordinary object set, so the settable check and the staged write apply here
    // too.
    return setObjectValue(*this, object);
}

MStatus MPlug::setMObject(const MObject& val)
{
    return setValue(val);
}
MStatus MPlug::setMPxData(MPxData* data)
{
    // The cast selects the plugin data overload of setValue.
    return setValue(static_cast<const MPxData*>(data));
}
MStatus MPlug::setDouble(double val)
{
    return setValue(val);
}
MStatus MPlug::setFloat(float val)
{
    return setValue(val);
}
MStatus MPlug::setInt64(MInt64 val)
{
    return setValue(val);
}
MStatus MPlug::setInt(int val)
{
    return setValue(val);
}
MStatus MPlug::setShort(short val)
{
    return setValue(val);
}
MStatus MPlug::setBool(bool val)
{
    return setValue(val);
}
MStatus MPlug::setChar(char val)
{
    return setValue(val);
}
MStatus MPlug::setMAngle(const MAngle& val)
{
    return setValue(val);
}
MStatus MPlug::setMDistance(const MDistance& val)
{
    return setValue(val);
}
MStatus MPlug::setMTime(const MTime& val)
{
    return setValue(val);
}
MStatus MPlug::setString(const MString& val)
{
    return setValue(val);
}
