// The tool contexts made by context commands.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class MPxContext;
class MPxContextCommand;

namespace vnhost {

/// The host's own tools, always present: the select tool (current at start) and the move tool.
inline constexpr const char* kSelectToolName = "selectSuperContext";
inline constexpr const char* kMoveToolName = "moveSuperContext";

/// Every tool context by name: the host's own tools and those context commands made. Owns them;
/// main thread only.
///
/// One of them is the current tool, which receives the mouse events. Making another one current
/// calls the old one's toolOffCleanup, then the new one's toolOnSetup. Deleting the current
/// context (its command's plug-in unloading) cleans it up first and makes the select tool
/// current again.
class ContextRegistry {
public:
    struct Entry {
        std::unique_ptr<MPxContext> context;
        std::string command; ///< the context command that made it
        /// The command object whose makeObj made it; its doEditFlags and doQueryFlags serve
        /// later -edit and -query calls on the context (it may keep a pointer to the context).
        std::unique_ptr<MPxContextCommand> maker;
        ~Entry();
        Entry(Entry&&) noexcept;
        Entry& operator=(Entry&&) noexcept;
        Entry(std::unique_ptr<MPxContext> c, std::string cmd, std::unique_ptr<MPxContextCommand> m);
    };

    static ContextRegistry& instance();
    ~ContextRegistry();

    /// Takes `context` and its maker under `name`; fails (returns false) when the name is taken.
    bool add(const std::string& name, std::unique_ptr<MPxContext> context,
        const std::string& command, std::unique_ptr<MPxContextCommand> maker);
    /// The next free automatic name for a command: "cmd1", "cmd2", ...
    std::string nextName(const std::string& command) const;
    MPxContext* find(const std::string& name) const;
    MPxContextCommand* makerOf(const std::string& name) const;
    /// The command that made the context, or "".
    std::string commandOf(const std::string& name) const;
    /// Names of the contexts a command made, in name order.
    std::vector<std::string> contextsOf(const std::string& command) const;
    /// Deletes one context (then its maker); false when there is none of that name.
    bool remove(const std::string& name);
    /// Deletes every context a command made (before it is deregistered).
    void removeContextsOf(const std::string& command);

    /// Adds one of the host's own tools (no command made it; it cannot be edited or deleted).
    bool addBuiltin(const std::string& name, std::unique_ptr<MPxContext> context);
    bool isBuiltin(const std::string& name) const;
    /// The current tool's name and context (the select tool until another is made current;
    /// null only before the host's tools exist).
    const std::string& currentName() const { return m_current; }
    MPxContext* current() const { return find(m_current); }
    /// Makes a context current: the old one's toolOffCleanup, then the new one's toolOnSetup
    /// (also when it is the current one already: the tool starts afresh). False for a name that
    /// is no context.
    bool setCurrent(const std::string& name);

private:
    ContextRegistry() = default;
    std::map<std::string, Entry> m_contexts;
    std::string m_current;
};

} // namespace vnhost
