// MDagMessage: callbacks of parent and child changes in the DAG.
#include "base/output.h"
#include "dag/dagAlgo.h"
#include "dg/callbacks.h"
#include "dg/node.h"

#include <maya/MDagMessage.h>
#include <maya/MDagPath.h>
#include <maya/MEulerRotation.h>
#include <maya/MTransformationMatrix.h>

#include <array>
#include <cmath>
#include <map>
#include <string>

namespace vnhost {

namespace {

/// Topics: the message number, whether the callback is bound to a node, and whether it takes
/// the message type (the all-changes and addDagCallback forms).
std::string topicOf(int message, bool bound, bool typed)
{
    // The three parts keep callbacks of different signatures and scopes apart: the all-changes
    // form without a node gives "dag:-2:global:typed", and message 3 bound to a node without the
    // type gives "dag:3:node:plain".
    return "dag:" + std::to_string(message) + (bound ? ":node" : ":global")
        + (typed ? ":typed" : ":plain");
}

// Negative, so it cannot match a message that dagChange accepts, which run from 0 up to kLast.
constexpr int kAllMessages = -2;

// Tells which end of a link a bound callback belongs to: the parent for these messages, the child
// for the others.
bool childMessage(int message)
{
    return message == MDagMessage::kChildAdded || message == MDagMessage::kChildRemoved
        || message == MDagMessage::kChildReordered;
}

// The world yields a default, empty path, so a callback for a top-level node gets a parent path
// that is not valid. For an instanced node, getAPathTo picks one of its paths.
MDagPath pathOf(Node& node)
{
    MDagPath path;
    if (!dag::isWorld(node.object()))
        MDagPath::getAPathTo(node.object(), path);
    return path;
}

// Shared by the registrations in this file except the world matrix one. The typed argument must
// agree with the signature of function, because dagChange picks the cast for the erased pointer by
// topic alone. Failure reports an error, returns 0 and sets status when one was given.
MCallbackId add(int message, bool typed, MDagPath* node, const void* function, void* clientData,
    MStatus* status)
{
    auto fail = [&](const std::string& why) -> MCallbackId {
        output::error("MDagMessage: " + why);
        if (status)
            *status = MStatus::kInvalidParameter;
        return 0;
    };
    if (!function)
        return fail("no callback function was given.");
    // kAllMessages lies outside the enum range, so it has to be let through by name. kLast is a
    // bound and not a message.
    if (message != kAllMessages
        && (message < MDagMessage::kParentAdded || message >= MDagMessage::kLast))
        return fail("the message is not one of the DagMessage values.");
    // Stays null for a callback without a node, and that is what selects the ":global" topic
    // below. A path that was given but cannot be resolved is an error, so it does not silently
    // widen to the whole scene.
    std::shared_ptr<Node> bound;
    if (node) {
        bound = node->isValid() ? Node::sharedFrom(node->node()) : nullptr;
        if (!bound)
            return fail("the path names no node in the scene.");
    }
    const MCallbackId id = Callbacks::instance().add(
        topicOf(message, bound != nullptr, typed), function, clientData, bound);
    if (status)
        *status = MStatus::kSuccess;
    return id;
}

// Erases the function type so one store can hold both signatures. A null function stays null,
// which lets add() reject it.
template <typename F> const void* address(F function)
{
    return reinterpret_cast<const void*>(function);
}

} // namespace

namespace messages {

// Sends one parent or child change to the callbacks that match it. The message selects the topics,
// the nodes select the bound callbacks, and the two paths are built once and passed to all of
// them.
void dagChange(int message, Node& child, Node& parent)
{
    Callbacks& callbacks = Callbacks::instance();
    // The topics a message goes to, made once per message (every node a file makes sends two).
    using Topics = std::array<std::string, 6>;
    static const std::array<Topics, MDagMessage::kLast> s_topics = []() {
        std::array<Topics, MDagMessage::kLast> all;
        // The slots are: plain global, plain bound, typed global, typed bound, all changes global,
        // all changes bound. The calls to forEach below depend on this order, and the last two
        // slots are the same for each message.
        for (int m = 0; m < MDagMessage::kLast; ++m)
            all[static_cast<size_t>(m)] = {topicOf(m, false, false), topicOf(m, true, false),
                topicOf(m, false, true), topicOf(m, true, true), topicOf(kAllMessages, false, true),
                topicOf(kAllMessages, true, true)};
        return all;
    }();
    // Also guards the array index that follows.
    if (message < 0 || message >= MDagMessage::kLast)
        return;
    const Topics& topics = s_topics[static_cast<size_t>(message)];
    // Building paths costs more than checking topics, so a change nobody listens to ends before
    // any path is made.
    bool any = false;
    for (const std::string& topic : topics)
        any = any || callbacks.has(topic);
    if (!any)
        return;
    MDagPath childPath = pathOf(child);
    MDagPath parentPath = pathOf(parent);
    const auto type = static_cast<MDagMessage::DagMessage>(message);
    // A callback bound to a node for child messages watches that node's children, so it is matched
    // against the parent. For parent and instance messages it is matched against the child.
    Node* boundTo = childMessage(message) ? &parent : &child;
    // Casts back to the signature without a message type, which is what the ":plain" registrations
    // stored.
    auto plain = [&](const Callbacks::Entry& entry) {
        reinterpret_cast<MMessage::MParentChildFunction>(const_cast<void*>(entry.function))(
            childPath, parentPath, entry.clientData);
    };
    // Serves both the single-message typed topics and the all-changes ones, since their functions
    // share a signature that starts with the message.
    auto typed = [&](const Callbacks::Entry& entry) {
        reinterpret_cast<MDagMessage::MMessageParentChildFunction>(
            const_cast<void*>(entry.function))(type, childPath, parentPath, entry.clientData);
    };
    callbacks.forEach(topics[0], nullptr, plain);
    callbacks.forEach(topics[1], boundTo, plain);
    callbacks.forEach(topics[2], nullptr, typed);
    callbacks.forEach(topics[3], boundTo, typed);
    callbacks.forEach(topics[4], nullptr, typed);
    // An all-changes callback hears about its node in either role, so both ends are tried. The
    // comparison prevents a second call if both ends are the same node.
    callbacks.forEach(topics[5], &child, typed);
    if (&parent != &child)
        callbacks.forEach(topics[5], &parent, typed);
}

// Reports one link change from both sides, the child message before the parent message. The
// arguments stay in child, parent order in both, and dagChange works out which end a bound
// callback watches.
void dagLink(Node& child, Node& parent, bool added)
{
    if (added) {
        dagChange(MDagMessage::kChildAdded, child, parent);
        dagChange(MDagMessage::kParentAdded, child, parent);
    } else {
        dagChange(MDagMessage::kChildRemoved, child, parent);
        dagChange(MDagMessage::kParentRemoved, child, parent);
    }
}

} // namespace messages

} // namespace vnhost

using vnhost::add;
using vnhost::address;

// Registers under the reserved all-changes number, so one registration hears whatever message
// dagChange sends. The function gets the message as its first argument to tell them apart.
MCallbackId MDagMessage::addAllDagChangesCallback(
    MMessageParentChildFunction func, void* clientData, MStatus* ReturnStatus)
{
    return add(vnhost::kAllMessages, true, nullptr, address(func), clientData, ReturnStatus);
}

// Fires when the node is either the child or the parent of the change, unlike the single-message
// forms, which match one end.
MCallbackId MDagMessage::addAllDagChangesCallback(
    MDagPath& node, MMessageParentChildFunction func, void* clientData, MStatus* ReturnStatus)
{
    return add(vnhost::kAllMessages, true, &node, address(func), clientData, ReturnStatus);
}

// Behaves the same as the overload above that takes a path; both register under the same topic.
MCallbackId MDagMessage::addAllDagChangesDagPathCallback(
    MDagPath& node, MMessageParentChildFunction func, void* clientData, MStatus* ReturnStatus)
{
    return add(vnhost::kAllMessages, true, &node, address(func), clientData, ReturnStatus);
}

// Checks msgType through add(), so a value outside the enum gives an error and an id of 0.
MCallbackId MDagMessage::addDagCallback(
    DagMessage msgType, MMessageParentChildFunction func, void* clientData, MStatus* ReturnStatus)
{
    return add(msgType, true, nullptr, address(func), clientData, ReturnStatus);
}

// Which end of the link the node stands for depends on msgType: the parent for child added,
// removed or reordered, and the child otherwise.
MCallbackId MDagMessage::addDagCallback(MDagPath& node, DagMessage msgType,
    MMessageParentChildFunction func, void* clientData, MStatus* ReturnStatus)
{
    return add(msgType, true, &node, address(func), clientData, ReturnStatus);
}

// Same registration as addDagCallback with a path, including the rule for which end is watched.
MCallbackId MDagMessage::addDagDagPathCallback(MDagPath& node, DagMessage msgType,
    MMessageParentChildFunction func, void* clientData, MStatus* ReturnStatus)
{
    return add(msgType, true, &node, address(func), clientData, ReturnStatus);
}

// The plain form: the function gets no message type, so it is stored apart from
// addDagCallback(kParentAdded, ...) although the same change triggers both.
MCallbackId MDagMessage::addParentAddedCallback(
    MMessage::MParentChildFunction func, void* clientData, MStatus* ReturnStatus)
{
    return add(kParentAdded, false, nullptr, address(func), clientData, ReturnStatus);
}

// Here the node is the child: the callback runs when this node gains a parent.
MCallbackId MDagMessage::addParentAddedCallback(
    MDagPath& node, MMessage::MParentChildFunction func, void* clientData, MStatus* ReturnStatus)
{
    return add(kParentAdded, false, &node, address(func), clientData, ReturnStatus);
}

MCallbackId MDagMessage::addParentAddedDagPathCallback(
    MDagPath& node, MMessage::MParentChildFunction func, void* clientData, MStatus* ReturnStatus)
{
    return add(kParentAdded, false, &node, address(func), clientData, ReturnStatus);
}

// On an unlink, dagLink sends this after the child-removed message, so child-removed callbacks
// have already run.
MCallbackId MDagMessage::addParentRemovedCallback(
    MMessage::MParentChildFunction func, void* clientData, MStatus* ReturnStatus)
{
    return add(kParentRemoved, false, nullptr, address(func), clientData, ReturnStatus);
}

// Watches the node as the child that loses a parent; changes among its own children do not trigger
// it.
MCallbackId MDagMessage::addParentRemovedCallback(
    MDagPath& node, MMessage::MParentChildFunction func, void* clientData, MStatus* ReturnStatus)
{
    return add(kParentRemoved, false, &node, address(func), clientData, ReturnStatus);
}

MCallbackId MDagMessage::addParentRemovedDagPathCallback(
    MDagPath& node, MMessage::MParentChildFunction func, void* clientData, MStatus* ReturnStatus)
{
    return add(kParentRemoved, false, &node, address(func), clientData, ReturnStatus);
}

// On a new link, this runs before the parent-added callbacks, following the order in dagLink.
MCallbackId MDagMessage::addChildAddedCallback(
    MMessage::MParentChildFunction func, void* clientData, MStatus* ReturnStatus)
{
    return add(kChildAdded, false, nullptr, address(func), clientData, ReturnStatus);
}

// Here the node is the parent: the callback runs when something is added under it, not when it is
// itself moved under another node.
MCallbackId MDagMessage::addChildAddedCallback(
    MDagPath& node, MMessage::MParentChildFunction func, void* clientData, MStatus* ReturnStatus)
{
    return add(kChildAdded, false, &node, address(func), clientData, ReturnStatus);
}

MCallbackId MDagMessage::addChildAddedDagPathCallback(
    MDagPath& node, MMessage::MParentChildFunction func, void* clientData, MStatus* ReturnStatus)
{
    return add(kChildAdded, false, &node, address(func), clientData, ReturnStatus);
}

MCallbackId MDagMessage::addChildRemovedCallback(
    MMessage::MParentChildFunction func, void* clientData, MStatus* ReturnStatus)
{
    return add(kChildRemoved, false, nullptr, address(func), clientData, ReturnStatus);
}

// Bound to the parent that loses a child, as childMessage() decides.
MCallbackId MDagMessage::addChildRemovedCallback(
    MDagPath& node, MMessage::MParentChildFunction func, void* clientData, MStatus* ReturnStatus)
{
    return add(kChildRemoved, false, &node, address(func), clientData, ReturnStatus);
}

MCallbackId MDagMessage::addChildRemovedDagPathCallback(
    MDagPath& node, MMessage::MParentChildFunction func, void* clientData, MStatus* ReturnStatus)
{
    return add(kChildRemoved, false, &node, address(func), clientData, ReturnStatus);
}

// dagLink does not send this message; it takes a dagChange call with kChildReordered.
MCallbackId MDagMessage::addChildReorderedCallback(
    MMessage::MParentChildFunction func, void* clientData, MStatus* ReturnStatus)
{
    return add(kChildReordered, false, nullptr, address(func), clientData, ReturnStatus);
}

// The node is the parent whose children change order, not one of the children moved.
MCallbackId MDagMessage::addChildReorderedCallback(
    MDagPath& node, MMessage::MParentChildFunction func, void* clientData, MStatus* ReturnStatus)
{
    return add(kChildReordered, false, &node, address(func), clientData, ReturnStatus);
}

MCallbackId MDagMessage::addChildReorderedDagPathCallback(
    MDagPath& node, MMessage::MParentChildFunction func, void* clientData, MStatus* ReturnStatus)
{
    return add(kChildReordered, false, &node, address(func), clientData, ReturnStatus);
}

// Instance messages are separate from the parent and child ones, so a link reported by dagLink
// alone does not reach this callback.
MCallbackId MDagMessage::addInstanceAddedCallback(
    MMessage::MParentChildFunction func, void* clientData, MStatus* ReturnStatus)
{
    return add(kInstanceAdded, false, nullptr, address(func), clientData, ReturnStatus);
}

// Matched against the child of the change, since instance messages are not child messages.
MCallbackId MDagMessage::addInstanceAddedCallback(
    MDagPath& node, MMessage::MParentChildFunction func, void* clientData, MStatus* ReturnStatus)
{
    return add(kInstanceAdded, false, &node, address(func), clientData, ReturnStatus);
}

MCallbackId MDagMessage::addInstanceAddedDagPathCallback(
    MDagPath& node, MMessage::MParentChildFunction func, void* clientData, MStatus* ReturnStatus)
{
    return add(kInstanceAdded, false, &node, address(func), clientData, ReturnStatus);
}

MCallbackId MDagMessage::addInstanceRemovedCallback(
    MMessage::MParentChildFunction func, void* clientData, MStatus* ReturnStatus)
{
    return add(kInstanceRemoved, false, nullptr, address(func), clientData, ReturnStatus);
}

// As with instance added, the node is compared with the child argument given to dagChange.
MCallbackId MDagMessage::addInstanceRemovedCallback(
    MDagPath& node, MMessage::MParentChildFunction func, void* clientData, MStatus* ReturnStatus)
{
    return add(kInstanceRemoved, false, &node, address(func), clientData, ReturnStatus);
}

MCallbackId MDagMessage::addInstanceRemovedDagPathCallback(
    MDagPath& node, MMessage::MParentChildFunction func, void* clientData, MStatus* ReturnStatus)
{
    return add(kInstanceRemoved, false, &node, address(func), clientData, ReturnStatus);
}

namespace vnhost {

namespace {

// One topic holds the callbacks for all watched nodes. The node comes from the callback entry and
// not from the topic name.
constexpr const char* kWorldMatrixTopic = "dagWorldMatrix";

// The matrix last seen for each callback, keyed by callback id and not by node, so two callbacks
// on one node compare independently.
std::map<MCallbackId, MMatrix>& lastWorldMatrices()
{
    static std::map<MCallbackId, MMatrix> map;
    return map;
}

/// The flags of the parts of `after` that differ from `before`.
int changedParts(const MMatrix& before, const MMatrix& after)
{
    // Splits both matrices into translation, scale, shear and rotation, then compares them axis by
    // axis. A move from (0, 0, 0) to (1, 0, 2) with the rest unchanged gives kTranslateX |
    // kTranslateZ.
    const MTransformationMatrix a(before), b(after);
    // An absolute limit that absorbs rounding from the decomposition; a difference must exceed it
    // to count.
    const double tolerance = 1e-10;
    int flags = 0;
    auto differ = [&](double x, double y) { return std::abs(x - y) > tolerance; };
    const MVector ta = a.getTranslation(MSpace::kTransform);
    const MVector tb = b.getTranslation(MSpace::kTransform);
    const int translate[3]
        = {MDagMessage::kTranslateX, MDagMessage::kTranslateY, MDagMessage::kTranslateZ};
    const double tav[3] = {ta.x, ta.y, ta.z}, tbv[3] = {tb.x, tb.y, tb.z};
    double sa[3], sb[3], ha[3], hb[3];
    a.getScale(sa, MSpace::kTransform);
    b.getScale(sb, MSpace::kTransform);
    a.getShear(ha, MSpace::kTransform);
    b.getShear(hb, MSpace::kTransform);
    const MEulerRotation ra = a.eulerRotation(), rb = b.eulerRotation();
    const double rav[3] = {ra.x, ra.y, ra.z}, rbv[3] = {rb.x, rb.y, rb.z};
    const int scale[3] = {MDagMessage::kScaleX, MDagMessage::kScaleY, MDagMessage::kScaleZ};
    // Listed in the order in which getShear fills its array: XY, XZ, YZ.
    const int shear[3] = {MDagMessage::kShearXY, MDagMessage::kShearXZ, MDagMessage::kShearYZ};
    const int rotate[3] = {MDagMessage::kRotateX, MDagMessage::kRotateY, MDagMessage::kRotateZ};
    for (int i = 0; i < 3; ++i) {
        if (differ(tav[i], tbv[i]))
            flags |= translate[i];
        if (differ(sa[i], sb[i]))
            flags |= scale[i];
        if (differ(ha[i], hb[i]))
            flags |= shear[i];
        if (differ(rav[i], rbv[i]))
            flags |= rotate[i];
    }
    return flags;
}

// Finds changes by polling: when the idle hook runs, it compares the current world matrices with
// the stored ones. Several moves between two looks therefore give one call with the flags
// combined, and a move that was reversed in between gives none.
void lookAtWorldMatrices()
{
    if (!Callbacks::instance().has(kWorldMatrixTopic))
        return;
    Callbacks::instance().forEach(kWorldMatrixTopic, nullptr, [](const Callbacks::Entry& entry) {
        const std::shared_ptr<Node> node = entry.node.lock();
        auto last = lastWorldMatrices().find(entry.id);
        // The entry holds its node weakly, so the node may be gone or no longer alive; without a
        // stored matrix there is nothing to compare with.
        if (!node || !node->isAlive() || last == lastWorldMatrices().end())
            return;
        MObject object = node->object();
        const MMatrix now = dag::worldMatrixOf(object);
        const int flags = changedParts(last->second, now);
        // Stored after the comparison, which needs the old value, and before the callback, so a
        // matrix change made by the callback itself is noticed at the next look.
        last->second = now;
        if (flags == 0)
            return;
        // The value may combine several enumerators, so the callback has to test bits and not
        // compare for equality.
        auto modified = static_cast<MDagMessage::MatrixModifiedFlags>(flags);
        reinterpret_cast<MDagMessage::MWorldMatrixModifiedFunction>(
            const_cast<void*>(entry.function))(object, modified, entry.clientData);
    });
}

} // namespace

} // namespace vnhost

MCallbackId MDagMessage::addWorldMatrixModifiedCallback(
    MDagPath& target, MWorldMatrixModifiedFunction func, void* clientData, MStatus* ReturnStatus)
{
    // The path is checked before its node is asked for; an invalid path ends in the same error as
    // a missing function.
    std::shared_ptr<vnhost::Node> node
        = target.isValid() ? vnhost::Node::sharedFrom(target.node()) : nullptr;
    if (!func || !node) {
        vnhost::output::error(
            "MDagMessage::addWorldMatrixModifiedCallback: give a function and a path to a node.");
        if (ReturnStatus)
            *ReturnStatus = MStatus::kInvalidParameter;
        return 0;
    }
    // Nothing reports matrix changes directly, so the polling function has to be hooked to idle
    // time for this callback to run.
    vnhost::messages::addIdleHook(&vnhost::lookAtWorldMatrices);
    const MCallbackId id = vnhost::Callbacks::instance().add(
        vnhost::kWorldMatrixTopic, address(func), clientData, node);
    // Records the starting matrix, so the first look reports just what changed since registration.
    // Without this entry lookAtWorldMatrices would skip the callback.
    vnhost::lastWorldMatrices()[id] = vnhost::dag::worldMatrixOf(target.node());
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return id;
}

const char* MDagMessage::className()
{
    return "MDagMessage";
}
