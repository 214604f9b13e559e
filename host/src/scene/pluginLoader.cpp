// Loading and unloading plug-in modules.
#include "scene/pluginLoader.h"

#include "base/output.h"
#include "base/pathAlgo.h"
#include "command/commandRegistry.h"
#include "command/undoQueue.h"
#include "dg/callbacks.h"
#include "dg/nodeTypeRegistry.h"
#include "dg/scene.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MMessage.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#ifndef VNHOST_BUILD_PLUGIN_DIR
// Lets searchFolders() compile when the build does not define the folder.
#define VNHOST_BUILD_PLUGIN_DIR ""
#endif

namespace vnhost {
namespace {

using EntryFunction = MStatus (*)(MObject);

// stat follows symbolic links, so a link to a module file counts. A folder that happens to be
// named "x.so" does not.
bool isRegularFile(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// With '/' excluded, a name joined to a search folder cannot lead out of it. The cast matters
// because isalnum is undefined for negative char values.
bool isPlainName(const std::string& name)
{
    if (name.empty() || name[0] == '.')
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'
            || c == '+';
    });
}

// Gives "tool" for both "tool" and "tool.so", so either spelling finds the same plug-in. The
// length test leaves a bare ".so" as it is, and isPlainName then refuses it for its leading dot.
std::string stripModuleSuffix(std::string name)
{
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0)
        name.resize(name.size() - 3);
    return name;
}

// Kept outside the loader object, so modules can add folders without touching
// PluginLoader::instance().
std::vector<std::string>& moduleFolders()
{
    static std::vector<std::string> folders;
    return folders;
}

// The folders searched for a plug-in given by name, in order.
std::vector<std::string> searchFolders()
{
    // load() takes the first match, so the environment variable overrides module folders and those
    // override the build's folder. The variable is read on every call, so a change made during the
    // session counts for the next load.
    std::vector<std::string> folders;
    if (const char* path = std::getenv("VNHOST_PLUG_IN_PATH"))
        folders = splitSearchPath(path);
    for (const std::string& folder : moduleFolders())
        folders.push_back(folder);
    if (*VNHOST_BUILD_PLUGIN_DIR)
        folders.emplace_back(VNHOST_BUILD_PLUGIN_DIR);
    return folders;
}

// Node of one of the plug-in's types still in the scene, or null.
MObject nodeOfPlugin(const std::string& pluginName, std::string* typeName)
{
    // `typeName` is written only when a node is found. A plug-in that registered no node types
    // skips the walk over the scene.
    const std::vector<std::string> types = NodeTypeRegistry::instance().typesOfPlugin(pluginName);
    if (types.empty())
        return MObject();
    for (const MObject& node : Scene::instance().nodes()) {
        MFnDependencyNode fn(node);
        const std::string type = fn.typeName().asChar();
        if (std::find(types.begin(), types.end(), type) != types.end()) {
            *typeName = type;
            return node;
        }
    }
    return MObject();
}

// Removes what a plug-in left registered; `warn` says each removal (after an unload entry that
// should have removed everything itself).
void removeRegistrations(PluginObject& plugin, bool warn)
{
    // Deregistering needs the owner's name as well as the item's, so `plugin` must still carry its
    // name here. Callers run this before dlclose, while the code behind the registrations is still
    // mapped.
    const std::string& name = plugin.name;
    auto& commands = CommandRegistry::instance();
    for (const std::string& command : commands.contextCommandsOfPlugin(name)) {
        if (warn)
            output::warning("unloadPlugin: '" + name + "' left the context command '" + command
                + "' registered; it is removed.");
        commands.deregisterContextCommand(command, name);
    }
    for (const std::string& command : commands.commandsOfPlugin(name)) {
        if (warn)
            output::warning("unloadPlugin: '" + name + "' left the command '" + command
                + "' registered; it is removed.");
        commands.deregisterCommand(command, name);
    }
    auto& types = NodeTypeRegistry::instance();
    for (const std::string& type : types.typesOfPlugin(name)) {
        if (warn)
            output::warning("unloadPlugin: '" + name + "' left the node type '" + type
                + "' registered; it is removed.");
        // Types are listed by name but deregistered by id, hence the lookup.
        if (const NodeType* registered = types.find(type))
            types.deregisterNode(registered->id, name);
    }
    if (!plugin.moduleBase)
        return;
    // Callbacks are matched by address instead of by plug-in name: dladdr tells which loaded
    // module holds the function, and its base is compared with the plug-in's own. A function that
    // lives in another library is not matched.
    for (const auto& [id, function] : callbackFunctions()) {
        Dl_info info{};
        if (function && ::dladdr(function, &info) && info.dli_fbase == plugin.moduleBase) {
            output::warning("unloadPlugin: a message callback (id " + std::to_string(id)
                + ") registered by '" + name + "' was not removed; it is removed now.");
            MMessage::removeCallback(id);
        }
    }
}

// Clearing the log first makes it describe this entry call alone. An exception becomes kFailure,
// so load() and unload() handle a throwing plug-in just like one that reports failure, instead of
// being left halfway.
MStatus runEntry(
    EntryFunction entry, const std::shared_ptr<PluginObject>& plugin, const char* entryName)
{
    plugin->registrationLog.clear();
    try {
        return entry(MObject(std::static_pointer_cast<Object>(plugin)));
    } catch (const std::exception& error) {
        output::error(std::string(entryName) + " of '" + plugin->name + "' threw: " + error.what());
    } catch (...) {
        output::error(std::string(entryName) + " of '" + plugin->name + "' threw an exception.");
    }
    return MStatus::kFailure;
}

} // namespace

PluginLoader& PluginLoader::instance()
{
    static PluginLoader s_loader;
    return s_loader;
}

// The first position of a folder is kept, so adding it again does not change the search order.
void PluginLoader::addSearchFolder(const std::string& folder)
{
    std::vector<std::string>& folders = moduleFolders();
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
        folders.push_back(folder);
}

// Resolves the argument to a path and a name, opens the module, then runs its initializePlugin.
// Each failure after dlopen closes the handle again and leaves no entry in m_plugins.
MStatus PluginLoader::load(const std::string& nameOrPath, std::string* loadedName)
{
    std::string path;
    std::string name;
    if (!nameOrPath.empty() && nameOrPath[0] == '/') {
        path = nameOrPath;
        // "/opt/tools/shade.so" gives "shade". The name, not the path, identifies the plug-in from
        // here on.
        name = stripModuleSuffix(nameOrPath.substr(nameOrPath.rfind('/') + 1));
        if (!isRegularFile(path)) {
            output::error("loadPlugin: the plug-in file '" + path + "' does not exist.");
            return MStatus::kNotFound;
        }
    } else if (isPlainName(nameOrPath)) {
        // The suffix is taken off before ".so" is added below, so "shade.so" does not become
        // "shade.so.so".
        name = stripModuleSuffix(nameOrPath);
        for (const std::string& folder : searchFolders()) {
            std::string candidate = folder + "/" + name + ".so";
            if (isRegularFile(candidate)) {
                path = candidate;
                break;
            }
        }
        if (path.empty()) {
            output::error("loadPlugin: cannot find the plug-in '" + nameOrPath
                + "' on VNHOST_PLUG_IN_PATH, in a module's plug-ins folder or in the build's "
                  "plug-ins folder.");
            return MStatus::kNotFound;
        }
    } else {
        output::error(
            "loadPlugin: '" + nameOrPath + "' is neither a plug-in name nor an absolute path.");
        return MStatus::kInvalidParameter;
    }
    // Mainly for the absolute form, whose file name has not been checked yet: "/opt/my tool.so"
    // exists but gives "my tool", which is refused for its blank.
    if (name.empty() || !isPlainName(name)) {
        output::error("loadPlugin: '" + nameOrPath + "' does not name a plug-in module.");
        return MStatus::kInvalidParameter;
    }
    // Set before the module is opened, so the caller also gets the name when the plug-in is
    // already loaded or fails to load.
    if (loadedName)
        *loadedName = name;
    // Only names are compared: a second file with the same base name in another folder counts as
    // loaded, and the first one stays in use.
    if (isLoaded(name))
        return MStatus::kSuccess;

    // RTLD_NOW makes an unresolved symbol fail here with a message instead of at a later call.
    // RTLD_LOCAL keeps the module's symbols, such as its entry points, from resolving references
    // in modules loaded later.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        output::error("loadPlugin: cannot open '" + path + "': " + (why ? why : "unknown error"));
        return MStatus::kFailure;
    }
    auto initialize = reinterpret_cast<EntryFunction>(::dlsym(handle, "initializePlugin"));
    auto uninitialize = reinterpret_cast<EntryFunction>(::dlsym(handle, "uninitializePlugin"));
    // Both are demanded up front because unload() looks the second one up again and calls it
    // without a test.
    if (!initialize || !uninitialize) {
        output::error(
            "loadPlugin: '" + path + "' has no initializePlugin and uninitializePlugin entries.");
        ::dlclose(handle);
        return MStatus::kFailure;
    }

    auto plugin = std::make_shared<PluginObject>();
    plugin->name = name;
    plugin->path = path;
    plugin->handle = handle;
    // Any address inside the module yields its base; initializePlugin is one known to be there.
    // removeRegistrations() needs the base to recognise the plug-in's callbacks.
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(initialize), &info))
        plugin->moduleBase = info.dli_fbase;
    // Listed before its entry runs, so find() and isLoaded() already answer for it during
    // initializePlugin.
    m_plugins.push_back(plugin);

    MStatus status = runEntry(initialize, plugin, "initializePlugin");
    // Kept before the status is tested, so the log of a failed load can be read too.
    keepLog(*plugin);
    if (!status) {
        output::error("loadPlugin: initializePlugin of '" + name + "' failed "
            + status.errorString().asChar() + "; the plug-in is not loaded.");
        // initializePlugin may have registered some things before it failed. They have to go
        // before dlclose unmaps the code they point to.
        removeRegistrations(*plugin, false);
        m_plugins.pop_back();
        ::dlclose(handle);
        return status;
    }
    return MStatus::kSuccess;
}

MStatus PluginLoader::unload(const std::string& rawName)
{
    // Accepts what load() accepts. Without a '/', rfind gives npos and npos + 1 wraps to 0, so the
    // whole string is used.
    const std::string name = stripModuleSuffix(rawName.substr(rawName.rfind('/') + 1));
    auto it = std::find_if(m_plugins.begin(), m_plugins.end(),
        [&](const auto& plugin) { return plugin->name == name; });
    if (it == m_plugins.end()) {
        output::error("unloadPlugin: the plug-in '" + rawName + "' is not loaded.");
        return MStatus::kNotFound;
    }
    // This copy keeps the object alive after the erase below, since its handle is still needed for
    // dlclose.
    std::shared_ptr<PluginObject> plugin = *it;

    // Deleted nodes and plug-in commands held for undo would outlive the module's code.
    UndoQueue::instance().flush();
    // The node check comes after the flush, so deleted nodes held for undo do not block the
    // unload. The undo history is gone even if the unload is then refused.
    std::string typeName;
    MObject node = nodeOfPlugin(name, &typeName);
    if (!node.isNull()) {
        output::error("unloadPlugin: cannot unload '" + name + "' while its nodes exist: '"
            + MFnDependencyNode(node).name().asChar() + "' is of type " + typeName + ".");
        return MStatus::kFailure;
    }

    auto uninitialize
        = reinterpret_cast<EntryFunction>(::dlsym(plugin->handle, "uninitializePlugin"));
    MStatus status = runEntry(uninitialize, plugin, "uninitializePlugin");
    keepLog(*plugin);
    // The module stays open and listed, so a later unload can try again. Whatever the entry had
    // already deregistered is not put back here.
    if (!status) {
        output::error("unloadPlugin: uninitializePlugin of '" + name + "' failed "
            + status.errorString().asChar() + "; the plug-in stays loaded.");
        return status;
    }
    removeRegistrations(*plugin, true);
    // Searched again by pointer, because the entry has run since `it` was found and the list may
    // have changed.
    m_plugins.erase(std::find(m_plugins.begin(), m_plugins.end(), plugin));
    ::dlclose(plugin->handle);
    // Others may still share this object, and the old handle must not be used once closed.
    plugin->handle = nullptr;
    return MStatus::kSuccess;
}

// Goes from the newest plug-in to the oldest, so one that builds on an earlier one leaves first.
// Each pass shortens the list, by unload() or by the pop, so a plug-in that refuses cannot stall
// the loop.
void PluginLoader::unloadAll()
{
    while (!m_plugins.empty()) {
        std::string name = m_plugins.back()->name;
        if (!unload(name)) {
            // Keep the module mapped: its registrations may still need its code.
            m_plugins.pop_back();
        }
    }
}

bool PluginLoader::isLoaded(const std::string& name) const
{
    return find(name) != nullptr;
}

// The names come in load order.
std::vector<std::string> PluginLoader::loadedNames() const
{
    std::vector<std::string> names;
    for (const auto& plugin : m_plugins)
        names.push_back(plugin->name);
    return names;
}

// Logs are stored apart from the plug-ins, so this still answers after an unload. A name that
// never ran an entry gives an empty list.
std::vector<std::string> PluginLoader::lastRegistrationLog(const std::string& name) const
{
    auto it = m_logs.find(name);
    return it == m_logs.end() ? std::vector<std::string>() : it->second;
}

// Replaces the earlier log of that name: after an unload attempt it holds what uninitializePlugin
// logged, not the load.
void PluginLoader::keepLog(const PluginObject& plugin)
{
    m_logs[plugin.name] = plugin.registrationLog;
}

// Returns shared ownership, so a caller's plug-in object outlives its removal from the list,
// though its module may be closed by then.
std::shared_ptr<PluginObject> PluginLoader::find(const std::string& name) const
{
    for (const auto& plugin : m_plugins)
        if (plugin->name == name)
            return plugin;
    return nullptr;
}

} // namespace vnhost
