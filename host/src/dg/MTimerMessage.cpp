// MTimerMessage: callbacks called at a period, when the host goes idle.
#include "base/output.h"
#include "dg/callbacks.h"

#include <maya/MTimerMessage.h>

#include <chrono>
#include <map>

namespace vnhost {

namespace {

// Runs registered functions at a chosen period, driven by an idle hook and not by a thread or
// system timer. Registration puts the function in the shared callback list under one topic and
// keeps its timing in a map under the same id. Each idle pass walks that topic, looks up the
// timing by id and calls the functions that are due. Periods are therefore minimum waits.
constexpr const char* kTopic = "timer";

using Clock = std::chrono::steady_clock;

struct Timer {
    float period = 0;
    Clock::time_point last;
    float lastDuration = 0;
};

std::map<MCallbackId, Timer>& timers()
{
    static std::map<MCallbackId, Timer> map;
    return map;
}

MTimerMessage::sleepCallbackPtr g_sleep = nullptr;

void fireDueTimers()
{
    if (!Callbacks::instance().has(kTopic))
        return;
    Callbacks::instance().forEach(kTopic, nullptr, [](const Callbacks::Entry& entry) {
        auto found = timers().find(entry.id);
        if (found == timers().end())
            return;
        Timer& timer = found->second;
        const Clock::time_point now = Clock::now();
        const float elapsed = std::chrono::duration<float>(now - timer.last).count();
        // A late pass makes one call, not several: with a period of 1 second and 3.5 seconds gone,
        // the function runs once and is told 3.5.
        if (elapsed < timer.period)
            return;
        reinterpret_cast<MMessage::MElapsedTimeFunction>(const_cast<void*>(entry.function))(
            elapsed, timer.lastDuration, entry.clientData);
        const Clock::time_point done = Clock::now();
        timer.lastDuration = std::chrono::duration<float>(done - now).count();
        // The next period counts from the start of this call, so the callback's own running time
        // does not push it back.
        timer.last = now;
    });
}

} // namespace

} // namespace vnhost

MCallbackId MTimerMessage::addTimerCallback(
    float period, MMessage::MElapsedTimeFunction func, void* clientData, MStatus* ReturnStatus)
{
    // Written as a negated comparison so that NaN is refused along with negative periods.
    if (!func || !(period >= 0.0F)) {
        vnhost::output::error(
            "MTimerMessage::addTimerCallback: give a function and a period of 0 seconds or more.");
        if (ReturnStatus)
            *ReturnStatus = MStatus::kInvalidParameter;
        return 0;
    }
    vnhost::messages::addIdleHook(&vnhost::fireDueTimers);
    const MCallbackId id = vnhost::Callbacks::instance().add(
        vnhost::kTopic, reinterpret_cast<const void*>(func), clientData);
    vnhost::Timer timer;
    timer.period = period;
    // Starting the clock at registration makes the first call wait a full period.
    timer.last = vnhost::Clock::now();
    vnhost::timers()[id] = timer;
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return id;
}

MStatus MTimerMessage::setSleepCallback(sleepCallbackPtr sleepFunc)
{
    vnhost::g_sleep = sleepFunc;
    return MStatus::kSuccess;
}

MTimerMessage::sleepCallbackPtr MTimerMessage::sleepCallback()
{
    return vnhost::g_sleep;
}

const char* MTimerMessage::className()
{
    return "MTimerMessage";
}
