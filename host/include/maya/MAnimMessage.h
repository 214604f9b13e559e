// Messages about animation curve edits.
#pragma once

#include <maya/MMessage.h>

class MObject;

/// Every edit of a curve (through MFnAnimCurve, an MAnimCurveChange's undo or redo, or a
/// command) sends, once per edit, the curve-edited message with that curve and the
/// keyframe-edited messages with that curve (global, and to the callbacks bound to it). Both
/// are sent when the edit is done; nothing is held back, so flushAnimKeyframeEditedCallbacks
/// has nothing to send and returns at once.
class OPENMAYA_EXPORT MAnimMessage : public MMessage {
public:
    static MCallbackId addAnimCurveEditedCallback(
        MMessage::MObjArray func, void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MCallbackId addAnimKeyframeEditedCallback(
        MMessage::MObjArray func, void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MCallbackId addNodeAnimKeyframeEditedCallback(MObject& animNode,
        MMessage::MNodeObjArray func, void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    /// The older name of addNodeAnimKeyframeEditedCallback.
    static MCallbackId addAnimKeyframeEditedCallback(MObject& animNode,
        MMessage::MNodeObjArray func, void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static void flushAnimKeyframeEditedCallbacks();
};
