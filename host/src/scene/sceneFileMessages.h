// Sending the scene messages (MSceneMessage) of file operations.
#pragma once

#include <maya/MSceneMessage.h>

namespace vnhost {

/// Calls every MSceneMessage::addCallback callback of that message, in the order added.
void sendSceneMessage(MSceneMessage::Message message);
/// Asks every addCheckCallback callback of a check message (kBeforeNewCheck, ...) in the order
/// added; false as soon as one answers false (the operation is then cancelled).
bool sendSceneCheck(MSceneMessage::Message message);

} // namespace vnhost
