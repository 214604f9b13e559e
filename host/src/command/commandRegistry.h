// The table of commands the host can run: built-in, plug-in and context commands.
#pragma once

#include <maya/MStatus.h>
#include <maya/MTypes.h>

#include <map>
#include <string>
#include <vector>

namespace vnhost {

/// One registered command.
struct CommandEntry {
    enum class Kind { Builtin, Plugin, Context };
    std::string name;
    Kind kind = Kind::Builtin;
    /// Makes an MPxCommand (Builtin, Plugin) or an MPxContextCommand (Context).
    MCreatorFunction creator = nullptr;
    /// Null when the command parses its own arguments.
    MCreateSyntaxFunction syntax = nullptr;
    std::string plugin; ///< "" for built-in commands
    unsigned long order = 0; ///< registration sequence number
};

/// Every command name the host knows, each registered once. Main thread only.
///
/// A name already taken by any kind of command is refused with kFailure and an error naming
/// it. Deregistering checks that the name is registered, by that plug-in and as that kind;
/// otherwise it fails with kFailure and an error naming it. Deregistering a context command also
/// deletes the contexts it made.
class CommandRegistry {
public:
    static CommandRegistry& instance();

    MStatus registerBuiltin(
        const std::string& name, MCreatorFunction creator, MCreateSyntaxFunction syntax);
    MStatus registerPluginCommand(const std::string& name, MCreatorFunction creator,
        MCreateSyntaxFunction syntax, const std::string& pluginName);
    MStatus deregisterCommand(const std::string& name, const std::string& pluginName);
    MStatus registerContextCommand(
        const std::string& name, MCreatorFunction creator, const std::string& pluginName);
    MStatus deregisterContextCommand(const std::string& name, const std::string& pluginName);

    bool has(const std::string& name) const;
    /// The entry of that name, or null.
    const CommandEntry* find(const std::string& name) const;
    /// Plain (non-context) commands of a plug-in, in registration order.
    std::vector<std::string> commandsOfPlugin(const std::string& pluginName) const;
    std::vector<std::string> contextCommandsOfPlugin(const std::string& pluginName) const;
    /// Every registered name, sorted.
    std::vector<std::string> names() const;

private:
    MStatus add(CommandEntry entry);
    MStatus remove(const std::string& name, const std::string& pluginName, bool context);
    std::vector<std::string> ofPlugin(const std::string& pluginName, bool context) const;

    std::map<std::string, CommandEntry> m_entries;
    unsigned long m_nextOrder = 0;
};

} // namespace vnhost
