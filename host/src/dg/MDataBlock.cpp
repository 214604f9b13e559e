// MDataBlock: a node's values as its compute sees them.
#include "base/output.h"
#include "dg/dataAccess.h"

#include <maya/MArrayDataHandle.h>
#include <maya/MDGContext.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MPlug.h>

using vnhost::Attribute;
using vnhost::Evaluation;
using vnhost::HandleAccess;
using vnhost::Location;
using vnhost::PlugAccess;
using vnhost::PlugAddress;
using vnhost::Slot;

// Serves a compute's requests for its node's values: reading, writing, array access, cleaning and
// asking whether a value is clean. A request first has its attribute or plug checked against
// m_node, is turned into a PlugAddress, and then goes to Evaluation, which finds the Slot that the
// returned handle wraps. Reads evaluate on the way, while writes just locate the slot. Some calls
// try a shorter path to a top-level slot first and fall back to a general function that gives the
// same answer. A null m_storage stands for the normal context; otherwise the storage belongs to
// one evaluation time.
MDataBlock::MDataBlock(const MDataBlock& in) = default;
MDataBlock::~MDataBlock() = default;

namespace {

// The status argument is optional throughout the API, so a null pointer means that the caller does
// not want the code.
bool setStatus(MStatus* status, MStatus::MStatusCode code)
{
    if (status)
        *status = code;
    return code == MStatus::kSuccess;
}

// Node::hasAttribute() with the type's own attributes, which computes ask for, answered here.
bool ownsAttribute(const vnhost::Node* node, const Attribute* attribute)
{
    const std::vector<Attribute*>& typeAttributes = node->type().attributes();
    // An index inside the type's list proves nothing by itself, so the entry there must be this
    // very attribute. With five type attributes, index 2 is settled by comparing entry 2, while -1
    // or 5 leaves the answer to hasAttribute().
    const int index = attribute->index();
    if (index >= 0 && static_cast<size_t>(index) < typeAttributes.size())
        return typeAttributes[static_cast<size_t>(index)] == attribute;
    return node->hasAttribute(attribute);
}

// The plug of an attribute of the block's node (refused when it is not one of its attributes).
bool plugFor(vnhost::Node* node, const MObject& attributeObject, PlugAddress* plug)
{
    Attribute* attribute = Attribute::from(attributeObject);
    // The null tests must come first, because ownsAttribute() dereferences both pointers.
    if (!node || !attribute || !ownsAttribute(node, attribute))
        return false;
    *plug = Evaluation::plugOf(node, attribute);
    return true;
}

// A plug carries its own node, so comparing nodes is enough here and the attribute is not looked
// up. *plug is written even when the result is false, so callers must test the result before they
// use the address.
bool plugFor(vnhost::Node* node, const MPlug& mplug, PlugAddress* plug)
{
    *plug = PlugAccess::address(mplug);
    return node && plug->node == node;
}

// Evaluates before handing out the value. A location that is found gives a handle onto the stored
// slot; one that is not gives a handle onto a private default, still with kSuccess.
MDataHandle inputHandle(
    vnhost::Node* node, vnhost::Storage* storage, const PlugAddress& plug, MStatus* status)
{
    if (!plug.isComplete()) {
        setStatus(status, MStatus::kInvalidParameter);
        return MDataHandle();
    }
    MStatus evaluated;
    Location location = Evaluation::evaluate(plug, storage, &evaluated);
    if (!location) {
        // A missing element reads as the attribute's default.
        auto defaults = std::make_shared<Slot>();
        // A packed child has no slot of its own, so the default is built for its parent and the
        // handle picks the number out by component. For a child with component 1, the handle looks
        // at number 1 of the parent's default.
        Attribute* holder
            = plug.attribute->component() >= 0 ? plug.attribute->parent() : plug.attribute;
        defaults->reset(*holder, plug.isElement() || holder->owningArray() != nullptr);
        setStatus(status, MStatus::kSuccess);
        // No node holds this slot. The handle shares its ownership, so it lives as long as some
        // copy of the handle does, and a write to it does not reach the node.
        return HandleAccess::owned(plug.attribute, defaults, plug.attribute->component());
    }
    setStatus(status, MStatus::kSuccess);
    return HandleAccess::handle(node, storage, plug.attribute, location);
}

// Nothing is evaluated, since the caller is about to replace the value. Unlike in inputHandle(), a
// location that cannot be found is a failure: a write to a private default would be lost.
MDataHandle outputHandle(
    vnhost::Node* node, vnhost::Storage* storage, const PlugAddress& plug, MStatus* status)
{
    if (!plug.isComplete()) {
        setStatus(status, MStatus::kInvalidParameter);
        return MDataHandle();
    }
    Location location = Evaluation::locate(plug, storage, true);
    if (!location) {
        setStatus(status, MStatus::kFailure);
        return MDataHandle();
    }
    setStatus(status, MStatus::kSuccess);
    return HandleAccess::handle(node, storage, plug.attribute, location);
}

MArrayDataHandle arrayHandle(vnhost::Node* node, vnhost::Storage* storage, const PlugAddress& plug,
    bool input, MStatus* status)
{
    // Both the plug of a single value and an incomplete plug are refused. The empty array handle
    // still carries the `input` flag, so it is of the kind the caller asked for.
    if (!plug.isArray() || !plug.isComplete()) {
        setStatus(status, MStatus::kInvalidParameter);
        return HandleAccess::arrayHandle(nullptr, nullptr, nullptr, nullptr, input);
    }
    Location location = input ? Evaluation::evaluate(plug, storage, nullptr)
                              : Evaluation::locate(plug, storage, true);
    // The location is tested before its slot is dereferenced. A missing array is not replaced by
    // defaults as a missing single value is; the caller gets kFailure.
    if (!location || !location.slot->elements) {
        setStatus(status, MStatus::kFailure);
        return HandleAccess::arrayHandle(nullptr, nullptr, nullptr, nullptr, input);
    }
    setStatus(status, MStatus::kSuccess);
    return HandleAccess::arrayHandle(node, storage, plug.attribute, location.slot, input);
}

// The direct path of the block's calls by attribute: the slot of an attribute of the block's
// node that lies in no array (a packed child's is its parent's; with `array`, the slot of a
// top-level array attribute), or null for the others, which go through the plug. Most of a
// compute's reads and writes are of such attributes.
Slot* topLevelSlot(vnhost::Node* node, vnhost::Storage* storage, Attribute* attribute, bool array)
{
    if (!node || !attribute)
        return nullptr;
    const Attribute* holder = attribute->component() >= 0 ? attribute->parent() : attribute;
    // The array flag must match on both the attribute and its holder. A packed child of an array
    // parent is thereby refused either way: with `array` false the parent fails the test, with
    // `array` true the child does.
    if (attribute->flags.internal || holder->flags.internal || holder->flags.array != array
        || attribute->flags.array != array || holder->owningArray()
        || !ownsAttribute(node, attribute))
        return nullptr;
    // A made slot of the normal context is the common case: no call.
    const int index = holder->index();
    if (!storage)
        if (Slot* made = node->findSlot(index))
            return made;
    // This yields a reference, so past the checks above the result is not null. A null result
    // therefore means that the attribute does not qualify, not that its slot is missing.
    return &Evaluation::topSlot(*node, index, storage);
}

// Each packed child has its own dirty bit, so it can be tested or cleaned without touching its
// siblings: component 1 gives 1u << 1 = 2, component 2 gives 4. The mask is one byte wide, so
// components must stay below 8.
unsigned char maskOf(const Attribute* attribute)
{
    return attribute->component() >= 0 ? static_cast<unsigned char>(1u << attribute->component())
                                       : Slot::kAllDirty;
}

// The quickest case of topLevelSlot(), which most of a compute's calls are: an attribute of the
// node's type whose slot is made, in the normal context. It calls nothing, so that the calls
// taking it need no stack frame; null sends the call the general way (which gives the same
// answer for these cases, and makes the slot when it is missing).
inline Slot* madeTopLevelSlot(
    vnhost::Node* node, vnhost::Storage* storage, const Attribute* attribute, bool array)
{
    if (!node || storage || !attribute)
        return nullptr;
    const Attribute* holder = attribute->component() >= 0 ? attribute->parent() : attribute;
    if (attribute->flags.internal || holder->flags.internal || holder->flags.array != array
        || attribute->flags.array != array || holder->owningArray())
        return nullptr;
    // The same pointer comparison as in ownsAttribute(), but a mismatch gives up instead of asking
    // the node, because the general path repeats the whole check.
    const std::vector<Attribute*>& typeAttributes = node->type().attributes();
    const int index = attribute->index();
    if (index < 0 || static_cast<size_t>(index) >= typeAttributes.size()
        || typeAttributes[static_cast<size_t>(index)] != attribute)
        return nullptr;
    // The holder's index is used, not the attribute's, because a packed child's number lies in its
    // parent's slot. The result is null when that slot has not been made yet.
    return node->findSlot(holder->index());
}

// The general ways of the block's calls by attribute or plug, out of line so that their quick
// paths stay small.
[[gnu::noinline]] MDataHandle inputValueGeneral(
    vnhost::Node* node, vnhost::Storage* storage, const MObject& attribute, MStatus* status)
{
    // A clean value needs no evaluation: hand it out as it is stored.
    Attribute* a = Attribute::from(attribute);
    if (Slot* slot = topLevelSlot(node, storage, a, false))
        if (!(slot->state().dirty & maskOf(a))) {
            setStatus(status, MStatus::kSuccess);
            // The location names no element, as topLevelSlot() accepts nothing that lies in an
            // array. The component makes a packed child's handle a view of one number in its
            // parent's slot.
            return HandleAccess::handle(node, storage, a, Location{slot, nullptr, a->component()});
        }
    // Reached for a dirty value as well as for an attribute that topLevelSlot() turned down. An
    // attribute that is not the node's own is reported from here.
    PlugAddress plug;
    if (!plugFor(node, attribute, &plug)) {
        setStatus(status, MStatus::kInvalidParameter);
        return MDataHandle();
    }
    return inputHandle(node, storage, plug, status);
}

[[gnu::noinline]] MDataHandle outputValueGeneral(
    vnhost::Node* node, vnhost::Storage* storage, const MObject& attribute, MStatus* status)
{
    Attribute* a = Attribute::from(attribute);
    // No dirty test is made, because a value about to be overwritten need not be up to date.
    // Clearing the dirty bits is left to setClean().
    if (Slot* slot = topLevelSlot(node, storage, a, false)) {
        setStatus(status, MStatus::kSuccess);
        return HandleAccess::handle(node, storage, a, Location{slot, nullptr, a->component()});
    }
    PlugAddress plug;
    if (!plugFor(node, attribute, &plug)) {
        setStatus(status, MStatus::kInvalidParameter);
        return MDataHandle();
    }
    return outputHandle(node, storage, plug, status);
}

[[gnu::noinline]] MArrayDataHandle inputArrayValueGeneral(
    vnhost::Node* node, vnhost::Storage* storage, const MObject& attribute, MStatus* status)
{
    Attribute* a = Attribute::from(attribute);
    // The stored array is handed out as it is when no dirty bit is set and it has element storage.
    // Otherwise arrayHandle() evaluates it and fails if there is still no element storage.
    if (Slot* slot = topLevelSlot(node, storage, a, true))
        if (!(slot->state().dirty & Slot::kAllDirty) && slot->elements) {
            setStatus(status, MStatus::kSuccess);
            return HandleAccess::arrayHandle(node, storage, a, slot, true);
        }
    PlugAddress plug;
    if (!plugFor(node, attribute, &plug)) {
        setStatus(status, MStatus::kInvalidParameter);
        return HandleAccess::arrayHandle(nullptr, nullptr, nullptr, nullptr, true);
    }
    return arrayHandle(node, storage, plug, true, status);
}

[[gnu::noinline]] MStatus setCleanGeneral(
    vnhost::Node* node, vnhost::Storage* storage, const MPlug& mplug)
{
    Attribute* a = PlugAccess::attribute(mplug);
    if (node && PlugAccess::node(mplug) == node && PlugAccess::indexCount(mplug) == 0)
        if (Slot* slot = topLevelSlot(node, storage, a, false)) {
            // Just this attribute's bits are cleared. For component 1 the mask is 2, so dirty bits
            // 7 become 5 and the siblings stay dirty. The cast brings the int made by ~ back to
            // one byte.
            slot->state().dirty &= static_cast<unsigned char>(~maskOf(a));
            return MStatus::kSuccess;
        }
    PlugAddress plug;
    if (!plugFor(node, mplug, &plug))
        return MStatus::kInvalidParameter;
    Evaluation::setClean(plug, storage);
    return MStatus::kSuccess;
}

} // namespace

// The plug form has no shortcut for clean values: the address goes straight to inputHandle(),
// which calls Evaluation.
MDataHandle MDataBlock::inputValue(const MPlug& mplug, MStatus* ReturnStatus)
{
    PlugAddress plug;
    if (!plugFor(m_node, mplug, &plug)) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MDataHandle();
    }
    return inputHandle(m_node, m_storage, plug, ReturnStatus);
}

MDataHandle MDataBlock::inputValue(const MObject& attribute, MStatus* ReturnStatus)
{
    const Attribute* a = Attribute::from(attribute);
    // Answers from a slot that is already made and clean. A dirty value must not leave this way,
    // so it drops through to inputValueGeneral() to be evaluated.
    if (Slot* slot = madeTopLevelSlot(m_node, m_storage, a, false))
        if (!(slot->state().dirty & maskOf(a))) {
            setStatus(ReturnStatus, MStatus::kSuccess);
            return HandleAccess::handle(m_node, m_storage, const_cast<Attribute*>(a),
                Location{slot, nullptr, a->component()});
        }
    return inputValueGeneral(m_node, m_storage, attribute, ReturnStatus);
}

MDataHandle MDataBlock::outputValue(const MPlug& mplug, MStatus* ReturnStatus)
{
    PlugAddress plug;
    if (!plugFor(m_node, mplug, &plug)) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MDataHandle();
    }
    return outputHandle(m_node, m_storage, plug, ReturnStatus);
}

MDataHandle MDataBlock::outputValue(const MObject& attribute, MStatus* ReturnStatus)
{
    const Attribute* a = Attribute::from(attribute);
    // A made slot is enough here, dirty or not. A missing one is left to outputValueGeneral(),
    // which makes it.
    if (Slot* slot = madeTopLevelSlot(m_node, m_storage, a, false)) {
        setStatus(ReturnStatus, MStatus::kSuccess);
        return HandleAccess::handle(
            m_node, m_storage, const_cast<Attribute*>(a), Location{slot, nullptr, a->component()});
    }
    return outputValueGeneral(m_node, m_storage, attribute, ReturnStatus);
}

MArrayDataHandle MDataBlock::inputArrayValue(const MPlug& mplug, MStatus* ReturnStatus)
{
    PlugAddress plug;
    if (!plugFor(m_node, mplug, &plug)) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return HandleAccess::arrayHandle(nullptr, nullptr, nullptr, nullptr, true);
    }
    return arrayHandle(m_node, m_storage, plug, true, ReturnStatus);
}

MArrayDataHandle MDataBlock::inputArrayValue(const MObject& attribute, MStatus* ReturnStatus)
{
    const Attribute* a = Attribute::from(attribute);
    if (Slot* slot = madeTopLevelSlot(m_node, m_storage, a, true))
        if (!(slot->state().dirty & Slot::kAllDirty) && slot->elements) {
            setStatus(ReturnStatus, MStatus::kSuccess);
            return HandleAccess::arrayHandle(
                m_node, m_storage, const_cast<Attribute*>(a), slot, true);
        }
    return inputArrayValueGeneral(m_node, m_storage, attribute, ReturnStatus);
}

MArrayDataHandle MDataBlock::outputArrayValue(const MPlug& mplug, MStatus* ReturnStatus)
{
    PlugAddress plug;
    if (!plugFor(m_node, mplug, &plug)) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return HandleAccess::arrayHandle(nullptr, nullptr, nullptr, nullptr, false);
    }
    return arrayHandle(m_node, m_storage, plug, false, ReturnStatus);
}

// Goes through the plug in every case and locates the array without evaluating it, so elements are
// not brought up to date first.
MArrayDataHandle MDataBlock::outputArrayValue(const MObject& attribute, MStatus* ReturnStatus)
{
    PlugAddress plug;
    if (!plugFor(m_node, attribute, &plug)) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return HandleAccess::arrayHandle(nullptr, nullptr, nullptr, nullptr, false);
    }
    return arrayHandle(m_node, m_storage, plug, false, ReturnStatus);
}

MStatus MDataBlock::setClean(const MPlug& mplug)
{
    // A compute cleans the plug it was asked for, most often a top-level value.
    const Attribute* a = PlugAccess::attribute(mplug);
    // The node must be compared here because madeTopLevelSlot() sees just the attribute. Nodes of
    // one type share their type's attributes, so without this test a plug of another such node
    // would clean this node's slot.
    if (PlugAccess::node(mplug) == m_node && PlugAccess::indexCount(mplug) == 0)
        if (Slot* slot = madeTopLevelSlot(m_node, m_storage, a, false)) {
            slot->state().dirty &= static_cast<unsigned char>(~maskOf(a));
            return MStatus::kSuccess;
        }
    return setCleanGeneral(m_node, m_storage, mplug);
}

MStatus MDataBlock::setClean(const MObject& attribute)
{
    PlugAddress plug;
    if (!plugFor(m_node, attribute, &plug))
        return MStatus::kInvalidParameter;
    Evaluation::setClean(plug, m_storage);
    return MStatus::kSuccess;
}

// False means either a dirty value or a plug of another node, and this form has no status to tell
// them apart.
bool MDataBlock::isClean(const MPlug& mplug)
{
    PlugAddress plug;
    return plugFor(m_node, mplug, &plug) && Evaluation::isClean(plug, m_storage);
}

// ReturnStatus separates the two meanings of false: kInvalidParameter for an attribute that is not
// the node's, kSuccess for a dirty value.
bool MDataBlock::isClean(const MObject& attribute, MStatus* ReturnStatus)
{
    PlugAddress plug;
    if (!plugFor(m_node, attribute, &plug)) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return false;
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    return Evaluation::isClean(plug, m_storage);
}

MDGContext MDataBlock::context(MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, MStatus::kSuccess);
    // The context is rebuilt from the storage's time in seconds; with no storage, a default
    // MDGContext stands for the normal context.
    return m_storage ? MDGContext::fromSeconds(m_storage->timeSeconds()) : MDGContext();
}

// Checks without switching anything: the block keeps its storage whatever the result. Times are
// compared exactly, so a block made for 1.0 seconds accepts 1.0 and refuses 1.04.
MStatus MDataBlock::setContext(const MDGContext& ctx)
{
    // A block belongs to the evaluation it was made for; only that context is accepted.
    const bool same = ctx.isNormal() ? m_storage == nullptr
                                     : m_storage && m_storage->timeSeconds() == ctx.timeSeconds();
    return same ? MStatus::kSuccess : MStatus::kFailure;
}
