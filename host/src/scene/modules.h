// Modules: folders described by .mod files that add plug-in and script folders to the session.
#pragma once

#include <string>
#include <vector>

namespace vnhost {

/// One module of a .mod file.
struct ModuleDescription {
    std::string name;
    std::string version;
    std::string root; ///< absolute folder of the module
    std::string file; ///< the .mod file that describes it
    std::vector<std::string> pluginFolders;
    std::vector<std::string> scriptFolders;
    std::vector<std::string> iconFolders;
};

/// Reads the .mod files of each folder of VNHOST_MODULE_PATH (colon separated; the files of a
/// folder in name order), as the host reads its module path:
///
///     + NAME VERSION PATH            a module at PATH (relative to the .mod file's folder)
///     plug-ins: SUB                  its plug-in folder (default "plug-ins")
///     scripts: SUB                   its script folder (default "scripts")
///     icons: SUB                     its icon folder (default "icons")
///     VNHOST_PLUG_IN_PATH+:=SUB      further plug-in folders (MAYA_PLUG_IN_PATH also names it)
///     VNHOST_SCRIPT_PATH+:=SUB       further script folders (MAYA_SCRIPT_PATH also names it)
///
/// A module whose line starts with '-', or has an option such as MAYAVERSION: or PLATFORM: before
/// its name that does not fit this host, is left out; other lines are ignored. The plug-in
/// folders of every module go on loadPlugin's search path and the script folders on the script
/// path, in the order read; a folder that does not exist is not added. A line that cannot be
/// read is a warning naming the file and line. Runs once, at start-up.
void loadModules();

/// The modules read at start-up, in order.
const std::vector<ModuleDescription>& loadedModules();

} // namespace vnhost
