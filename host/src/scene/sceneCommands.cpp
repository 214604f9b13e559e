// Plug-in commands (loadPlugin, unloadPlugin, pluginInfo) and the host-only helpers scripts and
// tests use (vnhostCapture, vnhostReserve, vnhostRegistrationLog).
#include "base/output.h"
#include "command/commandRegistry.h"
#include "dg/nodeTypeRegistry.h"
#include "scene/modules.h"
#include "scene/pluginLoader.h"
#include "scene/session.h"

#include <maya/MArgDatabase.h>
#include <maya/MArgList.h>
#include <maya/MPxCommand.h>
#include <maya/MPxNode.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>

#include <fnmatch.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace vnhost {
namespace {

// Turns script calls into work on the host's shared state. The built-in commands parse their
// arguments against the syntax their newSyntax builds, test the flag combinations a syntax cannot
// express, ask the plug-in loader, a registry, the module list or the file system, and hand the
// answer back with setResult. registerSceneCommands binds the script names to these classes. Two
// things outlive a single call here: the stack of output captures, where an -end closes the newest
// open -begin, and the counter that numbers placeholder node types. Placeholders made by
// vnhostReserve stay registered until its -release.
MStringArray toStringArray(const std::vector<std::string>& items)
{
    MStringArray result;
    for (const std::string& item : items)
        result.append(MString(item.c_str()));
    return result;
}

// Loads the named plug-ins from left to right and returns the names they were loaded under.
class LoadPluginCommand : public MPxCommand {
public:
    static void* creator() { return new LoadPluginCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-qt", "-quiet");
        // At least one name and no upper limit, so one call can load several plug-ins.
        syntax.setObjectType(MSyntax::kStringObjects, 1);
        return syntax;
    }
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray names;
        parsed.getObjects(names);
        MStringArray loaded;
        for (unsigned int i = 0; i < names.length(); ++i) {
            std::string name;
            // The first failure ends the command: plug-ins earlier in the list stay loaded, later
            // ones are not tried, and no result is set. With "a b c" and b failing, a remains
            // loaded and c is untouched.
            status = PluginLoader::instance().load(names[i].asChar(), &name);
            if (!status)
                return status;
            // The result holds the name the loader reported, which differs from the argument when
            // that was an absolute path.
            loaded.append(MString(name.c_str()));
        }
        setResult(loaded);
        return MStatus::kSuccess;
    }
};

// Unloads the named plug-ins in the order given. As with loadPlugin, the first failure stops the
// loop and what was already unloaded is not loaded again.
class UnloadPluginCommand : public MPxCommand {
public:
    static void* creator() { return new UnloadPluginCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.setObjectType(MSyntax::kStringObjects, 1);
        return syntax;
    }
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray names;
        parsed.getObjects(names);
        for (unsigned int i = 0; i < names.length(); ++i) {
            status = PluginLoader::instance().unload(names[i].asChar());
            if (!status)
                return status;
        }
        // The result is the argument list itself, set only when every name in it was unloaded.
        setResult(names);
        return MStatus::kSuccess;
    }
};

/// pluginInfo -q with one of -loaded, -command, -dependNode, -version, -vendor, -path for a
/// plug-in, or -listPlugins.
class PluginInfoCommand : public MPxCommand {
public:
    static void* creator() { return new PluginInfoCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.enableQuery(true);
        syntax.addFlag("-l", "-loaded");
        syntax.addFlag("-c", "-command");
        syntax.addFlag("-dn", "-dependNode");
        syntax.addFlag("-v", "-version");
        syntax.addFlag("-vd", "-vendor");
        syntax.addFlag("-p", "-path");
        syntax.addFlag("-ls", "-listPlugins");
        // The name is optional here because -listPlugins needs none; doIt asks for it once that
        // flag is ruled out.
        syntax.setObjectType(MSyntax::kStringObjects, 0, 1);
        return syntax;
    }
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        auto& loader = PluginLoader::instance();
        // Tested before the name is read, so -listPlugins wins over any other flag and ignores a
        // name given with it.
        if (parsed.isFlagSet("-ls")) {
            setResult(toStringArray(loader.loadedNames()));
            return MStatus::kSuccess;
        }
        MStringArray objects;
        parsed.getObjects(objects);
        if (objects.length() != 1) {
            displayError("pluginInfo: name the plug-in to query.");
            return MStatus::kInvalidParameter;
        }
        const std::string name = objects[0].asChar();
        auto plugin = loader.find(name);
        // Has to come before the null test below: for -loaded, a plug-in that is not there is the
        // answer false, not an error.
        if (parsed.isFlagSet("-l")) {
            setResult(plugin != nullptr);
            return MStatus::kSuccess;
        }
        if (!plugin) {
            displayError(MString("pluginInfo: the plug-in '") + name.c_str() + "' is not loaded.");
            return MStatus::kNotFound;
        }
        // One value per call: the first flag set in the order of this chain decides, so -version
        // together with -command returns the commands. The plug-in is known to be loaded here,
        // which the branches that read its fields rely on.
        if (parsed.isFlagSet("-c"))
            setResult(toStringArray(CommandRegistry::instance().commandsOfPlugin(name)));
        else if (parsed.isFlagSet("-dn"))
            setResult(toStringArray(NodeTypeRegistry::instance().typesOfPlugin(name)));
        else if (parsed.isFlagSet("-v"))
            setResult(MString(plugin->version.c_str()));
        else if (parsed.isFlagSet("-vd"))
            setResult(MString(plugin->vendor.c_str()));
        else if (parsed.isFlagSet("-p"))
            setResult(MString(plugin->path.c_str()));
        else {
            displayError("pluginInfo: give one of -loaded, -command, -dependNode, -version, "
                         "-vendor, -path or -listPlugins.");
            return MStatus::kInvalidParameter;
        }
        return MStatus::kSuccess;
    }
};

/// Output capture: everything written to standard output and standard error between
/// `vnhostCapture -begin` and `vnhostCapture -end` is returned by the end call, in the order it
/// was written, instead of being shown. Captures nest.
class OutputCapture {
public:
    // One shared stack, because -begin and -end arrive as separate commands and the open levels
    // must survive between them.
    static OutputCapture& instance()
    {
        static OutputCapture s_capture;
        return s_capture;
    }

    // Points both standard streams at a new temporary file. On false neither stream has been
    // redirected and no level was pushed, so no end call is due for it.
    bool begin()
    {
        // Text still buffered belongs to whoever had the streams before; without the flush it
        // would be written later and land in this capture.
        output::flush();
        std::FILE* file = std::tmpfile();
        if (!file)
            return false;
        // Duplicates of the current targets, whatever they are. Inside another capture they refer
        // to the outer level's file, which is what makes nesting work: the inner end brings back
        // the outer capture, not the terminal.
        Level level{file, ::dup(STDOUT_FILENO), ::dup(STDERR_FILENO)};
        if (level.savedOut < 0 || level.savedErr < 0) {
            std::fclose(file);
            return false;
        }
        ::dup2(::fileno(file), STDOUT_FILENO);
        ::dup2(::fileno(file), STDERR_FILENO);
        m_levels.push_back(level);
        return true;
    }

    // Closes the newest level and replaces text with what it caught. False means that no capture
    // was open, and text is then left alone. An inner level's text goes to its own caller only; it
    // does not appear in the outer capture.
    bool end(std::string& text)
    {
        if (m_levels.empty())
            return false;
        // Must run before the streams are restored, or the last buffered output would miss the
        // file and be shown instead.
        output::flush();
        Level level = m_levels.back();
        m_levels.pop_back();
        ::dup2(level.savedOut, STDOUT_FILENO);
        ::dup2(level.savedErr, STDERR_FILENO);
        ::close(level.savedOut);
        ::close(level.savedErr);
        text.clear();
        // The redirected descriptors share their file position with this file, so it stands behind
        // the last write; reading has to start from the beginning. The same sharing keeps standard
        // output and standard error in the order they were written.
        std::rewind(level.file);
        char buffer[4096];
        size_t count;
        // Reads in blocks until nothing is left: 10000 captured bytes arrive as 4096, 4096 and
        // 1808, and the next read returns 0 and ends the loop.
        while ((count = std::fread(buffer, 1, sizeof(buffer), level.file)) > 0)
            text.append(buffer, count);
        // Closing a file made by tmpfile also deletes it.
        std::fclose(level.file);
        return true;
    }

private:
    // One open capture: the file that collects the output, and the descriptors to put back on
    // standard output and standard error when it ends. The level owns all three until end releases
    // them.
    struct Level {
        std::FILE* file;
        int savedOut;
        int savedErr;
    };
    std::vector<Level> m_levels;
};

// Script access to OutputCapture: -begin returns no result, -end returns the captured text.
class CaptureCommand : public MPxCommand {
public:
    static void* creator() { return new CaptureCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-b", "-begin");
        syntax.addFlag("-e", "-end");
        return syntax;
    }
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        // Equal values mean both flags or neither; exactly one must be given.
        if (parsed.isFlagSet("-b") == parsed.isFlagSet("-e")) {
            displayError("vnhostCapture: give -begin or -end.");
            return MStatus::kInvalidParameter;
        }
        if (parsed.isFlagSet("-b")) {
            if (!OutputCapture::instance().begin()) {
                displayError("vnhostCapture: cannot redirect the output streams.");
                return MStatus::kFailure;
            }
            return MStatus::kSuccess;
        }
        std::string text;
        if (!OutputCapture::instance().end(text)) {
            displayError("vnhostCapture: -end without -begin.");
            return MStatus::kFailure;
        }
        setResult(MString(text.c_str()));
        return MStatus::kSuccess;
    }
};

/// Placeholder registrations that make a later registration clash: how tests provoke the
/// plug-in's registration failures. Everything reserved belongs to the pseudo plug-in
/// "vnhostReserved" and goes with -release.
constexpr const char* kReservedOwner = "vnhostReserved";

// Takes up a type name and id in the registry; its initialize adds no attributes.
class ReservedNode : public MPxNode {
public:
    static void* creator() { return new ReservedNode; }
    static MStatus initialize() { return MStatus::kSuccess; }
};

// Takes up a command name and does no work of its own, so it is registered without a syntax.
class ReservedCommand : public MPxCommand {
public:
    static void* creator() { return new ReservedCommand; }
};

// Registers placeholders under kReservedOwner, or removes them all. One call may reserve a node
// type, a command or both.
class ReserveCommand : public MPxCommand {
public:
    static void* creator() { return new ReserveCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-nt", "-nodeType", MSyntax::kString);
        syntax.addFlag("-id", "-typeId", MSyntax::kLong);
        syntax.addFlag("-c", "-command", MSyntax::kString);
        syntax.addFlag("-rl", "-release");
        return syntax;
    }
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        // Returns before the other flags are looked at, so -release combined with -nodeType or
        // -command only releases.
        if (parsed.isFlagSet("-rl")) {
            auto& commands = CommandRegistry::instance();
            for (const std::string& name : commands.commandsOfPlugin(kReservedOwner))
                commands.deregisterCommand(name, kReservedOwner);
            auto& types = NodeTypeRegistry::instance();
            // The registry lists types by name but deregisters them by id, hence the lookup in
            // between.
            for (const std::string& name : types.typesOfPlugin(kReservedOwner))
                if (const NodeType* type = types.find(name))
                    types.deregisterNode(type->id, kReservedOwner);
            return MStatus::kSuccess;
        }
        if (parsed.isFlagSet("-nt")) {
            MString name = parsed.flagArgumentString("-nt", 0);
            // Without -typeId the placeholder takes an id from the range kept for local use.
            unsigned int id = 0x7FF00 + static_cast<unsigned int>(m_nextLocalId++);
            // An explicit id lets a test clash on the id alone, under a name nobody else uses. The
            // counter has moved on by then either way: after a first call with -typeId, the next
            // call without it gets 0x7FF01, not 0x7FF00.
            if (parsed.isFlagSet("-id"))
                id = static_cast<unsigned int>(parsed.flagArgumentInt("-id", 0));
            status = NodeTypeRegistry::instance().registerPluginNode(name, MTypeId(id),
                ReservedNode::creator, ReservedNode::initialize, MPxNode::kDependNode,
                kReservedOwner);
            if (!status)
                return status;
        }
        // Runs after the node type, so if the command name is refused, a type reserved by the same
        // call stays registered until -release.
        if (parsed.isFlagSet("-c")) {
            MString name = parsed.flagArgumentString("-c", 0);
            status = CommandRegistry::instance().registerPluginCommand(
                name.asChar(), ReservedCommand::creator, nullptr, kReservedOwner);
            if (!status)
                return status;
        }
        return MStatus::kSuccess;
    }

private:
    // Static because creator makes a new command object, while the ids must go on counting across
    // calls. -release does not reset it, so a default id is not handed out again after a release.
    static inline int m_nextLocalId = 0;
};

// Returns the registration lines of a plug-in's last entry run. It does not ask whether the
// plug-in is loaded, since the log of a failed load is of interest too.
class RegistrationLogCommand : public MPxCommand {
public:
    static void* creator() { return new RegistrationLogCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        // Exactly one name, which is why doIt reads objects[0] without testing the length.
        syntax.setObjectType(MSyntax::kStringObjects, 1, 1);
        return syntax;
    }
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray objects;
        parsed.getObjects(objects);
        setResult(toStringArray(PluginLoader::instance().lastRegistrationLog(objects[0].asChar())));
        return MStatus::kSuccess;
    }
};

} // namespace

/// moduleInfo -listModules | -path|-version|-definition -moduleName NAME: the modules read from
/// VNHOST_MODULE_PATH at start-up.
class ModuleInfoCommand : public MPxCommand {
public:
    static void* creator() { return new ModuleInfoCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-lm", "-listModules");
        syntax.addFlag("-mn", "-moduleName", MSyntax::kString);
        syntax.addFlag("-p", "-path");
        syntax.addFlag("-v", "-version");
        syntax.addFlag("-d", "-definition");
        return syntax;
    }
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        const std::vector<ModuleDescription>& modules = loadedModules();
        // Comes first because listing needs no -moduleName; any other flags are ignored.
        if (parsed.isFlagSet("-lm")) {
            MStringArray names;
            for (const ModuleDescription& module : modules)
                names.append(MString(module.name.c_str()));
            setResult(names);
            return MStatus::kSuccess;
        }
        if (!parsed.isFlagSet("-mn")) {
            displayError("moduleInfo: give -listModules, or -moduleName with -path, -version or "
                         "-definition.");
            return MStatus::kInvalidParameter;
        }
        const std::string name = parsed.flagArgumentString("-mn", 0).asChar();
        // Names are compared exactly, including case; if two modules share a name, the first in
        // the list answers.
        const auto module = std::find_if(modules.begin(), modules.end(),
            [&](const ModuleDescription& item) { return item.name == name; });
        if (module == modules.end()) {
            displayError(MString("moduleInfo: no module is named '") + name.c_str() + "'.");
            return MStatus::kNotFound;
        }
        // -version is preferred to -definition, and the module's root folder is the answer in the
        // remaining case, so -moduleName alone acts like -path.
        if (parsed.isFlagSet("-v"))
            setResult(MString(module->version.c_str()));
        else if (parsed.isFlagSet("-d"))
            setResult(MString(module->file.c_str()));
        else
            setResult(MString(module->root.c_str()));
        return MStatus::kSuccess;
    }
};

/// getFileList -folder DIR [-filespec PATTERN]: the names in a folder (files and folders) that
/// match the pattern (`*`, `?` and `[...]` as a shell has them), sorted.
class GetFileListCommand : public MPxCommand {
public:
    static void* creator() { return new GetFileListCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-fld", "-folder", MSyntax::kString);
        syntax.addFlag("-fs", "-filespec", MSyntax::kString);
        return syntax;
    }
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        if (!parsed.isFlagSet("-fld")) {
            displayError("getFileList: give the folder with -folder.");
            return MStatus::kInvalidParameter;
        }
        const std::string folder = parsed.flagArgumentString("-fld", 0).asChar();
        // Without -filespec the pattern is "*". The MString temporary lives until the end of this
        // statement, long enough for its characters to be copied into the std::string.
        const std::string pattern
            = parsed.isFlagSet("-fs") ? parsed.flagArgumentString("-fs", 0).asChar() : "*";
        std::vector<std::string> names;
        std::error_code error;
        // With an error code given, a folder that cannot be opened produces an empty range instead
        // of an exception, so the result is then an empty array.
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            // FNM_PERIOD makes a leading dot match only a literal dot: "*" leaves out ".hidden",
            // ".*" finds it.
            if (::fnmatch(pattern.c_str(), name.c_str(), FNM_PERIOD) == 0)
                names.push_back(name);
        }
        // The directory is walked in no defined order. Sorting by character code makes the result
        // repeatable and puts "Zoo.ma" before "apple.ma".
        std::sort(names.begin(), names.end());
        setResult(toStringArray(names));
        return MStatus::kSuccess;
    }
};

// Makes the commands callable by name. A new command class needs its creator and syntax added
// here; ReservedCommand is absent because vnhostReserve registers it under the name a script
// chooses.
void registerSceneCommands()
{
    auto& registry = CommandRegistry::instance();
    registry.registerBuiltin(
        "loadPlugin", LoadPluginCommand::creator, LoadPluginCommand::newSyntax);
    registry.registerBuiltin(
        "unloadPlugin", UnloadPluginCommand::creator, UnloadPluginCommand::newSyntax);
    registry.registerBuiltin(
        "pluginInfo", PluginInfoCommand::creator, PluginInfoCommand::newSyntax);
    registry.registerBuiltin(
        "getFileList", GetFileListCommand::creator, GetFileListCommand::newSyntax);
    registry.registerBuiltin(
        "moduleInfo", ModuleInfoCommand::creator, ModuleInfoCommand::newSyntax);
    registry.registerBuiltin("vnhostCapture", CaptureCommand::creator, CaptureCommand::newSyntax);
    registry.registerBuiltin("vnhostReserve", ReserveCommand::creator, ReserveCommand::newSyntax);
    registry.registerBuiltin("vnhostRegistrationLog", RegistrationLogCommand::creator,
        RegistrationLogCommand::newSyntax);
}

} // namespace vnhost
