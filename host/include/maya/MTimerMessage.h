// Callbacks called at a period.
#pragma once

#include <maya/MMessage.h>

/// vnhost has no event loop: a timer callback is called when the host goes idle (a top-level
/// run ends) and at least its period (seconds) has passed since it was last called, with the
/// seconds since then and the seconds its previous call took.
class OPENMAYA_EXPORT MTimerMessage : public MMessage {
public:
    typedef void (*sleepCallbackPtr)();
    static MCallbackId addTimerCallback(float period, MMessage::MElapsedTimeFunction func,
        void* clientData = nullptr, MStatus* ReturnStatus = nullptr);
    /// The function the host calls between idle periods (none is called in vnhost).
    static MStatus setSleepCallback(sleepCallbackPtr sleepFunc);
    static sleepCallbackPtr sleepCallback();
    static const char* className();
};
