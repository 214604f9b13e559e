// Helpers shared by the built-in commands.
#include "command/commandAlgo.h"

#include "base/output.h"
#include "command/argData.h"
#include "dg/scene.h"
#include "dg/value.h"

#include <maya/MArgList.h>
#include <maya/MDagModifier.h>
#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>
#include <maya/MSyntax.h>

namespace vnhost {

// Returns, in their original order, the arguments that are neither flags nor values taken by a
// flag. The syntax decides how many values each flag takes.
std::vector<script::Value> positionalArgs(const MSyntax& syntax, const MArgList& args)
{
    const SyntaxData& data = *syntax.data();
    const std::vector<script::Value>& items = args.data().items;
    // Query mode is settled in a pass of its own, because the query flag may come after flags
    // whose values it affects.
    bool query = false;
    for (const script::Value& item : items)
        if (isFlagText(item) && data.canQuery
            && (item.asString() == "-q" || item.asString() == "-query"))
            query = true;
    std::vector<script::Value> result;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!isFlagText(items[i])) {
            result.push_back(items[i]);
            continue;
        }
        const FlagSpec* spec = data.findFlag(items[i].asString());
        // An unknown flag, or in query mode one without queryWithArgs, takes no values, so
        // whatever follows it counts as positional.
        if (!spec || (query && !spec->queryWithArgs))
            continue;
        // With a flag that takes two values, "-f 1 2 x" skips 1 and 2 and keeps x. Another flag or
        // the end of the list cuts this short, so a flag lacking values does not swallow the next
        // one.
        for (size_t k = 0; k < spec->args.size() && i + 1 < items.size(); ++k) {
            if (isFlagText(items[i + 1]))
                break;
            ++i;
        }
    }
    return result;
}

MStatus commandError(const std::string& command, const std::string& message, MStatus status)
{
    output::error(command + ": " + message);
    return status;
}

std::string displayName(const MObject& node, bool fullPath)
{
    if (node.hasFn(MFn::kDagNode)) {
        // The node's own name is its shortest path whenever it is unique, as names are here:
        // no walk of the path (a node deep in a hierarchy is named in constant time).
        if (!fullPath) {
            const std::string name = MFnDependencyNode(node).name().str();
            if (Scene::instance().findNode(name) == node)
                return name;
        }
        MDagPath path;
        if (MDagPath::getAPathTo(node, path))
            return (fullPath ? path.fullPathName() : path.partialPathName()).str();
    }
    return MFnDependencyNode(node).name().str();
}

MObject findNode(const std::string& name)
{
    return Scene::instance().findNode(name);
}

std::string lookupError(const std::string& name)
{
    return Scene::instance().lookupError(name);
}

// Succeeds only with a non-null plug. Otherwise it reports the resolver's own message, or the
// general lookup error when the resolver left none.
MStatus findPlug(const std::string& command, const std::string& text, MPlug& plug)
{
    std::string error;
    if (Scene::instance().resolvePlug(text, plug, &error) && !plug.isNull())
        return MStatus::kSuccess;
    return commandError(command, error.empty() ? Scene::instance().lookupError(text) : error);
}

ModifierCommand::ModifierCommand() = default;
ModifierCommand::~ModifierCommand() = default;

MDGModifier& ModifierCommand::modifier()
{
    // Both accessors hand out the same object, so node and DAG edits queued through either are
    // done and undone together.
    return dagModifier();
}

MDagModifier& ModifierCommand::dagModifier()
{
    // Created on first request; until then redoIt and undoIt have nothing to run and return
    // success.
    if (!m_modifier)
        m_modifier = std::make_unique<MDagModifier>();
    return *m_modifier;
}

MStatus ModifierCommand::redoIt()
{
    return m_modifier ? m_modifier->doIt() : MStatus::kSuccess;
}

MStatus ModifierCommand::undoIt()
{
    return m_modifier ? m_modifier->undoIt() : MStatus::kSuccess;
}

} // namespace vnhost
