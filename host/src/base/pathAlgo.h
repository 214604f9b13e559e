// Checks of file paths shared by the commands that write files.
#pragma once

#include <string>

namespace vnhost {

/// The folder that would hold `path` ("." for a bare name, "/" for a file at the root).
std::string folderOfPath(const std::string& path);

/// "The folder 'F' of 'P' does not exist." when the folder that would hold `path` is missing or
/// is no folder; "" when it is there. Every command that writes a file says it the same way.
std::string missingFolderMessage(const std::string& path);

} // namespace vnhost
