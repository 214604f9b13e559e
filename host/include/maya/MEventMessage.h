// Messages about named host events.
#pragma once

#include <maya/MMessage.h>

/// Events this host sends: "timeChanged" (after the current time changed),
/// "SelectionChanged", "NewSceneOpened", "SceneOpened", "playbackRangeChanged",
/// "idle" (not sent: the host has no idle loop). Adding a callback for another name fails
/// with an error naming it.
class OPENMAYA_EXPORT MEventMessage : public MMessage {
public:
    static MCallbackId addEventCallback(const MString& event, MMessage::MBasicFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MStatus getEventNames(MStringArray& names);
};
