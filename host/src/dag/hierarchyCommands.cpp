// The parent and listRelatives commands.
#include "command/commandAlgo.h"
#include "command/commandRegistry.h"
#include "dag/dagAlgo.h"
#include "dag/dagCommandAlgo.h"
#include "dag/dagCommands.h"
#include "dg/node.h"
#include "dg/nodeType.h"
#include "dg/value.h" // the Slot that node.h uses inline

#include <maya/MArgDatabase.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>

#include <algorithm>
#include <unordered_set>

namespace vnhost::dag {

namespace {

/// parent child... parent | parent -w child... ; -r keeps local values.
class ParentCommand : public DagEditCommand {
public:
    static void* creator() { return new ParentCommand; }
    // One object is enough for the syntax because -world needs no parent name; doIt checks for the
    // second one otherwise. -absolute spells out the default, and -relative wins when both are
    // given.
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-w", "-world");
        syntax.addFlag("-r", "-relative");
        syntax.addFlag("-a", "-absolute");
        syntax.setObjectType(MSyntax::kStringObjects, 1);
        syntax.useSelectionAsDefault(true);
        return syntax;
    }

    // Works in fixed stages: resolve and check the names, note the world matrices, change the
    // hierarchy, then solve the channels. World matrices must be read before the hierarchy changes
    // and parent matrices after it.
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray names;
        parsed.getObjects(names);
        std::vector<MObject> nodes;
        status = nodesFromNames("parent", names, false, nodes);
        if (!status)
            return status;
        MObject parent = worldNode();
        if (!parsed.isFlagSet("-w")) {
            if (nodes.size() < 2)
                return commandError(
                    "parent", "Give the objects to parent and then the new parent (or -world).");
            // The last name is the new parent: "parent a b c" puts a and b under c. With the
            // selection as default, the last selected object takes that role.
            parent = nodes.back();
            nodes.pop_back();
        }
        const bool relative = parsed.isFlagSet("-r");

        // Check everything before changing anything.
        for (const MObject& child : nodes) {
            // An empty text means the move is allowed; anything else is shown to the user as the
            // reason.
            const std::string why = reparentError(child, parent);
            if (!why.empty())
                return commandError("parent", why);
            // A repeated child would be queued for reparenting twice.
            if (std::count(nodes.begin(), nodes.end(), child) > 1)
                return commandError("parent", "'" + nodeName(child) + "' is given twice.");
        }
        // Runs parallel to nodes by index, as does resetInverseScale below.
        std::vector<MMatrix> worlds;
        for (const MObject& child : nodes)
            worlds.push_back(worldMatrixOf(child));

        std::vector<bool> resetInverseScale(nodes.size(), false);
        for (size_t i = 0; i < nodes.size(); ++i) {
            // Links and hierarchy changes for all children are queued on one modifier and done
            // together, so a single undo takes them all back.
            if (nodes[i].hasFn(MFn::kJoint))
                resetInverseScale[i] = queueInverseScaleLinks(nodes[i], parent, modifier());
            modifier().reparentNode(nodes[i], parent);
        }
        status = modifier().doIt();
        if (!status)
            return status;

        MStringArray result;
        for (size_t i = 0; i < nodes.size(); ++i) {
            const MObject& child = nodes[i];
            // Shapes have no transform channels to adjust, so they are only reported in the
            // result.
            if (child.hasFn(MFn::kTransform)) {
                TransformValues values = readTransformValues(child);
                // Breaking the link leaves the old parent's last scale behind. The reset comes
                // before the solve, because the solve starts from these values.
                if (resetInverseScale[i])
                    values.inverseScale = MVector::one;
                if (!relative) {
                    // Gives the matrix that, multiplied by the new parent's, yields the old world
                    // matrix. A child at x = 7 going under a plain parent at x = 5 gets a local x
                    // of 2.
                    const MMatrix local = worlds[i] * parentWorldMatrix(child).inverse();
                    if (!solveForMatrix(local, values)) {
                        // Takes back the whole command, including children already placed in
                        // earlier rounds, not just this one.
                        revert();
                        return commandError("parent",
                            "Cannot keep '" + nodeName(child) + "' in place under '"
                                + nodeName(parent) + "': its channels cannot make that matrix.");
                    }
                }
                // Runs with -relative too, since a joint may still need its inverse scale reset.
                status = edit().apply(child, values);
                if (!status) {
                    revert();
                    return status;
                }
            }
            result.append(MString(displayName(child).c_str()));
        }
        setResult(result);
        return MStatus::kSuccess;
    }
};

/// listRelatives [-p|-c|-s|-ad] [-f] [-type name] [objects]
class ListRelativesCommand : public MPxCommand {
public:
    static void* creator() { return new ListRelativesCommand; }
    // No minimum is set for the objects, so with no names and nothing selected the command returns
    // an empty list instead of failing.
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-p", "-parent");
        syntax.addFlag("-c", "-children");
        syntax.addFlag("-s", "-shapes");
        syntax.addFlag("-ad", "-allDescendents");
        syntax.addFlag("-f", "-fullPath");
        syntax.addFlag("-typ", "-type", MSyntax::kString);
        syntax.setObjectType(MSyntax::kStringObjects);
        syntax.useSelectionAsDefault(true);
        return syntax;
    }
    bool isUndoable() const override { return false; }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray names;
        parsed.getObjects(names);
        std::vector<MObject> nodes;
        status = nodesFromNames("listRelatives", names, false, nodes);
        if (!status)
            return status;
        const bool parents = parsed.isFlagSet("-p");
        const bool shapesOnly = parsed.isFlagSet("-s");
        const bool all = parsed.isFlagSet("-ad");
        const bool fullPath = parsed.isFlagSet("-f");
        std::string type;
        if (parsed.isFlagSet("-typ"))
            type = parsed.flagArgumentString("-typ", 0).asChar();

        std::vector<MObject> found;
        std::unordered_set<const Node*> listed;
        // Filters first and then drops repeats, keeping the order in which nodes were first found.
        // Asking for the parent of two siblings therefore lists it once.
        auto add = [&](const MObject& node) {
            if (shapesOnly && !node.hasFn(MFn::kShape))
                return;
            // isA also accepts derived types, so -type transform lists joints as well.
            if (!type.empty() && !Node::from(node)->type().isA(type))
                return;
            if (listed.insert(Node::from(node)).second)
                found.push_back(node);
        };
        for (const MObject& node : nodes) {
            // -parent takes precedence over the flags that look downwards. -children is the
            // default and needs no test.
            if (parents) {
                const MObject parent = parentOf(node);
                // The world is never reported; a top-level node adds nothing to the list.
                if (!parent.isNull() && !isWorld(parent))
                    add(parent);
            } else {
                for (const MObject& relative : all ? descendantsOf(node) : childrenOf(node))
                    add(relative);
            }
        }
        MStringArray result;
        for (const MObject& node : found)
            result.append(MString(displayName(node, fullPath).c_str()));
        setResult(result);
        return MStatus::kSuccess;
    }
};

} // namespace

void registerHierarchyCommands()
{
    CommandRegistry& registry = CommandRegistry::instance();
    registry.registerBuiltin("parent", ParentCommand::creator, ParentCommand::newSyntax);
    registry.registerBuiltin(
        "listRelatives", ListRelativesCommand::creator, ListRelativesCommand::newSyntax);
}

} // namespace vnhost::dag
