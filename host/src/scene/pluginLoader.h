// Loading and unloading plug-in modules.
#pragma once

#include "base/object.h"

#include <maya/MObject.h>
#include <maya/MStatus.h>

#include <map>
#include <string>
#include <vector>

namespace vnhost {

/// What the host keeps of a loaded plug-in; the MObject handed to its entries refers to it.
class PluginObject : public Object {
public:
    MFn::Type apiType() const override { return MFn::kPlugin; }

    std::string name; ///< file name without ".so"
    std::string path; ///< the module's absolute path
    std::string vendor = "Unknown";
    std::string version = "Unknown";
    std::string apiVersion = "Any";
    void* handle = nullptr;
    const void* moduleBase = nullptr; ///< where the module is mapped, to find its callbacks
    /// One line per registration call of the last entry run: "registerNode vnMultiTrigger: ok".
    std::vector<std::string> registrationLog;
};

/// Finds, opens and closes plug-in modules and runs their entries.
///
/// A plain name ("tolvane") is looked up as NAME.so in each folder of VNHOST_PLUG_IN_PATH (colon
/// separated), then in the build's plug-ins folder; an absolute path is used as it is. Any other
/// form (a relative path) is refused, so a script cannot make the host open a module from
/// wherever the current folder happens to be.
///
/// After a failed load entry everything the plug-in registered is removed again and the module
/// is closed, so nothing registered can point into unmapped code. A plug-in whose nodes exist
/// cannot be unloaded. After a successful unload entry, registrations and message callbacks the
/// plug-in left behind are removed, each with a warning, before the module is closed; after a
/// failed one the module stays loaded (its remaining registrations still need its code).
class PluginLoader {
public:
    static PluginLoader& instance();

    /// Adds a folder searched for plug-ins given by name, after VNHOST_PLUG_IN_PATH and before
    /// the build's plug-ins folder (the modules' plug-in folders).
    static void addSearchFolder(const std::string& folder);

    MStatus load(const std::string& nameOrPath, std::string* loadedName);
    MStatus unload(const std::string& name);
    /// Unloads every plug-in, newest first (at exit, after the scene was emptied).
    void unloadAll();

    bool isLoaded(const std::string& name) const;
    std::vector<std::string> loadedNames() const;
    /// The loaded plug-in of that name, or null.
    std::shared_ptr<PluginObject> find(const std::string& name) const;
    /// The registration calls of the last entry that ran for that plug-in (kept after a failed
    /// load, so tests and users can see how far it got).
    std::vector<std::string> lastRegistrationLog(const std::string& name) const;

private:
    void keepLog(const PluginObject& plugin);

    std::vector<std::shared_ptr<PluginObject>> m_plugins;
    std::map<std::string, std::vector<std::string>> m_logs;
};

} // namespace vnhost
