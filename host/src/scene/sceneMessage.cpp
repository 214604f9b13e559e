// MSceneMessage: callbacks of the scene's file operations.
#include "base/output.h"
#include "dg/callbacks.h"
#include "scene/sceneFileMessages.h"

#include <maya/MFileObject.h>
#include <maya/MSceneMessage.h>

#include <string>

namespace vnhost {

namespace {

std::string topicOf(MSceneMessage::Message message)
{
    return "sceneMessage:" + std::to_string(static_cast<int>(message));
}

MCallbackId refuse(const char* call, MStatus* ReturnStatus)
{
    output::error(std::string("MSceneMessage::") + call
        + " is not supported: this host runs file operations without checks or prompts.");
    if (ReturnStatus)
        *ReturnStatus = MStatus::kNotImplemented;
    return 0;
}

std::string checkTopicOf(MSceneMessage::Message message)
{
    return "sceneCheck:" + std::to_string(static_cast<int>(message));
}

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

bool isCheckMessage(MSceneMessage::Message message)
{
    return message == MSceneMessage::kBeforeNewCheck || message == MSceneMessage::kBeforeOpenCheck
        || message == MSceneMessage::kBeforeSaveCheck;
}

} // namespace

bool sendSceneCheck(MSceneMessage::Message message, const std::string& path)
{
    const std::string topic = checkTopicOf(message);
    const std::string fileTopic = checkFileTopicOf(message);
    bool goOn = true;
    if (Callbacks::instance().has(fileTopic)) {
        Callbacks::instance().forEach(fileTopic, nullptr, [&](const Callbacks::Entry& entry) {
            if (!goOn)
                return;
            auto function
                = reinterpret_cast<MMessage::MCheckFileFunction>(const_cast<void*>(entry.function));
            MFileObject file;
            if (!path.empty())
                file.setRawFullName(MString(path.c_str()));
            bool answer = true;
            function(&answer, file, entry.clientData);
            goOn = answer;
        });
    }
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
    if (!func || msg < kSceneUpdate || msg >= kLast) {
        vnhost::output::error("MSceneMessage::addCallback: give a function and a valid message.");
        if (ReturnStatus)
            *ReturnStatus = MStatus::kInvalidParameter;
        return 0;
    }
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
    const MCallbackId id = vnhost::Callbacks::instance().add(
        vnhost::checkFileTopicOf(msg), reinterpret_cast<const void*>(func), clientData);
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return id;
}

MCallbackId MSceneMessage::addStringArrayCallback(
    Message, MMessage::MStringArrayFunction, void*, MStatus* ReturnStatus)
{
    return vnhost::refuse("addStringArrayCallback", ReturnStatus);
}
