// Messages about the model: the active selection list.
#pragma once

#include <maya/MMessage.h>
#include <maya/MObject.h>

/// kActiveListModified callbacks run after every change of the active selection list: a
/// select command, a click, an undo of either, and a selected node's deletion (the deleted node
/// leaves the list). The duplicate and node-added-to-model forms are accepted and never called:
/// this host has no duplicate-with-history or model add events.
class OPENMAYA_EXPORT MModelMessage : public MMessage {
public:
    enum Message { kActiveListModified = 0 };

    static MCallbackId addCallback(Message msg, MMessage::MBasicFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MCallbackId addBeforeDuplicateCallback(
        MMessage::MBasicFunction func, void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MCallbackId addAfterDuplicateCallback(
        MMessage::MBasicFunction func, void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MCallbackId addNodeAddedToModelCallback(const MObject& dagNode,
        MMessage::MNodeFunction func, void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MCallbackId addNodeRemovedFromModelCallback(const MObject& dagNode,
        MMessage::MNodeFunction func, void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
};
