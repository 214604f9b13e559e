// Messages about one node: attribute changes, connections, names, removal.
#pragma once

#include <maya/MMessage.h>

/// Attribute-changed callbacks get an OR of the bits below with the plug on this node and the
/// other plug (the other end of a connection, or the plug itself for a set), once per change:
/// - a set of a plug: kAttributeSet (values arriving through connections send nothing);
/// - a connection made or broken: kConnectionMade / kConnectionBroken on both nodes, with
///   kIncomingDirection on the destination side (its `plug` is the destination);
/// - an array element created: kAttributeArrayAdded, before the set that created it.
class OPENMAYA_EXPORT MNodeMessage : public MMessage {
public:
    enum AttributeMessage {
        kConnectionMade = 0x01,
        kConnectionBroken = 0x02,
        kAttributeEval = 0x04,
        kAttributeSet = 0x08,
        kAttributeLocked = 0x10,
        kAttributeUnlocked = 0x20,
        kAttributeAdded = 0x40,
        kAttributeRemoved = 0x80,
        kAttributeRenamed = 0x100,
        kAttributeKeyable = 0x200,
        kAttributeUnkeyable = 0x400,
        kIncomingDirection = 0x800,
        kAttributeArrayAdded = 0x1000,
        kAttributeArrayRemoved = 0x2000,
        kOtherPlugSet = 0x4000,
        kLast = 0x8000
    };
    enum KeyableChangeMsg {
        kKeyChangeInvalid = 0,
        kMakeKeyable = 1,
        kMakeUnkeyable = 2,
        kKeyChangeLast = 3
    };
    typedef void (*MAttr2PlugFunction)(
        MNodeMessage::AttributeMessage msg, MPlug& plug, MPlug& otherPlug, void* clientData);
    typedef void (*MAttrPlugFunction)(
        MNodeMessage::AttributeMessage msg, MPlug& plug, void* clientData);
    /// Asked before a plug's keyable state changes; setting `decision` false keeps it.
    typedef void (*MKeyableFunction)(
        MPlug& plug, void* clientData, MNodeMessage::KeyableChangeMsg msg, bool& decision);

    static MCallbackId addAttributeChangedCallback(MObject& node,
        MNodeMessage::MAttr2PlugFunction func, void* clientData = nullptr,
        MStatus* ReturnStatus = nullptr);
    static MCallbackId addAttributeAddedOrRemovedCallback(MObject& node,
        MNodeMessage::MAttrPlugFunction func, void* clientData = nullptr,
        MStatus* ReturnStatus = nullptr);
    /// Called when a plug of the node becomes dirty (once per dirty pass that reaches it).
    static MCallbackId addNodeDirtyCallback(MObject& node, MMessage::MNodeFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    /// Called after a rename with the previous name.
    static MCallbackId addNameChangedCallback(MObject& node, MMessage::MNodeStringFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MCallbackId addNodePreRemovalCallback(MObject& node, MMessage::MNodeFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    /// Called with each plug of the node that becomes dirty (a plug already dirty is not
    /// reported again until it was evaluated).
    static MCallbackId addNodeDirtyPlugCallback(MObject& node, MMessage::MNodePlugFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    /// Called once, when an undoable delete of the node (the delete command, MDGModifier /
    /// MDagModifier::deleteNode; also for each DAG descendant deleted with it) is first done,
    /// before the node goes. Edits queued on `modifier` are done right after the callbacks,
    /// before the deletion, and are undone and redone with it. Not called on redo, nor when a
    /// node goes because its creation was undone.
    static MCallbackId addNodeAboutToDeleteCallback(MObject& node,
        MMessage::MNodeModifierFunction func, void* clientData = nullptr,
        MStatus* ReturnStatus = nullptr);
    static MCallbackId addNodeAboutToDeleteCallback(MObject& node, MMessage::MModifierFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    /// Called when the node's object is released for good: when it was deleted and nothing
    /// (the undo queue, an MObjectHandle of a plug-in) can bring it back any more, or when the
    /// scene is emptied. Not called by a deletion that undo can still take back.
    static MCallbackId addNodeDestroyedCallback(MObject& node, MMessage::MBasicFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    /// Asked before `setAttr -keyable` changes the keyable state of `plug` (or of an element
    /// or child of it); the first callback answering false keeps the state.
    static MCallbackId addKeyableChangeOverride(MPlug& plug, MNodeMessage::MKeyableFunction func,
        void* clientData = nullptr, MStatus* status = nullptr);
};
