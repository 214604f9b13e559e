// Sending the scene messages (MSceneMessage) of file operations.
#pragma once

#include <maya/MSceneMessage.h>

#include <string>

namespace vnhost {

/// Calls every MSceneMessage::addCallback callback of that message, in the order added.
void sendSceneMessage(MSceneMessage::Message message);
/// Asks the check callbacks of a check message (kBeforeNewCheck, ...): first the
/// addCheckFileCallback ones, each given the file of the operation (`path`; changes they make to
/// it are not used), then the addCheckCallback ones, each in the order added; false as soon as
/// one answers false (the operation is then cancelled).
bool sendSceneCheck(MSceneMessage::Message message, const std::string& path = "");

} // namespace vnhost
