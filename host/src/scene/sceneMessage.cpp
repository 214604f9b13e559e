// MSceneMessage: callbacks of the scene's file operations.
#include "base/output.h"
#include "dg/callbacks.h"
#include "dg/scene.h"
#include "scene/sceneFileMessages.h"

#include <maya/MFileObject.h>
#include <maya/MPlug.h>
#include <maya/MSceneMessage.h>

#include <string>

namespace vnhost {

namespace {

// Registers callbacks for scene file operations and runs them when the host reports such an
// operation. The add methods validate their arguments and store the function, stripped of its
// type, under a topic built from the kind of callback and, where there is one, the message number.
// The send functions build the same topic and cast the function back to the type its add method
// accepted, so a topic must hold functions of a single signature. Checks can stop an operation by
// answering false; plain messages only notify.
std::string topicOf(MSceneMessage::Message message)
{
    return "sceneMessage:" + std::to_string(static_cast<int>(message));
}

// For calls the host does not offer: reports the error, gives kNotImplemented when a status is
// wanted and returns 0 as the id. Bad arguments go through refused instead, which gives
// kInvalidParameter.
MCallbackId refuse(const char* call, MStatus* ReturnStatus)
{
    output::error(std::string("MSceneMessage::") + call
        + " is not supported: this host runs file operations without checks or prompts.");
    if (ReturnStatus)
        *ReturnStatus = MStatus::kNotImplemented;
    return 0;
}

// Separate from topicOf because these functions take an extra answer pointer: for a message
// numbered 5 the topics are "sceneCheck:5" and "sceneMessage:5", and mixing them would call a
// function with the wrong arguments.
std::string checkTopicOf(MSceneMessage::Message message)
{
    return "sceneCheck:" + std::to_string(static_cast<int>(message));
}

// Kept apart from checkTopicOf since these functions also receive the file. A message such as
// kBeforeOpenCheck can have callbacks under both topics.
std::string checkFileTopicOf(MSceneMessage::Message message)
{
    return "sceneCheckFile:" + std::to_string(static_cast<int>(message));
}

/// The checks addCheckFileCallback takes: those of operations on a named file.
bool isFileCheckMessage(MSceneMessage::Message message)
{
    switch (message) {
    case MSceneMessage::kBeforeOpenCheck:
    case MSceneMessage::kBeforeSaveCheck:
    case MSceneMessage::kBeforeImportCheck:
    case MSceneMessage::kBeforeExportCheck:
    case MSceneMessage::kBeforeReferenceCheck:
    case MSceneMessage::kBeforeLoadReferenceCheck: return true;
    default: return false;
    }
}

/// The checks addCheckReferenceCallback takes.
bool isReferenceCheckMessage(MSceneMessage::Message message)
{
    return message == MSceneMessage::kBeforeLoadReferenceCheck
        || message == MSceneMessage::kBeforeCreateReferenceCheck;
}

/// The messages addReferenceCallback takes: those of an operation on a reference.
bool isReferenceMessage(MSceneMessage::Message message)
{
    switch (message) {
    case MSceneMessage::kBeforeReference:
    case MSceneMessage::kAfterReference:
    case MSceneMessage::kBeforeRemoveReference:
    case MSceneMessage::kAfterRemoveReference:
    case MSceneMessage::kBeforeImportReference:
    case MSceneMessage::kAfterImportReference:
    case MSceneMessage::kBeforeExportReference:
    case MSceneMessage::kAfterExportReference:
    case MSceneMessage::kBeforeUnloadReference:
    case MSceneMessage::kAfterUnloadReference:
    case MSceneMessage::kBeforeLoadReference:
    case MSceneMessage::kAfterLoadReference:
    case MSceneMessage::kBeforeCreateReference:
    case MSceneMessage::kAfterCreateReference: return true;
    default: return false;
    }
}

// Needs no number, as there is a single kind of failed connection message. Registration and
// sending share this constant, so they cannot drift apart.
constexpr const char* kConnectionFailedTopic = "sceneConnectionFailed";

// The caller must have checked the function and the message already; nothing is validated here.
// The topic has to be one reserved for this function's signature, because the pointer's type is
// lost from here on.
MCallbackId accepted(
    const std::string& topic, const void* function, void* clientData, MStatus* ReturnStatus)
{
    const MCallbackId id = Callbacks::instance().add(topic, function, clientData);
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return id;
}

// The message starts with the name of the add method, which is put behind "MSceneMessage::" for
// the error. Returns 0 as the id, and the status may be null.
MCallbackId refused(const std::string& message, MStatus* ReturnStatus)
{
    output::error("MSceneMessage::" + message);
    if (ReturnStatus)
        *ReturnStatus = MStatus::kInvalidParameter;
    return 0;
}

// Narrower than isFileCheckMessage except for kBeforeNewCheck, which has no named file and is
// therefore accepted only here.
bool isCheckMessage(MSceneMessage::Message message)
{
    return message == MSceneMessage::kBeforeNewCheck || message == MSceneMessage::kBeforeOpenCheck
        || message == MSceneMessage::kBeforeSaveCheck;
}

} // namespace

// Asks the callbacks that want the file first, then the plain ones, and returns false as soon as
// one has refused. With no callbacks registered the answer is true, so the operation goes ahead.
bool sendSceneCheck(MSceneMessage::Message message, const std::string& path)
{
    const std::string topic = checkTopicOf(message);
    const std::string fileTopic = checkFileTopicOf(message);
    bool goOn = true;
    if (Callbacks::instance().has(fileTopic)) {
        Callbacks::instance().forEach(fileTopic, nullptr, [&](const Callbacks::Entry& entry) {
            // The walk itself is not cut short; after a refusal the remaining entries are passed
            // over without being called.
            if (!goOn)
                return;
            // The entry holds a const void pointer, and reinterpret_cast may not drop const, so
            // const_cast has to come first. The target type must match the one
            // addCheckFileCallback takes.
            auto function
                = reinterpret_cast<MMessage::MCheckFileFunction>(const_cast<void*>(entry.function));
            MFileObject file;
            // Without a path the callback still runs and gets a file object with no name set.
            if (!path.empty())
                file.setRawFullName(MString(path.c_str()));
            // Starts as true for each callback, so one that never writes its answer lets the
            // operation go on.
            bool answer = true;
            function(&answer, file, entry.clientData);
            goOn = answer;
        });
    }
    // A refusal by a file callback settles the matter, and the plain callbacks are not asked.
    if (!goOn || !Callbacks::instance().has(topic))
        return goOn;
    Callbacks::instance().forEach(topic, nullptr, [&](const Callbacks::Entry& entry) {
        if (!goOn)
            return;
        auto function
            = reinterpret_cast<MMessage::MCheckFunction>(const_cast<void*>(entry.function));
        bool answer = true;
        function(&answer, entry.clientData);
        goOn = answer;
    });
    return goOn;
}

// Takes two pairs of names: source and destination are looked up in the scene to get plugs, while
// fileSource and fileDestination are passed on to the callbacks as text.
void sendConnectionFailed(const std::string& source, const std::string& destination,
    const std::string& fileSource, const std::string& fileDestination)
{
    // Leaves before the plug lookups when nobody listens, which spares a file with many failed
    // connections that work.
    if (!Callbacks::instance().has(kConnectionFailedTopic))
        return;
    MPlug sourcePlug, destinationPlug;
    // The outcome of the lookups is not tested: a name that finds no plug does not keep the
    // callbacks from running, and they can still go by the text names.
    Scene::instance().resolvePlug(source, sourcePlug, nullptr);
    Scene::instance().resolvePlug(destination, destinationPlug, nullptr);
    const MString sourceName(fileSource.c_str());
    const MString destinationName(fileDestination.c_str());
    Callbacks::instance().forEach(
        kConnectionFailedTopic, nullptr, [&](const Callbacks::Entry& entry) {
            auto function
                = reinterpret_cast<MMessage::MConnFailFunction>(const_cast<void*>(entry.function));
            // Fresh copies for each callback, because the function takes the plugs by non-const
            // reference and a change made by one must not reach the next.
            MPlug from = sourcePlug;
            MPlug to = destinationPlug;
            function(from, to, sourceName, destinationName, entry.clientData);
        });
}

// Pure notification: the callbacks return nothing, so they cannot stop the operation. Does nothing
// when none is registered for the message.
void sendSceneMessage(MSceneMessage::Message message)
{
    const std::string topic = topicOf(message);
    if (!Callbacks::instance().has(topic))
        return;
    Callbacks::instance().forEach(topic, nullptr, [](const Callbacks::Entry& entry) {
        auto function
            = reinterpret_cast<MMessage::MBasicFunction>(const_cast<void*>(entry.function));
        function(entry.clientData);
    });
}

} // namespace vnhost

MCallbackId MSceneMessage::addCallback(
    Message msg, MMessage::MBasicFunction func, void* clientData, MStatus* ReturnStatus)
{
    // The range is half open: kSceneUpdate is the lowest message accepted, and kLast itself is
    // refused as it only marks the end.
    if (!func || msg < kSceneUpdate || msg >= kLast) {
        vnhost::output::error("MSceneMessage::addCallback: give a function and a valid message.");
        if (ReturnStatus)
            *ReturnStatus = MStatus::kInvalidParameter;
        return 0;
    }
    // Must use topicOf, the same function sendSceneMessage uses, or the callback would be stored
    // where it is not looked for.
    const MCallbackId id = vnhost::Callbacks::instance().add(
        vnhost::topicOf(msg), reinterpret_cast<const void*>(func), clientData);
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return id;
}

MCallbackId MSceneMessage::addCheckCallback(
    Message msg, MMessage::MCheckFunction func, void* clientData, MStatus* ReturnStatus)
{
    if (!func || !vnhost::isCheckMessage(msg)) {
        vnhost::output::error("MSceneMessage::addCheckCallback: give a function and one of "
                              "kBeforeNewCheck, kBeforeOpenCheck or kBeforeSaveCheck.");
        if (ReturnStatus)
            *ReturnStatus = MStatus::kInvalidParameter;
        return 0;
    }
    // Stored under the plain check topic, whose functions sendSceneCheck calls with the answer and
    // the client data but no file.
    const MCallbackId id = vnhost::Callbacks::instance().add(
        vnhost::checkTopicOf(msg), reinterpret_cast<const void*>(func), clientData);
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return id;
}

MCallbackId MSceneMessage::addCheckFileCallback(
    Message msg, MMessage::MCheckFileFunction func, void* clientData, MStatus* ReturnStatus)
{
    if (!func || !vnhost::isFileCheckMessage(msg)) {
        vnhost::output::error("MSceneMessage::addCheckFileCallback: give a function and one of "
                              "kBeforeOpenCheck, kBeforeSaveCheck, kBeforeImportCheck, "
                              "kBeforeExportCheck, kBeforeReferenceCheck or "
                              "kBeforeLoadReferenceCheck.");
        if (ReturnStatus)
            *ReturnStatus = MStatus::kInvalidParameter;
        return 0;
    }
    // Stored under the file topic, which sendSceneCheck goes through before the plain one. A
    // function registered here is thus asked before any from addCheckCallback for the same
    // message.
    const MCallbackId id = vnhost::Callbacks::instance().add(
        vnhost::checkFileTopicOf(msg), reinterpret_cast<const void*>(func), clientData);
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return id;
}

MCallbackId MSceneMessage::addCheckReferenceCallback(
    Message msg, MMessage::MCheckObjectFileFunction func, void* clientData, MStatus* ReturnStatus)
{
    if (!func || !vnhost::isReferenceCheckMessage(msg))
        return vnhost::refused("addCheckReferenceCallback: give a function and "
                               "kBeforeLoadReferenceCheck or kBeforeCreateReferenceCheck.",
            ReturnStatus);
    // Has a prefix of its own because the function differs from those of both other checks.
    // kBeforeLoadReferenceCheck is also accepted by addCheckFileCallback, and the prefix keeps the
    // two apart.
    return vnhost::accepted("sceneCheckReference:" + std::to_string(static_cast<int>(msg)),
        reinterpret_cast<const void*>(func), clientData, ReturnStatus);
}

MCallbackId MSceneMessage::addReferenceCallback(
    Message msg, MMessage::MObjectFileFunction func, void* clientData, MStatus* ReturnStatus)
{
    if (!func || !vnhost::isReferenceMessage(msg))
        return vnhost::refused(
            "addReferenceCallback: give a function and a message of a reference operation.",
            ReturnStatus);
    // The prefix separates these from addCallback's functions for the same message number, which
    // take the client data alone.
    return vnhost::accepted("sceneReference:" + std::to_string(static_cast<int>(msg)),
        reinterpret_cast<const void*>(func), clientData, ReturnStatus);
}

MCallbackId MSceneMessage::addConnectionFailedCallback(
    MMessage::MConnFailFunction func, void* clientData, MStatus* ReturnStatus)
{
    if (!func)
        return vnhost::refused("addConnectionFailedCallback: give a function.", ReturnStatus);
    return vnhost::accepted(vnhost::kConnectionFailedTopic, reinterpret_cast<const void*>(func),
        clientData, ReturnStatus);
}

MCallbackId MSceneMessage::addNamespaceRenamedCallback(
    MMessage::MTwoStringFunction func, void* clientData, MStatus* ReturnStatus)
{
    if (!func)
        return vnhost::refused("addNamespaceRenamedCallback: give a function.", ReturnStatus);
    // A fixed topic without a number, since this method takes no message to tell apart.
    return vnhost::accepted(
        "sceneNamespaceRenamed", reinterpret_cast<const void*>(func), clientData, ReturnStatus);
}

MCallbackId MSceneMessage::addStringArrayCallback(
    Message, MMessage::MStringArrayFunction, void*, MStatus* ReturnStatus)
{
    // The arguments are left unnamed because none but the status is used: nothing is registered,
    // and the caller gets id 0 with kNotImplemented.
    return vnhost::refuse("addStringArrayCallback", ReturnStatus);
}
