// Sending the scene messages (MSceneMessage) of file operations.
#pragma once

#include <maya/MSceneMessage.h>

namespace vnhost {

/// Calls every MSceneMessage::addCallback callback of that message, in the order added.
void sendSceneMessage(MSceneMessage::Message message);

} // namespace vnhost
