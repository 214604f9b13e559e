// Node commands: createNode, delete, rename, select, ls, nodeType, objExists.
#include "command/activeSelection.h"
#include "command/builtinCommands.h"
#include "command/commandAlgo.h"
#include "command/commandRegistry.h"
#include "command/componentEdit.h"
#include "command/selectionListData.h"
#include "dag/dagAlgo.h"
#include "dg/node.h"
#include "dg/nodeTypeRegistry.h"
#include "dg/scene.h"
#include "dg/value.h"

#include <maya/MArgDatabase.h>
#include <maya/MArgList.h>
#include <maya/MDagModifier.h>
#include <maya/MDagPath.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MPxCommand.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>

#include <algorithm>
#include <set>

namespace vnhost {
namespace {

// Carries out the script commands that create, delete, rename, lock, select, hilite and query
// scene nodes, and registers them under their script names. Each doIt starts by parsing its
// arguments against the syntax its class declares. Commands that edit the node graph queue steps
// on the modifier held by ModifierCommand and run them through its redoIt, so one undo takes back
// the whole command. The select and hilite commands instead keep the list from before and after
// the change and swap between the two. The ls, nodeType and objExists commands only read the scene
// and set a result.
MStringArray toArray(const std::vector<std::string>& items)
{
    MStringArray array;
    for (const std::string& item : items)
        array.append(MString(item));
    return array;
}

/// createNode TYPE [-n name] [-p parent] [-ss]: makes a node; a shape without a parent gets a
/// transform of its own. The new node becomes the selection unless -skipSelect. Returns its name.
class CreateNodeCommand : public ModifierCommand {
public:
    static void* creator() { return new CreateNodeCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-n", "-name", MSyntax::kString);
        syntax.addFlag("-p", "-parent", MSyntax::kString);
        syntax.addFlag("-ss", "-skipSelect");
        // Exactly one object is required, which is what lets doIt read objects[0] without checking
        // the array's length.
        syntax.setObjectType(MSyntax::kStringObjects, 1, 1);
        return syntax;
    }

    // Checks the type and the parent first, then queues creation and renaming, runs them, and
    // touches the selection last. An error in the arguments therefore returns before a node is
    // made or the selection changes.
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray objects;
        parsed.getObjects(objects);
        const std::string typeName = objects[0].str();
        const NodeType* type = NodeTypeRegistry::instance().find(typeName);
        if (!type)
            return commandError("createNode", "Unknown node type '" + typeName + "'.");
        if (type->isAbstract)
            return commandError(
                "createNode", "The node type '" + typeName + "' is abstract; it has no nodes.");

        // Stays null without -parent, and that null is what asks the DAG modifier for its default
        // placement: a shape then gets a new transform.
        MObject parent;
        if (parsed.isFlagSet("-p")) {
            const std::string parentName = parsed.flagArgumentString("-p", 0).str();
            parent = findNode(parentName);
            if (parent.isNull())
                return commandError("createNode", lookupError(parentName));
            if (!type->isDag)
                return commandError("createNode",
                    "The node type '" + typeName + "' is not a DAG node; it cannot have a parent.");
            // Only a transform may be the parent, so naming a shape here is an error instead of
            // being replaced by the transform above it.
            if (!parent.hasFn(MFn::kTransform))
                return commandError(
                    "createNode", "The parent '" + parentName + "' is not a transform.");
        }

        MObject node = type->isDag ? dagModifier().createNode(MString(typeName), parent, &status)
                                   : modifier().createNode(MString(typeName), &status);
        // A null node with a good status still counts as a failure; otherwise the failing status
        // itself is passed on.
        if (!status || node.isNull())
            return status ? MStatus(MStatus::kFailure) : status;
        // A shape made without a parent comes back as its new transform.
        if (type->isShape && !node.hasFn(MFn::kShape)) {
            MFnDagNode transform(node);
            if (transform.childCount() > 0)
                node = transform.child(0);
        }
        if (parsed.isFlagSet("-n")) {
            // Queued before redoIt runs, so the rename belongs to the same undo step as the
            // creation.
            status = modifier().renameNode(node, parsed.flagArgumentString("-n", 0));
            if (!status)
                return status;
        }
        // m_select is still false and m_node still null here, so this first run applies the
        // modifier without selecting. The selection is handled below, once the previous one has
        // been saved.
        status = redoIt();
        if (!status)
            return status;
        m_node = node;
        m_select = !parsed.isFlagSet("-ss");
        if (m_select) {
            // Saved before setActiveSelection replaces it; taken any later, undo would restore a
            // selection holding the new node.
            m_previousSelection = activeSelection();
            MSelectionList selected;
            selected.add(node);
            setActiveSelection(selected);
        }
        // Read after the modifier has run, so the result is the name the node really has, even if
        // it differs from the one given with -name.
        setResult(MString(displayName(node)));
        return MStatus::kSuccess;
    }

    // Serves both doIt and a later redo. On a later redo the members are set, so the node is
    // selected again after the modifier has brought it back; if the modifier fails, the selection
    // is left alone.
    MStatus redoIt() override
    {
        MStatus status = ModifierCommand::redoIt();
        if (status && m_select && !m_node.isNull()) {
            MSelectionList selected;
            selected.add(m_node);
            setActiveSelection(selected);
        }
        return status;
    }

    // Reverses the order of redoIt: the old selection returns first, so the new node is no longer
    // selected when the modifier takes it away.
    MStatus undoIt() override
    {
        if (m_select)
            setActiveSelection(m_previousSelection);
        return ModifierCommand::undoIt();
    }

private:
    // The requested node, not the transform made for a shape; redoIt selects it again.
    MObject m_node;
    // False until doIt has run the modifier, and for good with -skipSelect; while false, redoIt
    // and undoIt leave the selection alone.
    bool m_select = false;
    MSelectionList m_previousSelection;
};

/// delete [objects]: deletes nodes (the selection when none are named), with their DAG
/// children.
class DeleteCommand : public ModifierCommand {
public:
    static void* creator() { return new DeleteCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.setObjectType(MSyntax::kSelectionList, 1);
        syntax.useSelectionAsDefault(true);
        return syntax;
    }

    // Deletes in three stages: shape components through the plug-in hook, then the listed nodes,
    // then the creators that fed only deleted meshes. The node deletions are queued and run
    // together at the end.
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MSelectionList list;
        parsed.getObjects(list);
        // The hook sees the list before any node is looked up, because a component item would
        // otherwise resolve to its node below and delete the whole shape.
        if (ShapeComponentDeleteHook deleteHook = shapeComponentDeleteHook()) {
            m_componentEdit = deleteHook(list, status);
            if (!status)
                return status;
            // An empty list after the hook means only components were asked for. Without an edit
            // the command carries on with the nodes, even if the hook is installed.
            if (m_componentEdit && list.length() == 0)
                return MStatus::kSuccess;
        }
        std::vector<MObject> nodes;
        for (unsigned int i = 0; i < list.length(); ++i) {
            MObject node;
            list.getDependNode(i, node);
            // One node can appear in several list items, for example through two component ranges;
            // it must be queued for deletion once only.
            if (std::find(nodes.begin(), nodes.end(), node) == nodes.end())
                nodes.push_back(node);
        }
        // A node deleted with its DAG parent is not deleted again.
        std::set<const Node*> chosen;
        // The set has to be complete before the next loop starts, since a parent may come later in
        // the list than its child.
        for (const MObject& node : nodes)
            chosen.insert(Node::from(node));
        for (const MObject& node : nodes) {
            // With group1 and its child pCube1 both listed, pCube1 is skipped here and goes when
            // group1 is deleted.
            if (hasChosenAncestor(Node::from(node), chosen))
                continue;
            status = modifier().deleteNode(node);
            if (!status)
                return status;
        }
        // Gets the full list, including nodes skipped above, because their meshes are deleted too
        // and their creators must be considered.
        for (const MObject& creator : historyOf(nodes)) {
            status = modifier().deleteNode(creator);
            if (!status)
                return status;
        }
        // Calls the base class directly: this class's redoIt would also redo the component edit,
        // which the hook has already carried out.
        return ModifierCommand::redoIt();
    }

    // Undoes in the opposite order to redoIt, nodes first and then components, so the shapes are
    // back before their components are restored. Both halves are attempted, and the first failure
    // is the status returned.
    MStatus undoIt() override
    {
        MStatus status = ModifierCommand::undoIt();
        if (m_componentEdit) {
            const MStatus componentStatus = m_componentEdit->undoIt();
            if (status)
                status = componentStatus;
        }
        return status;
    }

    // Repeats the order of doIt, components before nodes. If the component edit fails, the nodes
    // are not deleted.
    MStatus redoIt() override
    {
        if (m_componentEdit) {
            const MStatus status = m_componentEdit->redoIt();
            if (!status)
                return status;
        }
        return ModifierCommand::redoIt();
    }

private:
    std::unique_ptr<ComponentEdit> m_componentEdit; ///< plug-in shape components it deleted

    /// The creator nodes of the deleted meshes (and of the meshes under deleted transforms)
    /// that feed nothing else: they go with the meshes, as construction history does.
    static std::vector<MObject> historyOf(const std::vector<MObject>& nodes)
    {
        // Holds every node that will be gone after the command: the listed ones, their DAG
        // descendants and, later, the creators accepted below. Whether a creator is still needed
        // is judged against this set.
        std::set<const Node*> doomed;
        std::vector<MObject> shapes;
        std::vector<MObject> pending = nodes;
        while (!pending.empty()) {
            const MObject node = pending.back();
            pending.pop_back();
            // A node already in the set was walked before, with its children, so a child that was
            // listed and also reached through its parent is handled once.
            if (!doomed.insert(Node::from(node)).second)
                continue;
            if (node.hasFn(MFn::kMesh))
                shapes.push_back(node);
            // The children straight from the DAG: no path per child, so a deep hierarchy is
            // walked in linear time.
            if (node.hasFn(MFn::kDagNode))
                for (const MObject& child : dag::childrenOf(node))
                    pending.push_back(child);
        }
        std::vector<MObject> creators;
        // Runs only after the walk is finished, since feedsOnly gives the right answer only when
        // all deleted shapes are known. If meshA and meshB share a creator and both are deleted,
        // the creator goes; if only meshA is deleted, it stays for meshB.
        for (const MObject& shape : shapes) {
            const MPlug source = MFnDependencyNode(shape).findPlug("inMesh", true).source();
            // A mesh with no input, or one fed by another kind of node, has no creator to remove.
            // Only the node directly upstream is looked at, not a longer chain.
            if (source.isNull() || !source.node().hasFn(MFn::kPolyCreator))
                continue;
            const MObject creator = source.node();
            // A creator already in the set was either listed by the user or accepted through
            // another mesh; queuing it again would delete it twice.
            if (doomed.count(Node::from(creator)) || !feedsOnly(creator, doomed))
                continue;
            doomed.insert(Node::from(creator));
            creators.push_back(creator);
        }
        return creators;
    }

    // Checks every outgoing connection of the node, whatever attribute it leaves from, and answers
    // false at the first destination outside the set. A node with no outgoing connections passes.
    static bool feedsOnly(const MObject& node, const std::set<const Node*>& doomed)
    {
        MPlugArray connected;
        MFnDependencyNode(node).getConnections(connected);
        for (unsigned int i = 0; i < connected.length(); ++i) {
            MPlugArray destinations;
            // A plug that is connected only as an input has no destinations, so incoming
            // connections do not keep the creator alive.
            connected[i].destinations(destinations);
            for (unsigned int d = 0; d < destinations.length(); ++d)
                if (!doomed.count(Node::from(destinations[d].node())))
                    return false;
        }
        return true;
    }

    // Climbs from the node's parent to the root and stops at the first chosen node. The node
    // itself is not tested, since it is always in the set. A null node or one outside the DAG has
    // no links and gives false.
    static bool hasChosenAncestor(const Node* node, const std::set<const Node*>& chosen)
    {
        const Node::DagLinks* links = node ? node->dag() : nullptr;
        while (links) {
            std::shared_ptr<Node> parent = links->parent.lock();
            if (!parent)
                return false;
            if (chosen.count(parent.get()))
                return true;
            links = parent->dag();
        }
        return false;
    }
};

/// rename OLD NEW: returns the name the node got.
class RenameCommand : public ModifierCommand {
public:
    static void* creator() { return new RenameCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        // Exactly two strings, the old name and the new one, so both indexes used in doIt exist.
        syntax.setObjectType(MSyntax::kStringObjects, 2, 2);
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
        const MObject node = findNode(objects[0].str());
        if (node.isNull())
            return commandError("rename", lookupError(objects[0].str()));
        // An empty name would make the node a numbered one of its type.
        if (objects[1].length() == 0)
            return commandError("rename", "The new name of '" + objects[0].str() + "' is empty.");
        std::string checked, error;
        // Called only for its verdict and its error text; the name it works out is not used. A bad
        // name is thus refused before the rename is queued.
        if (!Scene::instance().uniqueName(objects[1].str(), "", &checked, &error))
            return commandError("rename", error);
        status = modifier().renameNode(node, objects[1]);
        if (!status)
            return status;
        status = redoIt();
        if (!status)
            return status;
        // Read back from the node, since the name it got can differ from the one requested.
        setResult(MFnDependencyNode(node).name());
        return MStatus::kSuccess;
    }
};

/// lockNode [-l BOOL] [objects]: locks (or with -l off unlocks) the nodes (the selection when
/// none are named); a locked node cannot be deleted, renamed or reparented. -q -l answers each
/// node's state. Undoable. -lockName and -lockUnpublished are accepted and change nothing (this
/// host has no published attributes; a locked node's name is locked anyway).
class LockNodeCommand : public ModifierCommand {
public:
    static void* creator() { return new LockNodeCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.enableQuery(true);
        syntax.addFlag("-l", "-lock", MSyntax::kBoolean);
        syntax.addFlag("-ln", "-lockName", MSyntax::kBoolean);
        syntax.addFlag("-lu", "-lockUnpublished", MSyntax::kBoolean);
        syntax.setObjectType(MSyntax::kSelectionList, 1);
        syntax.useSelectionAsDefault(true);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MSelectionList list;
        parsed.getObjects(list);
        std::vector<MObject> nodes;
        for (unsigned int i = 0; i < list.length(); ++i) {
            MObject node;
            list.getDependNode(i, node);
            // Drops items without a node behind them, so the loops below can use Node::from
            // without a null test, and keeps the first of any duplicates, so a query gives one
            // state per node.
            if (Node::from(node) && std::find(nodes.begin(), nodes.end(), node) == nodes.end())
                nodes.push_back(node);
        }
        if (parsed.isQuery()) {
            // Set before returning so that isUndoable answers false and a query does not take up
            // an undo step.
            m_query = true;
            MIntArray states;
            for (const MObject& node : nodes)
                states.append(Node::from(node)->locked ? 1 : 0);
            // The result is an array even for a single node, with 1 for locked and 0 for unlocked,
            // in the order the nodes were listed.
            setResult(states);
            return MStatus::kSuccess;
        }
        // Without -lock the command locks; only an explicit false value unlocks.
        const bool lock = !parsed.isFlagSet("-l") || parsed.flagArgumentBool("-l", 0);
        for (const MObject& node : nodes)
            modifier().setNodeLockState(node, lock);
        return redoIt();
    }
    bool isUndoable() const override { return !m_query; }

private:
    bool m_query = false;
};

/// select [-r | -add | -d | -tgl | -cl] [-ne] names...: changes the active selection; names may
/// be patterns. Undo puts the previous selection back.
class SelectCommand : public MPxCommand {
public:
    static void* creator() { return new SelectCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-r", "-replace");
        syntax.addFlag("-add", "-add");
        syntax.addFlag("-d", "-deselect");
        syntax.addFlag("-tgl", "-toggle");
        syntax.addFlag("-cl", "-clear");
        syntax.addFlag("-ne", "-noExpand");
        syntax.setObjectType(MSyntax::kSelectionList);
        return syntax;
    }
    bool isUndoable() const override { return true; }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        // Counts the mode flags so that any two together are refused: -add with -toggle gives 2.
        // Zero is allowed and acts as -replace.
        int modes = 0;
        for (const char* flag : {"-r", "-add", "-d", "-tgl", "-cl"})
            modes += parsed.isFlagSet(flag) ? 1 : 0;
        if (modes > 1) {
            displayError("select: Use only one of -replace, -add, -deselect, -toggle and -clear.");
            return MStatus::kInvalidParameter;
        }
        MSelectionList items;
        parsed.getObjects(items);
        if (parsed.isFlagSet("-cl") && items.length() > 0) {
            displayError("select: -clear takes no objects.");
            return MStatus::kInvalidParameter;
        }
        // Both lists are worked out once, here, so undo and redo only put a stored list back and
        // do not depend on what the names match later. With A and B selected, -toggle on B and C
        // leaves A and C.
        m_before = activeSelection();
        m_after = m_before;
        if (parsed.isFlagSet("-add"))
            m_after.merge(items, MSelectionList::kMergeNormal);
        else if (parsed.isFlagSet("-d"))
            m_after.merge(items, MSelectionList::kRemoveFromList);
        else if (parsed.isFlagSet("-tgl"))
            m_after.merge(items, MSelectionList::kXORWithList);
        else
            m_after = items;
        return redoIt();
    }
    MStatus redoIt() override
    {
        setActiveSelection(m_after);
        return MStatus::kSuccess;
    }
    MStatus undoIt() override
    {
        setActiveSelection(m_before);
        return MStatus::kSuccess;
    }

private:
    MSelectionList m_before;
    MSelectionList m_after;
};

/// hilite [-r | -u | -tgl] [objects]: puts the objects (the selection when none are given)
/// on the hilite list, where their components show and can be picked; -r replaces the list,
/// -u takes them off, -tgl toggles them. Undoable.
class HiliteCommand : public MPxCommand {
public:
    static void* creator() { return new HiliteCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-r", "-replace");
        syntax.addFlag("-u", "-unHilite");
        syntax.addFlag("-tgl", "-toggle");
        syntax.setObjectType(MSyntax::kSelectionList);
        // Lets each mode work without names: -unHilite alone takes the selected objects off the
        // list.
        syntax.useSelectionAsDefault(true);
        return syntax;
    }
    bool isUndoable() const override { return true; }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        int modes = 0;
        for (const char* flag : {"-r", "-u", "-tgl"})
            modes += parsed.isFlagSet(flag) ? 1 : 0;
        if (modes > 1) {
            displayError("hilite: Use only one of -replace, -unHilite and -toggle.");
            return MStatus::kInvalidParameter;
        }
        MSelectionList given;
        parsed.getObjects(given);
        // Objects are hilited whole: components given name their object.
        MSelectionList items;
        for (unsigned int i = 0; i < given.length(); ++i) {
            MDagPath path;
            // Items without a DAG path are left out. Adding with merging on means several
            // components of one object give a single entry.
            if (given.getDagPath(i, path))
                items.add(path, MObject::kNullObj, true);
        }
        m_before = hiliteList();
        // Starts from the present list, so that without a mode flag the objects are added to those
        // already hilited, unlike select, which replaces by default.
        m_after = m_before;
        if (parsed.isFlagSet("-r"))
            m_after = items;
        else if (parsed.isFlagSet("-u"))
            m_after.merge(items, MSelectionList::kRemoveFromList);
        else if (parsed.isFlagSet("-tgl"))
            m_after.merge(items, MSelectionList::kXORWithList);
        else
            m_after.merge(items, MSelectionList::kMergeNormal);
        return redoIt();
    }
    MStatus redoIt() override
    {
        setHiliteList(m_after);
        return MStatus::kSuccess;
    }
    MStatus undoIt() override
    {
        setHiliteList(m_before);
        return MStatus::kSuccess;
    }

private:
    MSelectionList m_before;
    MSelectionList m_after;
};

// Gives an empty string for a null node, so ls can call it on any item without testing first.
std::string nodeUuid(const MObject& node)
{
    Node* internal = Node::from(node);
    return internal ? internal->uuidText() : std::string();
}

bool isUuidText(const std::string& text)
{
    return Node::isUuidText(text);
}

// Whether a node is of one of the types (or a type derived from one).
bool ofTypes(const MObject& node, const std::vector<std::string>& types)
{
    // No types means no filter, so ls without -type keeps every candidate; once types are given, a
    // null node matches none of them.
    if (types.empty())
        return true;
    const Node* internal = Node::from(node);
    for (const std::string& type : types)
        if (internal && internal->type().isA(type))
            return true;
    return false;
}

/// ls [-sl] [-type T]... [-l] [-uid] [patterns]: node names in creation order (selection order
/// with -selection); patterns with `*` match node names, a name or partial path lists every node
/// it matches, a UUID the node that has it, and a plug name lists the plug. -uid lists the
/// nodes' UUIDs instead of their names.
class LsCommand : public MPxCommand {
public:
    static void* creator() { return new LsCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-sl", "-selection");
        syntax.addFlag("-typ", "-type", MSyntax::kString);
        syntax.makeFlagMultiUse("-type");
        syntax.addFlag("-l", "-long");
        syntax.addFlag("-uid", "-uuid");
        syntax.setObjectType(MSyntax::kStringObjects);
        return syntax;
    }

    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        // Every use of -type is checked before anything is listed, so one unknown type fails the
        // whole command. Several types widen the result: a node needs to match only one.
        std::vector<std::string> types;
        for (unsigned int i = 0; i < parsed.numberOfFlagUses("-type"); ++i) {
            MArgList use;
            parsed.getFlagArgumentList("-type", i, use);
            const std::string type = use.asString(0).str();
            if (!NodeTypeRegistry::instance().find(type)) {
                displayError(MString("ls: Unknown node type '" + type + "'."));
                return MStatus::kInvalidParameter;
            }
            types.push_back(type);
        }
        const bool fullPath = parsed.isFlagSet("-l");
        MStringArray patterns;
        parsed.getObjects(patterns);

        // Candidates: the selection's items in order, or every node in creation order.
        std::vector<SelectionItem> candidates;
        if (parsed.isFlagSet("-sl")) {
            candidates = activeSelection().data().items;
        } else {
            // Plain node items: only the names of those listed are worked out, so a deep
            // hierarchy costs no path per node.
            for (const MObject& node : Scene::instance().nodes())
                if (isListable(node)) {
                    SelectionItem item;
                    item.kind = SelectionItem::Kind::Node;
                    item.node = node;
                    candidates.push_back(std::move(item));
                }
        }

        std::vector<std::string> names;
        const bool uuids = parsed.isFlagSet("-uid");
        // The UUID test comes first, so with -uuid a selected plug gives the UUID of its node and
        // not the plug's name.
        auto nameOf = [&](const SelectionItem& item) {
            if (uuids)
                return nodeUuid(item.node);
            if (item.kind == SelectionItem::Kind::Plug)
                return item.plug.name().str();
            return displayName(item.node, fullPath);
        };
        // Type and pattern filters must both pass, and names keep the order of the candidates, not
        // the order in which the patterns were given.
        for (const SelectionItem& item : candidates) {
            if (!ofTypes(item.node, types))
                continue;
            if (patterns.length() > 0 && !matchesAny(item, patterns))
                continue;
            // A selected component lists as its selection strings ("pCube1.vtx[0:3]").
            if (item.kind == SelectionItem::Kind::Dag && !item.component.isNull() && !uuids) {
                // One item can hold several component ranges, each listed as a string of its own.
                // With -uuid such an item falls through to nameOf and gives its node's UUID.
                for (const std::string& text : item.texts())
                    names.push_back(text);
                continue;
            }
            names.push_back(nameOf(item));
        }
        // Plugs named outright are listed after the nodes.
        if (!parsed.isFlagSet("-sl")) {
            // Without -selection the candidates are plain nodes, which a pattern containing a dot
            // cannot match, so plugs are looked up here. With -selection, matchesAny compares them
            // with the selected plugs instead.
            for (unsigned int i = 0; i < patterns.length(); ++i) {
                const std::string text = patterns[i].str();
                if (text.find('.') == std::string::npos)
                    continue;
                MPlug plug;
                std::string error;
                // A plug that does not resolve is left out without an error, as is one whose node
                // fails the type filter.
                if (Scene::instance().resolvePlug(text, plug, &error) && !plug.isNull()
                    && ofTypes(plug.node(), types))
                    names.push_back(uuids ? nodeUuid(plug.node()) : plug.name().str());
            }
        }
        setResult(toArray(names));
        return MStatus::kSuccess;
    }

private:
    // Tries each pattern in turn and returns at the first match. The form of the pattern decides
    // the test: a dot means a plug, then come wildcards, UUIDs and finally names or partial paths.
    // Each form is settled by its own test and does not fall through to the next.
    static bool matchesAny(const SelectionItem& item, const MStringArray& patterns)
    {
        const std::string nodeName = MFnDependencyNode(item.node).name().str();
        for (unsigned int i = 0; i < patterns.length(); ++i) {
            const std::string pattern = patterns[i].str();
            if (pattern.find('.') != std::string::npos) {
                if (item.kind == SelectionItem::Kind::Plug) {
                    MPlug plug;
                    std::string error;
                    if (Scene::instance().resolvePlug(pattern, plug, &error) && plug == item.plug)
                        return true;
                }
                continue;
            }
            // A selected plug is matched only by a plug name, so naming just its node does not
            // list it.
            if (item.kind == SelectionItem::Kind::Plug)
                continue;
            if (hasWildcard(pattern)) {
                // Wildcards are compared with the node's own name and not its path, so pCube*
                // finds pCube1 at any depth.
                if (matchesPattern(pattern, nodeName))
                    return true;
                continue;
            }
            if (isUuidText(pattern)) {
                if (Node::from(item.node)->uuid == pattern)
                    return true;
                continue;
            }
            // Every node a repeated short name or partial path matches is listed.
            const std::vector<MObject> matches = Scene::instance().findNodes(pattern);
            if (std::find(matches.begin(), matches.end(), item.node) != matches.end())
                return true;
        }
        return false;
    }
};

/// nodeType NAME [-i]: the node's type name, or with -inherited its types from the base down.
class NodeTypeCommand : public MPxCommand {
public:
    static void* creator() { return new NodeTypeCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-i", "-inherited");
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
        std::string name = objects[0].str();
        MObject node;
        // A name with a dot is taken as a plug, and the answer is then the type of the node that
        // owns it.
        if (name.find('.') != std::string::npos) {
            MPlug plug;
            status = findPlug("nodeType", name, plug);
            if (!status)
                return status;
            node = plug.node();
        } else {
            node = findNode(name);
        }
        const Node* internal = Node::from(node);
        // Catches a name that found no node; internal is dereferenced from here on.
        if (!internal)
            return commandError("nodeType", lookupError(name));
        if (!parsed.isFlagSet("-i")) {
            setResult(MString(internal->type().name));
            return MStatus::kSuccess;
        }
        std::vector<std::string> chain;
        // Walks from the node's own type up to the base and inserts each at the front, which
        // reverses the order: for C derived from B derived from A, the list grows as C, then B C,
        // then A B C.
        for (const NodeType* type = &internal->type(); type; type = type->parent)
            chain.insert(chain.begin(), type->name);
        setResult(toArray(chain));
        return MStatus::kSuccess;
    }
};

/// objExists NAME: 1 when a node or plug of that name exists.
class ObjExistsCommand : public MPxCommand {
public:
    static void* creator() { return new ObjExistsCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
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
        std::vector<SelectionItem> items;
        // A repeated short name exists, though it names no one node.
        const std::string name = objects[0].str();
        // A failed lookup is an answer here, not an error, so no error text is requested and the
        // command still succeeds. The count is compared with 1 because a single match is already
        // covered by the first test.
        setResult(static_cast<bool>(resolveSelectionText(name, items, nullptr))
            || Scene::instance().findNodes(name).size() > 1);
        return MStatus::kSuccess;
    }
};

} // namespace

// The command classes are local to this source file, so this function is the way the host reaches
// them. Each entry pairs a script name with the function that makes the command object and the one
// that builds its syntax.
void registerNodeCommands()
{
    auto& registry = CommandRegistry::instance();
    registry.registerBuiltin(
        "createNode", CreateNodeCommand::creator, CreateNodeCommand::newSyntax);
    registry.registerBuiltin("delete", DeleteCommand::creator, DeleteCommand::newSyntax);
    registry.registerBuiltin("rename", RenameCommand::creator, RenameCommand::newSyntax);
    registry.registerBuiltin("lockNode", LockNodeCommand::creator, LockNodeCommand::newSyntax);
    registry.registerBuiltin("select", SelectCommand::creator, SelectCommand::newSyntax);
    registry.registerBuiltin("hilite", HiliteCommand::creator, HiliteCommand::newSyntax);
    registry.registerBuiltin("ls", LsCommand::creator, LsCommand::newSyntax);
    registry.registerBuiltin("nodeType", NodeTypeCommand::creator, NodeTypeCommand::newSyntax);
    registry.registerBuiltin("objExists", ObjExistsCommand::creator, ObjExistsCommand::newSyntax);
}

} // namespace vnhost
