// Messages about the dependency graph as a whole.
#pragma once

#include <maya/MMessage.h>
#include <maya/MString.h>

/// The type filter of the node added/removed forms matches nodes of that type and of the types
/// derived from it; the default "dependNode" matches every node.
class OPENMAYA_EXPORT MDGMessage : public MMessage {
public:
    static const MString kDefaultNodeType;

    static MCallbackId addNodeAddedCallback(MMessage::MNodeFunction func,
        const MString& nodeType = kDefaultNodeType, void* clientData = nullptr,
        MStatus* ReturnStatus = nullptr);
    static MCallbackId addNodeRemovedCallback(MMessage::MNodeFunction func,
        const MString& nodeType = kDefaultNodeType, void* clientData = nullptr,
        MStatus* ReturnStatus = nullptr);
    /// Called after the current time changed, with the new time.
    static MCallbackId addTimeChangeCallback(
        MMessage::MTimeFunction func, void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    /// Called after the time-change callbacks of the same change.
    static MCallbackId addDelayedTimeChangeCallback(
        MMessage::MTimeFunction func, void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MCallbackId addForceUpdateCallback(
        MMessage::MTimeFunction func, void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    /// Called for every connection made or broken, with source, destination and which.
    static MCallbackId addConnectionCallback(
        MMessage::MPlugFunction func, void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
};
