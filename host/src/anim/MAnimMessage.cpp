// MAnimMessage: callbacks on animation curve edits.
#include "anim/animCurveNode.h"
#include "base/output.h"
#include "dg/callbacks.h"
#include "dg/node.h"

#include <maya/MAnimMessage.h>

#include <string>

using namespace vnhost;

namespace {

// Reports the message, marks the status as an invalid parameter and returns id 0, which stands for
// no callback.
MCallbackId refused(const std::string& message, MStatus* status)
{
    output::error(message);
    if (status)
        *status = MStatus::kInvalidParameter;
    return 0;
}

MCallbackId added(MCallbackId id, MStatus* status)
{
    if (status)
        *status = MStatus::kSuccess;
    return id;
}

} // namespace

MCallbackId MAnimMessage::addAnimCurveEditedCallback(
    MMessage::MObjArray func, void* clientData, MStatus* ReturnStatus)
{
    if (!func)
        return refused("addAnimCurveEditedCallback: no callback function was given.", ReturnStatus);
    // The cast drops the function's type, so code that calls it must turn the pointer back into an
    // MObjArray first. No node is passed, so the registration isn't bound to one curve.
    return added(Callbacks::instance().add(
                     topic::kAnimCurveEdited, reinterpret_cast<const void*>(func), clientData),
        ReturnStatus);
}

MCallbackId MAnimMessage::addAnimKeyframeEditedCallback(
    MMessage::MObjArray func, void* clientData, MStatus* ReturnStatus)
{
    if (!func)
        return refused(
            "addAnimKeyframeEditedCallback: no callback function was given.", ReturnStatus);
    // Same signature as the curve-edited callback; the topic alone tells the two registrations
    // apart.
    return added(Callbacks::instance().add(
                     topic::kAnimKeyframeEdited, reinterpret_cast<const void*>(func), clientData),
        ReturnStatus);
}

MCallbackId MAnimMessage::addNodeAnimKeyframeEditedCallback(
    MObject& animNode, MMessage::MNodeObjArray func, void* clientData, MStatus* ReturnStatus)
{
    if (!func)
        return refused(
            "addNodeAnimKeyframeEditedCallback: no callback function was given.", ReturnStatus);
    // Tested after the function pointer, so when both arguments are bad the error names the
    // function.
    if (!AnimCurveNode::from(animNode))
        return refused("addNodeAnimKeyframeEditedCallback: the object is not an animation curve.",
            ReturnStatus);
    // Unlike the two registrations above, this one hands over the shared node of the curve, and
    // its function is an MNodeObjArray.
    return added(Callbacks::instance().add(topic::kNodeAnimKeyframeEdited,
                     reinterpret_cast<const void*>(func), clientData, Node::sharedFrom(animNode)),
        ReturnStatus);
}

// An overload chosen by its node argument. It registers under the per-node topic, not under
// kAnimKeyframeEdited.
MCallbackId MAnimMessage::addAnimKeyframeEditedCallback(
    MObject& animNode, MMessage::MNodeObjArray func, void* clientData, MStatus* ReturnStatus)
{
    return addNodeAnimKeyframeEditedCallback(animNode, func, clientData, ReturnStatus);
}

void MAnimMessage::flushAnimKeyframeEditedCallbacks()
{
    // Keyframe-edited messages are sent with each edit: nothing is ever pending.
}
