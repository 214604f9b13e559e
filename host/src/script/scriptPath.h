// The folders the interpreter looks in for script files: `source NAME` and procedures loaded
// on their first call.
#pragma once

#include <string>
#include <vector>

namespace vnhost::script {

/// The script path, in search order: each folder of VNHOST_SCRIPT_PATH (colon separated, read
/// once, at first use), the folders added since (the scripts folders of modules), and last the
/// module scripts of the source tree this host was built from, so a build finds the plug-in's
/// scripts as it finds its plug-in.
const std::vector<std::string>& scriptFolders();

/// Adds a folder at the end of the script path (a folder already on it is not added again).
void addScriptFolder(const std::string& folder);

/// The first regular file named `fileName` in a folder of the script path, or "".
std::string findOnScriptPath(const std::string& fileName);

} // namespace vnhost::script
