// MModelMessage: the active selection list's messages.
#include "base/output.h"
#include "command/activeSelection.h"
#include "dg/callbacks.h"
#include "dg/node.h"

#include <maya/MModelMessage.h>

namespace {

using vnhost::Callbacks;

// Registers callbacks with the shared Callbacks registry, each under one of these topics, and
// sends the active-list message itself. The add methods pass through addGlobal() or, when tied to
// a DAG node, addNodeBound(); both refuse a null function and return the new id, with 0 meaning
// that nothing was added. The first addCallback() for the active list also hooks
// sendActiveListModified() to selection changes, and that function then calls the entries under
// the topic.
constexpr const char* kActiveList = "activeListModified";
constexpr const char* kBeforeDuplicate = "beforeDuplicate";
constexpr const char* kAfterDuplicate = "afterDuplicate";
constexpr const char* kAddedToModel = "nodeAddedToModel";
constexpr const char* kRemovedFromModel = "nodeRemovedFromModel";

void sendActiveListModified()
{
    Callbacks::instance().forEach(kActiveList, nullptr, [](const Callbacks::Entry& entry) {
        // The registry holds functions as untyped pointers. The cast must name the type that
        // addCallback() took, since calling through another function type is undefined.
        reinterpret_cast<MMessage::MBasicFunction>(const_cast<void*>(entry.function))(
            entry.clientData);
    });
}

/// The active list tells its listeners of every change; this one sends the message.
void listenToSelection()
{
    // One listener serves all the callbacks. Without this flag, three addCallback() calls would
    // add three listeners, and one selection change would call each callback three times.
    static bool s_listening = false;
    if (s_listening)
        return;
    s_listening = true;
    vnhost::addSelectionListener(sendActiveListModified);
}

MCallbackId result(MCallbackId id, MStatus* status)
{
    // An id of 0 means the registry added nothing, so it becomes kFailure; a refused argument
    // gives kInvalidParameter instead.
    if (status)
        *status = id ? MStatus::kSuccess : MStatus::kFailure;
    return id;
}

// Reports the missing function under the public method's name, passed as `what`, and gives the id
// 0 so that callers can return it directly.
MCallbackId refuse(const char* what, MStatus* status)
{
    vnhost::output::error(
        std::string("MModelMessage::") + what + ": no callback function was given.");
    if (status)
        *status = MStatus::kInvalidParameter;
    return 0;
}

MCallbackId addGlobal(
    const char* what, const char* topic, const void* function, void* clientData, MStatus* status)
{
    if (!function)
        return refuse(what, status);
    return result(Callbacks::instance().add(topic, function, clientData), status);
}

MCallbackId addNodeBound(const char* what, const char* topic, const MObject& dagNode,
    const void* function, void* clientData, MStatus* status)
{
    if (!function)
        return refuse(what, status);
    std::shared_ptr<vnhost::Node> node = vnhost::Node::sharedFrom(dagNode);
    // Three cases are refused alike: no node behind the object, a node that is no longer alive,
    // and a node without a DAG side. The order matters, as the later tests go through the pointer.
    if (!node || !node->isAlive() || !node->dag()) {
        vnhost::output::error(
            std::string("MModelMessage::") + what + ": the object is not a DAG node in the scene.");
        if (status)
            *status = MStatus::kInvalidParameter;
        return 0;
    }
    // The node goes along with the entry, which binds the callback to it; addGlobal() passes none.
    return result(Callbacks::instance().add(topic, function, clientData, node), status);
}

} // namespace

MCallbackId MModelMessage::addCallback(
    Message msg, MMessage::MBasicFunction func, void* clientData, MStatus* ReturnStatus)
{
    // The other messages have their own add methods, so this is the one value accepted here.
    if (msg != kActiveListModified) {
        vnhost::output::error(
            "MModelMessage::addCallback: unknown message " + std::to_string(msg) + ".");
        if (ReturnStatus)
            *ReturnStatus = MStatus::kInvalidParameter;
        return 0;
    }
    // Hooked up before the callback is added, so that a registered callback has a sender from the
    // start.
    listenToSelection();
    return addGlobal(
        "addCallback", kActiveList, reinterpret_cast<const void*>(func), clientData, ReturnStatus);
}

MCallbackId MModelMessage::addBeforeDuplicateCallback(
    MMessage::MBasicFunction func, void* clientData, MStatus* ReturnStatus)
{
    return addGlobal("addBeforeDuplicateCallback", kBeforeDuplicate,
        reinterpret_cast<const void*>(func), clientData, ReturnStatus);
}

MCallbackId MModelMessage::addAfterDuplicateCallback(
    MMessage::MBasicFunction func, void* clientData, MStatus* ReturnStatus)
{
    return addGlobal("addAfterDuplicateCallback", kAfterDuplicate,
        reinterpret_cast<const void*>(func), clientData, ReturnStatus);
}

MCallbackId MModelMessage::addNodeAddedToModelCallback(
    const MObject& dagNode, MMessage::MNodeFunction func, void* clientData, MStatus* ReturnStatus)
{
    return addNodeBound("addNodeAddedToModelCallback", kAddedToModel, dagNode,
        reinterpret_cast<const void*>(func), clientData, ReturnStatus);
}

MCallbackId MModelMessage::addNodeRemovedFromModelCallback(
    const MObject& dagNode, MMessage::MNodeFunction func, void* clientData, MStatus* ReturnStatus)
{
    return addNodeBound("addNodeRemovedFromModelCallback", kRemovedFromModel, dagNode,
        reinterpret_cast<const void*>(func), clientData, ReturnStatus);
}
