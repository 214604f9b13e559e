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
/// Calls the connection-failed callbacks for a connection a file names that could not be made:
/// the plugs (null where one does not exist; found by `source` and `destination`, the names as
/// they are in the scene now) and the names as the file gave them.
/// Writes `text` to `path` through a temporary file that replaces it once flushed; `error` says
/// why not.
bool writeFileAtomically(const std::string& path, const std::string& text, std::string& error);

void sendConnectionFailed(const std::string& source, const std::string& destination,
    const std::string& fileSource, const std::string& fileDestination);

} // namespace vnhost
