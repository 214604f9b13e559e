// Messages about named conditions of the host turning true or false.
#pragma once

#include <maya/MMessage.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

/// Conditions: "SomethingSelected" (the active selection is not empty), "UndoAvailable",
/// "RedoAvailable" (the undo queue has a command to undo / redo) and "playingBack" (never true
/// in vnhost, which has no playback loop). The host looks
/// at them after each event it sends and whenever it goes idle; a callback is called with the
/// new state when its condition changed since the last look.
class OPENMAYA_EXPORT MConditionMessage : public MMessage {
public:
    static MCallbackId addConditionCallback(const MString& conditionName,
        MMessage::MStateFunction func, void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    static MStatus getConditionNames(MStringArray& names);
    static bool getConditionState(const MString& name, MStatus* ReturnStatus = nullptr);
    static const char* className();
};
