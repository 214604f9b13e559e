// The tool contexts made by context commands.
#include "command/contextRegistry.h"

#include "dg/callbacks.h"

#include <maya/MEvent.h>
#include <maya/MPxContext.h>
#include <maya/MPxContextCommand.h>

namespace vnhost {

ContextRegistry& ContextRegistry::instance()
{
    static ContextRegistry s_registry;
    return s_registry;
}

ContextRegistry::Entry::Entry(
    std::unique_ptr<MPxContext> c, std::string cmd, std::unique_ptr<MPxContextCommand> m)
    : context(std::move(c)), command(std::move(cmd)), maker(std::move(m))
{
}

ContextRegistry::Entry::Entry(Entry&&) noexcept = default;
ContextRegistry::Entry& ContextRegistry::Entry::operator=(Entry&&) noexcept = default;

ContextRegistry::Entry::~Entry()
{
    // The context goes first: its maker may still point at it but does not own it.
    context.reset();
    maker.reset();
}

ContextRegistry::~ContextRegistry() = default;

bool ContextRegistry::add(const std::string& name, std::unique_ptr<MPxContext> context,
    const std::string& command, std::unique_ptr<MPxContextCommand> maker)
{
    if (name.empty() || !context || m_contexts.count(name))
        return false;
    m_contexts.emplace(name, Entry(std::move(context), command, std::move(maker)));
    return true;
}

std::string ContextRegistry::nextName(const std::string& command) const
{
    for (unsigned long n = 1;; ++n) {
        std::string name = command + std::to_string(n);
        if (!m_contexts.count(name))
            return name;
    }
}

MPxContext* ContextRegistry::find(const std::string& name) const
{
    auto found = m_contexts.find(name);
    return found == m_contexts.end() ? nullptr : found->second.context.get();
}

MPxContextCommand* ContextRegistry::makerOf(const std::string& name) const
{
    auto found = m_contexts.find(name);
    return found == m_contexts.end() ? nullptr : found->second.maker.get();
}

std::string ContextRegistry::commandOf(const std::string& name) const
{
    auto found = m_contexts.find(name);
    return found == m_contexts.end() ? std::string() : found->second.command;
}

std::vector<std::string> ContextRegistry::contextsOf(const std::string& command) const
{
    std::vector<std::string> names;
    for (const auto& [name, entry] : m_contexts)
        if (entry.command == command)
            names.push_back(name);
    return names;
}

bool ContextRegistry::remove(const std::string& name)
{
    auto found = m_contexts.find(name);
    if (found == m_contexts.end())
        return false;
    if (name == m_current) {
        // The tool leaves as it would for another tool; the select tool takes over.
        found->second.context->toolOffCleanup();
        m_current.clear();
        if (name != kSelectToolName && find(kSelectToolName))
            setCurrent(kSelectToolName);
        found = m_contexts.find(name);
        if (found == m_contexts.end())
            return true;
    }
    // Take the entry out first so the destructors see a consistent registry.
    Entry entry = std::move(found->second);
    m_contexts.erase(found);
    return true;
}

void ContextRegistry::removeContextsOf(const std::string& command)
{
    for (const std::string& name : contextsOf(command))
        remove(name);
}

bool ContextRegistry::addBuiltin(const std::string& name, std::unique_ptr<MPxContext> context)
{
    if (!add(name, std::move(context), std::string(), nullptr))
        return false;
    if (m_current.empty() && name == kSelectToolName)
        m_current = name;
    return true;
}

bool ContextRegistry::isBuiltin(const std::string& name) const
{
    auto found = m_contexts.find(name);
    return found != m_contexts.end() && found->second.command.empty();
}

bool ContextRegistry::setCurrent(const std::string& name)
{
    MPxContext* next = find(name);
    if (!next)
        return false;
    if (MPxContext* old = current()) {
        // Cleared first: a cleanup that asks for the current tool sees none.
        m_current.clear();
        old->toolOffCleanup();
    }
    // The cleanup may have deleted the new context (a plug-in's code can do anything).
    next = find(name);
    if (!next) {
        m_current = kSelectToolName;
        return false;
    }
    m_current = name;
    MEvent event;
    next->toolOnSetup(event);
    messages::event("ToolChanged");
    return true;
}

} // namespace vnhost
