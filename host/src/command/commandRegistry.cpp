// The table of commands the host can run.
#include "command/commandRegistry.h"

#include "base/output.h"
#include "command/contextRegistry.h"

#include <algorithm>

namespace vnhost {
namespace {

// Keeps one map from command name to entry and enforces who may add or remove what. The three
// register methods fill in an entry and pass it to add, which refuses incomplete or duplicate ones
// and stamps a sequence number. The two deregister methods share remove, which checks kind and
// owner before erasing. The map orders by name, so listings by registration order are sorted again
// by that stamp.
const char* kindName(CommandEntry::Kind kind)
{
    switch (kind) {
    case CommandEntry::Kind::Builtin: return "built-in command";
    case CommandEntry::Kind::Plugin: return "plug-in command";
    case CommandEntry::Kind::Context: return "context command";
    }
    return "command";
}

} // namespace

CommandRegistry& CommandRegistry::instance()
{
    static CommandRegistry s_registry;
    return s_registry;
}

// Takes the entry by value so that it can stamp it and move it into the map. All kinds share one
// namespace: a context command cannot reuse a plain command's name.
MStatus CommandRegistry::add(CommandEntry entry)
{
    if (entry.name.empty() || !entry.creator) {
        output::error("Cannot register the command '" + entry.name
            + "': it needs a name and a creator function.");
        return MStatus::kFailure;
    }
    if (const CommandEntry* existing = find(entry.name)) {
        std::string owner = existing->plugin.empty() ? "" : " by '" + existing->plugin + "'";
        output::error("Cannot register the command '" + entry.name + "': a "
            + kindName(existing->kind) + " of that name is already registered" + owner + ".");
        return MStatus::kFailure;
    }
    // Reached only after both checks, so a refused registration uses up no number.
    entry.order = m_nextOrder++;
    // The key is a separate copy, because the entry holding the name is moved from in the next
    // statement.
    const std::string name = entry.name;
    m_entries.emplace(name, std::move(entry));
    return MStatus::kSuccess;
}

MStatus CommandRegistry::registerBuiltin(
    const std::string& name, MCreatorFunction creator, MCreateSyntaxFunction syntax)
{
    // The final 0 is a placeholder that add overwrites with the real sequence number.
    return add({name, CommandEntry::Kind::Builtin, creator, syntax, "", 0});
}

MStatus CommandRegistry::registerPluginCommand(const std::string& name, MCreatorFunction creator,
    MCreateSyntaxFunction syntax, const std::string& pluginName)
{
    return add({name, CommandEntry::Kind::Plugin, creator, syntax, pluginName, 0});
}

MStatus CommandRegistry::registerContextCommand(
    const std::string& name, MCreatorFunction creator, const std::string& pluginName)
{
    // No syntax function is stored, because the runner builds a context command's syntax itself
    // and lets the object append its flags.
    return add({name, CommandEntry::Kind::Context, creator, nullptr, pluginName, 0});
}

MStatus CommandRegistry::remove(
    const std::string& name, const std::string& pluginName, bool context)
{
    auto found = m_entries.find(name);
    const char* what = context ? "context command" : "command";
    if (found == m_entries.end()) {
        output::error("Cannot deregister the " + std::string(what) + " '" + name + "': no such "
            + what + " is registered.");
        return MStatus::kFailure;
    }
    const CommandEntry& entry = found->second;
    // Built-in entries have an empty plugin name, so the kind is tested first; otherwise a caller
    // passing "" would match them as their owner. The last test stops a context command from being
    // removed as a plain one, and the reverse.
    if (entry.kind == CommandEntry::Kind::Builtin || entry.plugin != pluginName
        || (entry.kind == CommandEntry::Kind::Context) != context) {
        std::string owner = entry.plugin.empty() ? "the host" : "'" + entry.plugin + "'";
        output::error("Cannot deregister the " + std::string(what) + " '" + name + "': it is a "
            + kindName(entry.kind) + " of " + owner + ".");
        return MStatus::kFailure;
    }
    // Done while the entry is still registered. `found` stays valid meanwhile, since changes to
    // other elements of a std::map do not invalidate its iterators.
    if (context)
        ContextRegistry::instance().removeContextsOf(name);
    m_entries.erase(found);
    return MStatus::kSuccess;
}

MStatus CommandRegistry::deregisterCommand(const std::string& name, const std::string& pluginName)
{
    return remove(name, pluginName, false);
}

MStatus CommandRegistry::deregisterContextCommand(
    const std::string& name, const std::string& pluginName)
{
    return remove(name, pluginName, true);
}

bool CommandRegistry::has(const std::string& name) const
{
    return m_entries.count(name) != 0;
}

// The pointer refers to the map's own element. It survives other registrations but dangles once
// this entry is removed, so a caller that may trigger removal should copy the entry.
const CommandEntry* CommandRegistry::find(const std::string& name) const
{
    auto found = m_entries.find(name);
    return found == m_entries.end() ? nullptr : &found->second;
}

std::vector<std::string> CommandRegistry::ofPlugin(
    const std::string& pluginName, bool context) const
{
    std::vector<const CommandEntry*> entries;
    for (const auto& [name, entry] : m_entries)
        if (entry.kind != CommandEntry::Kind::Builtin && entry.plugin == pluginName
            && (entry.kind == CommandEntry::Kind::Context) == context)
            entries.push_back(&entry);
    // The map yields names alphabetically. If zeta was registered with order 4 and alpha with 7,
    // the loop collects alpha, zeta and this sort returns zeta, alpha. Orders are unique, so there
    // are no ties.
    std::sort(entries.begin(), entries.end(),
        [](const CommandEntry* a, const CommandEntry* b) { return a->order < b->order; });
    std::vector<std::string> names;
    for (const CommandEntry* entry : entries)
        names.push_back(entry->name);
    return names;
}

std::vector<std::string> CommandRegistry::commandsOfPlugin(const std::string& pluginName) const
{
    return ofPlugin(pluginName, false);
}

std::vector<std::string> CommandRegistry::contextCommandsOfPlugin(
    const std::string& pluginName) const
{
    return ofPlugin(pluginName, true);
}

std::vector<std::string> CommandRegistry::names() const
{
    std::vector<std::string> names;
    for (const auto& [name, entry] : m_entries)
        names.push_back(name);
    return names;
}

} // namespace vnhost
