// Pull evaluation, value storage access and dirty propagation (inside the dg area).
#pragma once

#include "dg/node.h"
#include "dg/plugAddress.h"
#include "dg/value.h"

#include <maya/MDGContext.h>
#include <maya/MStatus.h>

#include <functional>
#include <string>

namespace vnhost {

namespace detail {
/// Whether plugs are read in a timed context when none is given (see Evaluation::setCurrent).
[[gnu::visibility("hidden")]] extern bool g_timedContext;
} // namespace detail

/// Where a plug's value lives in one storage.
struct Location {
    Slot* slot = nullptr; ///< the slot holding the value (a packed parent's for children)
    Element* element = nullptr; ///< the array element whose slots hold it, or null
    int component = -1; ///< component in a packed value, or -1 for the whole value
    explicit operator bool() const { return slot != nullptr; }
};

/// Evaluation and storage of plug values.
///
/// Storage: a null Storage* is the normal context (the nodes' own slots); a Storage is the
/// storage of one timed-context evaluation.
///
/// Evaluation is pull based. evaluate() makes a plug clean: a connection destination copies its
/// source (evaluated first), a dirty computed attribute calls the node's compute (the child or
/// element plug first, then its parent or array plug on kUnknownParameter; kUnknownParameter at
/// the top keeps the stored value), an internal attribute asks getInternalValue. Before that,
/// the dirty region upstream is walked with an explicit stack and evaluated deepest first, so a
/// long chain never recurses deeply on the native stack. A cycle is reported once per top-level
/// evaluation with the plugs on it, and the stored value is used where it closes.
class Evaluation {
public:
    /// Computes an output a base layer owns when the node's own compute answered
    /// kUnknownParameter for it: the DAG's world matrices of plug-in locators and shapes, whose
    /// MPxNode does not derive from the DAG's node class. Answers kUnknownParameter for a plug
    /// it does not own either.
    using BaseCompute = MStatus (*)(MPxNode& node, const MPlug& plug, MDataBlock& block);
    static void setBaseCompute(BaseCompute compute);

    /// The slot of a plug in `storage`; with `create`, missing array elements are made (and
    /// kAttributeArrayAdded is sent for new elements in the normal context). Null when the
    /// plug is incomplete or an element is missing and `create` is false.
    static Location locate(const PlugAddress& plug, Storage* storage, bool create);
    /// The default slot a plug's value lies in while its node has not made the top-level slot
    /// holding it (see Node::slot): shared, never to be written. Null when that slot is made or
    /// the plug lies inside array elements.
    static const Slot* unmadeDefault(const PlugAddress& plug);
    /// What the plug holds in the normal context, found without making or evaluating anything:
    /// the located slot, or the default of a slot not made yet. Null for a missing element.
    /// Read only.
    static const Slot* peek(const PlugAddress& plug);
    /// The default slot that evaluate() would find clean for the plug in the normal context, when
    /// its node has not made that slot: then reading it needs neither making nor evaluating.
    /// Null otherwise (a slot made, computed values, internal ones, array elements).
    static const Slot* cleanDefault(const PlugAddress& plug);
    /// Makes the plug clean in `storage` and returns where its value is. For a missing element
    /// of an array that is not a destination, returns null (the caller reads the default).
    static Location evaluate(const PlugAddress& plug, Storage* storage, MStatus* status);
    /// Whether the plug's value is clean (no evaluation).
    static bool isClean(const PlugAddress& plug, Storage* storage);
    static void setClean(const PlugAddress& plug, Storage* storage);

    /// Stores a new value for the plug: `write` fills the located value. Refuses a destination of
    /// a connection and a locked or non-writable plug with an error line naming it. Then
    /// dirties what it affects and downstream, asks setInternalValue for internal attributes and
    /// sends kAttributeSet (and kOtherPlugSet) messages.
    template <typename Write> static MStatus set(const PlugAddress& plug, Write&& write);
    /// As set(), after the value has been written through `location` by the caller.
    static MStatus finishSet(const PlugAddress& plug, const Location& location);
    /// Whether a set of the plug goes to its node's validateAndSetValue first: the node is a
    /// plug-in transform, the attribute (or one above it) was named to mustCallValidateAndSet,
    /// and no validateAndSetValue is running (the values it sets are stored as they are).
    static bool validatesSets(const PlugAddress& plug);
    /// Gives the node's validateAndSetValue a handle with the value `write` makes (on a copy of
    /// the located value). kUnknownParameter: the node left the storing to the host.
    static MStatus validateAndSet(const PlugAddress& plug, const Location& location,
        const std::function<void(const Location&)>& write);
    /// Checks whether the plug may be set; prints the error and returns false if not.
    static bool checkSettable(const PlugAddress& plug);
    /// Locks kept per node: a locked plug (or one below a locked plug) cannot be set.
    static bool isLocked(const PlugAddress& plug);
    static void setLocked(const PlugAddress& plug, bool locked);

    /// Dirty propagation from a plug (see graph::dirty); `includeSelf` marks the plug itself.
    static void dirty(const PlugAddress& plug, bool includeSelf);

    /// The storage reads without an explicit context use: null for the normal context, or a
    /// fresh Storage for the current timed context (MDGContextGuard).
    static bool currentIsTimed() { return detail::g_timedContext; }
    static double currentTimeSeconds();
    static void setCurrent(const MDGContext& context);
    static MDGContext current();

    /// The top-level slot of an attribute index of a node in `storage`.
    static Slot& topSlot(Node& node, int index, Storage* storage)
    {
        return storage ? storage->slot(node, index) : node.slot(index);
    }

    // Plug arithmetic shared by the dg sources.
    /// The parent plug (compound parent, or the array plug of an element); null at the top.
    static PlugAddress parentOf(const PlugAddress& plug);
    /// The plug of `child` (a child attribute of plug's attribute) under `plug`.
    static PlugAddress childOf(const PlugAddress& plug, Attribute* child);
    /// The element of an array plug.
    static PlugAddress elementOf(const PlugAddress& arrayPlug, unsigned int logical);
    /// The plug of `attribute` on plug's node that goes with `plug`: the indices of arrays both
    /// lie in are kept; where `attribute` lies in an array `plug` does not give an index for,
    /// the result is that array's plug (all its elements).
    static PlugAddress related(const PlugAddress& plug, Attribute* attribute);
    /// The plug an attribute of a node names when no index is given.
    static PlugAddress plugOf(Node* node, Attribute* attribute);
    /// The connection into this plug or into a plug containing it; `destination` gets that
    /// plug. False when none.
    static bool incomingConnection(
        const PlugAddress& plug, PlugAddress* source, PlugAddress* destination);
    /// Whether a connection ends at this plug or at a plug above or below it.
    static bool overlapsDestination(
        const PlugAddress& plug, PlugAddress* source, PlugAddress* destination);
    /// Copies the value of one plug into another as a connection does (children by position,
    /// array elements by logical index; numbers converted) and leaves the target clean.
    static void transfer(const PlugAddress& from, Storage* storage, const PlugAddress& to);

private:
    /// locate() for the plugs that need more than a top-level slot (array elements, values
    /// inside array elements) and for null plugs.
    static Location locateInArrays(const PlugAddress& plug, Storage* storage, bool create);
};

inline Location Evaluation::locate(const PlugAddress& plug, Storage* storage, bool create)
{
    // Most plugs live in a top-level slot of their node (a packed child in its parent's): no
    // array lies above or at the attribute. They are found here without a call; evaluation and
    // dirty propagation locate plugs at every step.
    if (!plug.isNull()) {
        Attribute* attribute = plug.attribute;
        Attribute* target = attribute->component() >= 0 ? attribute->parent() : attribute;
        if (!target->owningArray()) {
            Location location;
            location.slot = &topSlot(*plug.node, target->index(), storage);
            location.component = attribute->component();
            if (!target->flags.array || plug.count == 0)
                return location; // a top-level value, or the plug of a top-level array
            // An existing element of a top-level array.
            const unsigned int logical = plug.indices[0];
            if (logical != MPlug::kNoIndex && location.slot->elements)
                if (Element* element = location.slot->elements->findFast(logical)) {
                    location.slot = &element->value;
                    location.element = element;
                    return location;
                }
        }
    }
    return locateInArrays(plug, storage, create);
}

inline const Slot* Evaluation::unmadeDefault(const PlugAddress& plug)
{
    Attribute* attribute = plug.attribute;
    Attribute* target = attribute->component() >= 0 ? attribute->parent() : attribute;
    if (target->owningArray() || plug.node->findSlot(target->index()))
        return nullptr;
    return &plug.node->defaultSlot(target->index());
}

template <typename Write> MStatus Evaluation::set(const PlugAddress& plug, Write&& write)
{
    if (!checkSettable(plug))
        return MStatus::kFailure;
    Location location = locate(plug, nullptr, true);
    if (!location)
        return MStatus::kInvalidParameter;
    if (validatesSets(plug)) {
        const MStatus routed = validateAndSet(plug, location, write);
        if (routed != MStatus::kUnknownParameter)
            return routed;
        location = locate(plug, nullptr, true);
        if (!location)
            return MStatus::kInvalidParameter;
    }
    write(location);
    return finishSet(plug, location);
}

} // namespace vnhost
