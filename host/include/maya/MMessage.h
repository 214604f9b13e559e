// Base of the message classes: callback ids and their removal.
#pragma once

#include <maya/MCallbackId.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

class MCallbackIdArray;
class MDagPath;
class MDGModifier;
class MFileObject;
class MObject;
class MObjectArray;
class MPlug;
class MString;
class MStringArray;
class MTime;

/// Callbacks run on the main thread, in the order they were added. A callback may remove itself
/// or others while it runs; removed ones are not called again. Id 0 is never handed out.
class OPENMAYA_EXPORT MMessage {
public:
    enum Action { kDefaultAction = 0, kDoNotDoAction = 1, kDoAction = 2 };

    typedef void (*MBasicFunction)(void* clientData);
    typedef void (*MNodeFunction)(MObject& node, void* clientData);
    typedef void (*MTimeFunction)(MTime& time, void* clientData);
    typedef void (*MStringFunction)(const MString& str, void* clientData);
    typedef void (*MPlugFunction)(MPlug& srcPlug, MPlug& destPlug, bool made, void* clientData);
    typedef void (*MObjArray)(MObjectArray& objects, void* clientData);
    typedef void (*MNodeObjArray)(MObject& node, MObjectArray& objects, void* clientData);
    typedef void (*MCheckFunction)(bool* retCode, void* clientData);
    typedef void (*MCheckFileFunction)(bool* retCode, MFileObject& file, void* clientData);
    typedef void (*MStringArrayFunction)(const MStringArray& strs, void* clientData);
    typedef void (*MNodeStringFunction)(MObject& node, const MString& str, void* clientData);
    typedef void (*MStringNode)(const MString& str, MObject& node, void* clientData);
    typedef void (*MParentChildFunction)(MDagPath& child, MDagPath& parent, void* clientData);
    typedef void (*MStateFunction)(bool state, void* clientData);
    typedef void (*MElapsedTimeFunction)(float elapsedTime, float lastTime, void* clientData);
    typedef void (*MNodePlugFunction)(MObject& node, MPlug& plug, void* clientData);
    typedef void (*MNodeModifierFunction)(MObject& node, MDGModifier& modifier, void* clientData);
    typedef void (*MModifierFunction)(MDGModifier& modifier, void* clientData);
    typedef void (*MThreeStringFunction)(
        const MString& str1, const MString& str2, const MString& str3, void* clientData);
    typedef void (*MTwoStringFunction)(const MString& str1, const MString& str2, void* clientData);
    typedef void (*MConnFailFunction)(MPlug& srcPlug, MPlug& destPlug, const MString& srcPlugName,
        const MString& dstPlugName, void* clientData);
    typedef void (*MObjectFileFunction)(
        const MObject& object, const MFileObject& file, void* clientData);
    typedef void (*MCheckObjectFileFunction)(
        bool* retCode, MObject& referenceNode, MFileObject& file, void* clientData);

    /// kInvalidParameter (and an error line naming it) for an id that is not registered.
    static MStatus removeCallback(MCallbackId id);
    static MStatus removeCallbacks(MCallbackIdArray& ids);
    /// The id of the callback running now (0 outside callbacks).
    static MCallbackId currentCallbackId(MStatus* ReturnStatus = nullptr);
    /// Ids of the callbacks registered on that node.
    static MStatus nodeCallbacks(MObject& node, MCallbackIdArray& ids);
};
