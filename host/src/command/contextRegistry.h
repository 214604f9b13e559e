// The tool contexts made by context commands.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class MPxContext;
class MPxContextCommand;

namespace vnhost {

/// Every context a context command made, by name. Owns them; main thread only.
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

private:
    ContextRegistry() = default;
    std::map<std::string, Entry> m_contexts;
};

} // namespace vnhost
