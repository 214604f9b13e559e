// MConditionMessage: callbacks of host conditions changing state.
#include "base/output.h"
#include "command/activeSelection.h"
#include "command/undoQueue.h"
#include "dg/callbacks.h"

#include <maya/MConditionMessage.h>
#include <maya/MSelectionList.h>

#include <map>
#include <string>

namespace vnhost {

namespace {

// All condition callbacks are registered under this one topic; the filter of each entry holds the
// condition name that tells them apart.
constexpr const char* kTopic = "condition";

// Both the name check and getConditionNames() read this list. A name added here also needs its own
// test in stateOf(), whose fallback is false.
const std::vector<std::string>& conditionNames()
{
    static const std::vector<std::string> names{
        "SomethingSelected", "UndoAvailable", "RedoAvailable", "playingBack"};
    return names;
}

// The match is exact and case-sensitive: "undoAvailable" is not known, "UndoAvailable" is.
bool knownCondition(const std::string& name)
{
    for (const std::string& known : conditionNames())
        if (known == name)
            return true;
    return false;
}

// Asks the selection and the undo queue afresh on each call, so getConditionState() does not
// depend on anyone listening or on lastStates().
bool stateOf(const std::string& name)
{
    if (name == "SomethingSelected")
        return activeSelection().length() > 0;
    if (name == "UndoAvailable")
        return UndoQueue::instance().undoCount() > 0;
    if (name == "RedoAvailable")
        return UndoQueue::instance().redoCount() > 0;
    return false;
}

/// The state each condition had at the last look (only conditions someone listens to).
std::map<std::string, bool>& lastStates()
{
    static std::map<std::string, bool> states;
    return states;
}

/// Calls the callbacks of every condition whose state changed since the last look.
void look()
{
    // The hooks stay installed once set, so this early exit keeps them cheap while no condition
    // callback is registered.
    if (!Callbacks::instance().has(kTopic))
        return;
    for (auto& state : lastStates()) {
        // Named, not bound: a lambda cannot capture a structured binding in every compiler.
        const std::string& name = state.first;
        bool& last = state.second;
        // Read once, so the comparison, the stored state and the callbacks all work with the same
        // value.
        const bool now = stateOf(name);
        if (now == last)
            continue;
        // Stored before the callbacks run. If one of them causes another look(), the change
        // already counts as reported and is not announced again.
        last = now;
        Callbacks::instance().forEach(kTopic, nullptr, [&](const Callbacks::Entry& entry) {
            // The topic holds entries for every condition, so each is filtered by name. The cast
            // restores the function type that addConditionCallback() erased when it registered the
            // pointer, so the two must agree.
            if (entry.filter == name)
                reinterpret_cast<MMessage::MStateFunction>(const_cast<void*>(entry.function))(
                    now, entry.clientData);
        });
    }
}

} // namespace

} // namespace vnhost

MCallbackId MConditionMessage::addConditionCallback(const MString& conditionName,
    MMessage::MStateFunction func, void* clientData, MStatus* ReturnStatus)
{
    const std::string name = conditionName.asChar();
    // A null function or an unknown name is refused before any hook or state is touched, and the
    // returned id is 0.
    if (!func || !vnhost::knownCondition(name)) {
        vnhost::output::error("MConditionMessage::addConditionCallback: '" + name
            + "' is not a condition of this host (see getConditionNames).");
        if (ReturnStatus)
            *ReturnStatus = MStatus::kInvalidParameter;
        return 0;
    }
    static bool s_hooked = false;
    // One look() serves all conditions, so it is hooked in only once, at the first successful
    // request; hooking it again would repeat the same comparisons.
    if (!s_hooked) {
        s_hooked = true;
        vnhost::messages::addIdleHook(&vnhost::look);
        vnhost::messages::addEventHook(&vnhost::look);
    }
    // Records the starting state, so a new condition is reported when it changes and not merely
    // because it is already true. emplace keeps an existing entry: overwriting it could hide a
    // change that earlier listeners have not been told about yet.
    vnhost::lastStates().emplace(name, vnhost::stateOf(name));
    const MCallbackId id = vnhost::Callbacks::instance().add(
        vnhost::kTopic, reinterpret_cast<const void*>(func), clientData, nullptr, name);
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return id;
}

MStatus MConditionMessage::getConditionNames(MStringArray& names)
{
    names.clear();
    for (const std::string& name : vnhost::conditionNames())
        names.append(MString(name.c_str()));
    return MStatus::kSuccess;
}

// An unknown name returns false too, so only the status tells it from a known condition that is
// currently off.
bool MConditionMessage::getConditionState(const MString& name, MStatus* ReturnStatus)
{
    const bool known = vnhost::knownCondition(name.asChar());
    if (ReturnStatus)
        *ReturnStatus = known ? MStatus::kSuccess : MStatus::kInvalidParameter;
    return known && vnhost::stateOf(name.asChar());
}

const char* MConditionMessage::className()
{
    return "MConditionMessage";
}
