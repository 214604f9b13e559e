// MDGModifier: dependency graph edits done and undone as one.
#include "base/output.h"
#include "dg/callbacks.h"
#include "dg/evaluation.h"
#include "dg/graph.h"
#include "dg/modifierOperation.h"
#include "dg/nodeTypeRegistry.h"
#include "dg/scene.h"

#include <maya/MAngle.h>
#include <maya/MDGModifier.h>
#include <maya/MDistance.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>
#include <maya/MPxCommand.h>
#include <maya/MTime.h>

#include <functional>
#include <memory>

namespace vnhost {

namespace {

// Queues graph edits as operation objects and runs them as one step that can be undone and redone.
// The public methods check their arguments and append an operation; the edit itself waits for
// doIt(), except that createNode makes its node at once and leaves adding it to the scene for
// later. Operations run in queue order and are undone newest first, with m_done counting those in
// effect. Each operation records what its undo needs while it runs, not when it is queued, because
// earlier operations in the queue may change the graph first.
class CreateNodeOperation : public ModifierOperation {
public:
    explicit CreateNodeOperation(MObject node) : m_node(std::move(node)) { }
    ~CreateNodeOperation() override
    {
        // An operation that never ran still has a node that createNode made outside the scene, and
        // it has to be discarded here. Once doIt has run, the flag stays set, even after an undo.
        if (!m_added)
            Scene::instance().discardMadeNode(m_node);
    }
    MStatus doIt() override
    {
        // The first run adds the new node; a later one is a redo and puts back what undoIt
        // detached.
        if (!m_added) {
            m_added = true;
            return Scene::instance().addMadeNode(m_node);
        }
        return Scene::instance().restore(m_record);
    }
    // Fills the record that the next doIt restores from.
    MStatus undoIt() override { return Scene::instance().detachNode(m_node, &m_record); }

private:
    MObject m_node;
    bool m_added = false;
    DetachedNode m_record;
};

class DeleteNodeOperation : public ModifierOperation {
public:
    explicit DeleteNodeOperation(MObject node) : m_node(std::move(node)) { }
    MStatus doIt() override
    {
        // A redo must not call the callbacks again: they would queue their edits a second time in
        // m_extra, which already replays them.
        if (!m_asked) {
            m_asked = true;
            askAboutToDelete();
        }
        // A locked node, or one below it, keeps the whole deletion from happening.
        std::vector<const Node*> going{Node::from(m_node)};
        // The list grows while it is walked, so the loop goes by index; push_back may move the
        // storage. A null first entry, when the object no longer gives a node, ends the walk.
        for (size_t i = 0; i < going.size() && going[i]; ++i) {
            if (going[i]->locked) {
                output::error("Cannot delete locked node '" + going[i]->name() + "'.");
                return MStatus::kFailure;
            }
            if (const Node::DagLinks* links = const_cast<Node*>(going[i])->dag())
                for (const std::shared_ptr<Node>& child : links->children)
                    going.push_back(child.get());
        }
        if (m_extra) {
            // The edits queued by callbacks run while the node is still in the graph. If they
            // fail, the node is not detached.
            const MStatus status = m_extra->doIt();
            if (!status)
                return status;
        }
        return Scene::instance().detachNode(m_node, &m_record);
    }
    MStatus undoIt() override
    {
        // The reverse order of doIt: the node comes back first, because the extra edits were made
        // with it in place.
        MStatus status = Scene::instance().restore(m_record);
        if (status && m_extra)
            status = m_extra->undoIt();
        return status;
    }

private:
    /// The first time only: the about-to-delete callbacks of the node and of the DAG
    /// descendants going with it, which may queue edits that go with the deletion.
    void askAboutToDelete()
    {
        std::vector<Node*> going;
        if (Node* top = Node::from(m_node))
            going.push_back(top);
        for (size_t i = 0; i < going.size(); ++i)
            if (const Node::DagLinks* links = going[i]->dag())
                for (const std::shared_ptr<Node>& child : links->children)
                    going.push_back(child.get());
        // The list is complete before the first callback runs, so a callback cannot disturb the
        // walk that gathers it.
        for (Node* node : going) {
            if (!messages::hasAboutToDelete(*node))
                continue;
            // Made for the first node with a callback and shared by the rest, so their edits are
            // done and undone together. It stays null when no callback is registered.
            if (!m_extra)
                m_extra = std::make_unique<MDGModifier>();
            messages::nodeAboutToDelete(*node, *m_extra);
        }
    }

    MObject m_node;
    DetachedNode m_record;
    bool m_asked = false;
    // Edits queued by the about-to-delete callbacks; null when there are none.
    std::unique_ptr<MDGModifier> m_extra;
};

class RenameOperation : public ModifierOperation {
public:
    RenameOperation(MObject node, std::string name)
        : m_node(std::move(node)), m_name(std::move(name))
    {
    }
    MStatus doIt() override
    {
        Node* node = Node::from(m_node);
        // Checked when the operation runs, as the node may have been deleted since it was queued.
        if (!node || !node->isAlive()) {
            output::error("Cannot rename: the node was deleted.");
            return MStatus::kInvalidParameter;
        }
        if (node->locked) {
            output::error("Cannot rename locked node '" + node->name() + "'.");
            return MStatus::kFailure;
        }
        // Renames queued one after another thus undo step by step: for a node 'a' renamed to 'b'
        // and then 'c', the records are 'a' and 'b', and undoing gives 'b' and then 'a'.
        m_previous = node->name();
        return Scene::instance().renameNode(m_node, m_name, nullptr);
    }
    MStatus undoIt() override { return Scene::instance().renameNode(m_node, m_previous, nullptr); }

private:
    MObject m_node;
    std::string m_name;
    std::string m_previous;
};

class LockOperation : public ModifierOperation {
public:
    LockOperation(MObject node, bool locked) : m_node(std::move(node)), m_locked(locked) { }
    MStatus doIt() override
    {
        Node* node = Node::from(m_node);
        if (!node || !node->isAlive())
            return MStatus::kInvalidParameter;
        // Undo goes back to this state rather than the opposite of the new one, so locking a node
        // that was already locked leaves it locked after an undo.
        m_previous = node->locked;
        node->locked = m_locked;
        return MStatus::kSuccess;
    }
    MStatus undoIt() override
    {
        if (Node* node = Node::from(m_node))
            node->locked = m_previous;
        return MStatus::kSuccess;
    }

private:
    MObject m_node;
    bool m_locked;
    bool m_previous = false;
};

// Serves both connecting and disconnecting, since each is the undo of the other. m_connect says
// which edit was queued, and the argument of apply says which way to go now. The two together tell
// a first edit from an undo, which decides the value the destination ends up with.
class ConnectOperation : public ModifierOperation {
public:
    ConnectOperation(MPlug source, MPlug destination, bool connect)
        : m_source(std::move(source)), m_destination(std::move(destination)), m_connect(connect)
    {
    }
    MStatus doIt() override { return apply(m_connect); }
    MStatus undoIt() override { return apply(!m_connect); }

private:
    MStatus apply(bool connect)
    {
        std::string why;
        MStatus status;
        if (connect) {
            // Needed when the queued edit is a connect. When this is the undo of a disconnect, the
            // value to come back to is in m_keptValue already.
            if (m_connect)
                keepDestinationValue();
            status = graph::connect(m_source, m_destination, false, &why);
            // Undoing a disconnect puts the connection back where it was in both lists.
            if (status && !m_connect)
                graph::moveTo(m_source, m_destination, m_place);
        } else {
            // The place has to be read before the disconnect removes the connection. It matters to
            // a queued disconnect alone; when no place is found, a default one is used.
            if (m_connect || !graph::placeOf(m_source, m_destination, &m_place))
                m_place = graph::ConnectionPlace();
            // A disconnect leaves the destination holding the value the connection gave it. It
            // is evaluated the first time only: what a pull gives can depend on what was pulled
            // before (a cycle, a driven plug set by hand), and a redo must give the same value.
            if (!m_connect && !m_kept) {
                m_kept = true;
                m_keptValue = graph::keepValue(PlugAccess::address(m_destination));
            }
            status = graph::disconnect(m_source, m_destination, &why);
            // Undoing a connect gives the destination back the value it had before, not the
            // last one the connection brought.
            if (status && m_connect)
                restoreDestinationValue();
            else if (status)
                graph::storeKeptValue(PlugAccess::address(m_destination), m_keptValue);
        }
        // One report for both directions; 'why' is filled by the graph call that failed.
        if (!status)
            output::error(why);
        return status;
    }
    void keepDestinationValue()
    {
        // What the destination holds now, not evaluated: the connection is not made yet.
        m_previous = graph::keepValue(PlugAccess::address(m_destination), false);
    }
    void restoreDestinationValue()
    {
        const PlugAddress a = PlugAccess::address(m_destination);
        // Stores nothing if the node is gone or the plug cannot be located.
        if (!a.isNull() && a.node->isAlive() && Evaluation::locate(a, nullptr, false))
            graph::storeKeptValue(a, m_previous);
    }

    MPlug m_source, m_destination;
    bool m_connect;
    // Where a disconnected connection stood, for its undo.
    graph::ConnectionPlace m_place;
    // What the destination held before a connect, for its undo.
    graph::KeptValue m_previous;
    // The value a disconnect leaves, taken the first time.
    bool m_kept = false;
    graph::KeptValue m_keptValue;
};

// Adds or removes an attribute, each being the undo of the other. Removing also breaks the
// attribute's connections, so they are noted first and made again when the attribute returns.
class AttributeOperation : public ModifierOperation {
public:
    AttributeOperation(MObject node, MObject attribute, bool add)
        : m_node(std::move(node)), m_attribute(std::move(attribute)), m_add(add)
    {
    }
    MStatus doIt() override { return apply(m_add); }
    MStatus undoIt() override { return apply(!m_add); }

private:
    MStatus apply(bool add)
    {
        MFnDependencyNode fn(m_node);
        if (add) {
            MStatus status = fn.addAttribute(m_attribute);
            if (status)
                for (const auto& [source, destination] : m_connections) {
                    // A connection that cannot be made again is passed over, and the attribute
                    // still counts as added. On the first run of an add the list is empty.
                    std::string why;
                    graph::connect(source, destination, false, &why);
                }
            return status;
        }
        // Starts afresh, so a repeated removal notes just the connections that exist now. They
        // have to be gathered before removeAttribute, while the attribute's plugs can still be
        // found.
        m_connections.clear();
        const PlugAddress plug = PlugAccess::address(MPlug(m_node, m_attribute));
        if (!plug.isNull())
            for (const auto& [source, destination] : graph::connectionsOf(m_node)) {
                const PlugAddress s = PlugAccess::address(source);
                const PlugAddress d = PlugAccess::address(destination);
                // Either end counts, as the attribute may feed one plug and be fed by another.
                if (plug.contains(s) || plug.contains(d))
                    m_connections.emplace_back(source, destination);
            }
        return fn.removeAttribute(m_attribute);
    }
    MObject m_node, m_attribute;
    bool m_add;
    std::vector<std::pair<MPlug, MPlug>> m_connections;
};

// Sets a plug's value and remembers the old one. The typed setter is wrapped in a function, so one
// class serves all value types; undo works on the stored slot and needs no type.
class SetValueOperation : public ModifierOperation {
public:
    SetValueOperation(MPlug plug, std::function<MStatus(MPlug&)> apply)
        : m_plug(std::move(plug)), m_apply(std::move(apply))
    {
    }
    MStatus doIt() override
    {
        const PlugAddress a = PlugAccess::address(m_plug);
        if (a.isNull() || !a.node->isAlive() || !Evaluation::checkSettable(a))
            return MStatus::kFailure;
        Location before = Evaluation::evaluate(a, nullptr, nullptr);
        // No location means the plug had no value of its own yet, as with an array element not
        // made so far. Undo then has to remove rather than restore.
        m_hadValue = static_cast<bool>(before);
        if (before) {
            // A copy of the whole slot, even when the plug is one number in it; m_component tells
            // which number to put back.
            m_previous = *before.slot;
            m_component = before.component;
        }
        return m_apply(m_plug);
    }
    MStatus undoIt() override
    {
        const PlugAddress a = PlugAccess::address(m_plug);
        if (a.isNull() || !a.node->isAlive())
            return MStatus::kFailure;
        if (!m_hadValue) {
            // The set made the element: undo takes it out again.
            PlugAddress element = a;
            // Climbs from the plug to the nearest array element around it, or to null if there is
            // none. For a child of element 3, this stops at element 3, which is then removed as a
            // whole.
            while (!element.isNull() && !element.isElement())
                element = Evaluation::parentOf(element);
            if (!element.isNull()) {
                const PlugAddress array = Evaluation::parentOf(element);
                Location l = Evaluation::locate(array, nullptr, false);
                if (l && l.slot->elements)
                    l.slot->elements->remove(element.indices[element.count - 1]);
                // What was computed from the array has to be evaluated again without the element.
                Evaluation::dirty(array, true);
                return MStatus::kSuccess;
            }
            // With no element to remove, a reset value is written instead. A component attribute
            // keeps its number in its parent's slot, so the parent is the attribute to reset for.
            Attribute* holder = a.attribute->component() >= 0 ? a.attribute->parent() : a.attribute;
            m_previous.reset(*holder, true);
            m_component = a.attribute->component();
        }
        // For a component, one number is written back and its siblings keep what they hold now:
        // undoing a set of the first of three numbers leaves the other two alone.
        return Evaluation::set(a, [&](const Location& l) {
            if (m_component >= 0)
                l.slot->setNumber(m_previous.asDouble(m_component), m_component);
            else
                l.slot->copyValueFrom(m_previous);
        });
    }

private:
    MPlug m_plug;
    std::function<MStatus(MPlug&)> m_apply;
    Slot m_previous;
    int m_component = -1;
    bool m_hadValue = false;
};

// Runs command text and keeps the command objects it produced, which do the undo and redo.
class CommandOperation : public ModifierOperation {
public:
    explicit CommandOperation(std::string command) : m_command(std::move(command)) { }
    MStatus doIt() override
    {
        // A redo calls redoIt on the kept commands, oldest first, instead of running the text
        // again, which could act differently the second time.
        if (m_ran) {
            for (const std::unique_ptr<MPxCommand>& command : m_done) {
                const MStatus status = command->redoIt();
                if (!status)
                    return status;
            }
            return MStatus::kSuccess;
        }
        ModifierCommandRunner runner = modifierCommandRunner();
        if (!runner) {
            output::error("Cannot run '" + m_command + "': no script interpreter is running.");
            return MStatus::kFailure;
        }
        // Kept local until the text has succeeded, so m_done holds commands of a complete run.
        std::vector<std::unique_ptr<MPxCommand>> done;
        const MStatus status = runner(m_command, done);
        if (!status) {
            // Takes back what the text did before it failed, so the edit leaves nothing behind.
            for (auto it = done.rbegin(); it != done.rend(); ++it)
                (*it)->undoIt();
            return status;
        }
        m_done = std::move(done);
        m_ran = true;
        return MStatus::kSuccess;
    }
    MStatus undoIt() override
    {
        for (auto it = m_done.rbegin(); it != m_done.rend(); ++it) {
            // The first failure ends the undo and is returned, so older commands stay done.
            const MStatus status = (*it)->undoIt();
            if (!status)
                return status;
        }
        return MStatus::kSuccess;
    }

private:
    std::string m_command;
    std::vector<std::unique_ptr<MPxCommand>> m_done;
    bool m_ran = false;
};

} // namespace

} // namespace vnhost

using namespace vnhost;

MDGModifier::MDGModifier() = default;
MDGModifier::~MDGModifier() = default;

const char* MDGModifier::className()
{
    return "MDGModifier";
}

void MDGModifier::addOperation(std::unique_ptr<ModifierOperation> operation)
{
    // Takes ownership; the place in this list is the order of execution.
    m_operations.push_back(std::move(operation));
}

MObject MDGModifier::createNode(const MTypeId& typeId, MStatus* ReturnStatus)
{
    // The id is used just to find the type's name, and the overload taking a name does the rest.
    const NodeType* type = NodeTypeRegistry::instance().find(typeId);
    if (!type) {
        output::error("No node type with id " + std::to_string(typeId.id()) + " is registered.");
        if (ReturnStatus)
            *ReturnStatus = MStatus::kInvalidParameter;
        return MObject();
    }
    return createNode(MString(type->name), ReturnStatus);
}

MObject MDGModifier::createNode(const MString& type, MStatus* ReturnStatus)
{
    MStatus status;
    // The node is made right away so the caller can use it in further edits, such as connecting
    // it, before doIt().
    MObject node = Scene::instance().makeNode(type.str(), "", MObject(), &status);
    if (ReturnStatus)
        *ReturnStatus = status;
    // A failed creation queues nothing, and the caller sees it in the status and the null object.
    if (!node.isNull())
        addOperation(std::make_unique<CreateNodeOperation>(node));
    return node;
}

MStatus MDGModifier::deleteNode(const MObject& node)
{
    Node* n = Node::from(node);
    if (!n) {
        output::error("MDGModifier::deleteNode: the object is not a node.");
        return MStatus::kInvalidParameter;
    }
    addOperation(std::make_unique<DeleteNodeOperation>(node));
    return MStatus::kSuccess;
}

MStatus MDGModifier::renameNode(const MObject& node, const MString& newName)
{
    // Checks just that the object is a node; whether it is alive and unlocked is settled when the
    // operation runs.
    if (!Node::from(node))
        return MStatus::kInvalidParameter;
    addOperation(std::make_unique<RenameOperation>(node, newName.str()));
    return MStatus::kSuccess;
}

MStatus MDGModifier::setNodeLockState(const MObject& node, bool newState)
{
    if (!Node::from(node))
        return MStatus::kInvalidParameter;
    addOperation(std::make_unique<LockOperation>(node, newState));
    return MStatus::kSuccess;
}

MStatus MDGModifier::connect(const MPlug& source, const MPlug& dest)
{
    // Null plugs are caught while queueing. Whether the plugs can be connected shows in doIt(),
    // where a refusal rolls the run back.
    if (source.isNull() || dest.isNull()) {
        output::error("MDGModifier::connect: a plug is null.");
        return MStatus::kInvalidParameter;
    }
    addOperation(std::make_unique<ConnectOperation>(source, dest, true));
    return MStatus::kSuccess;
}

MStatus MDGModifier::connect(const MObject& sourceNode, const MObject& sourceAttr,
    const MObject& destNode, const MObject& destAttr)
{
    // The null test is left to the overload taking plugs.
    return connect(MPlug(sourceNode, sourceAttr), MPlug(destNode, destAttr));
}

MStatus MDGModifier::disconnect(const MPlug& source, const MPlug& dest)
{
    if (source.isNull() || dest.isNull()) {
        output::error("MDGModifier::disconnect: a plug is null.");
        return MStatus::kInvalidParameter;
    }
    addOperation(std::make_unique<ConnectOperation>(source, dest, false));
    return MStatus::kSuccess;
}

MStatus MDGModifier::disconnect(const MObject& sourceNode, const MObject& sourceAttr,
    const MObject& destNode, const MObject& destAttr)
{
    return disconnect(MPlug(sourceNode, sourceAttr), MPlug(destNode, destAttr));
}

MStatus MDGModifier::addAttribute(const MObject& node, const MObject& attribute)
{
    if (!Node::from(node) || !Attribute::from(attribute))
        return MStatus::kInvalidParameter;
    addOperation(std::make_unique<AttributeOperation>(node, attribute, true));
    return MStatus::kSuccess;
}

MStatus MDGModifier::removeAttribute(const MObject& node, const MObject& attribute)
{
    if (!Node::from(node) || !Attribute::from(attribute))
        return MStatus::kInvalidParameter;
    addOperation(std::make_unique<AttributeOperation>(node, attribute, false));
    return MStatus::kSuccess;
}

MStatus MDGModifier::commandToExecute(const MString& command)
{
    // The text is not checked here, so a mistake in it shows as a failure of doIt().
    addOperation(std::make_unique<CommandOperation>(command.str()));
    return MStatus::kSuccess;
}

MStatus MDGModifier::pythonCommandToExecute(const MString& command)
{
    // Refused while queueing, so edits already in the queue are unaffected.
    output::error("MDGModifier::pythonCommandToExecute: this host runs no Python; '" + command.str()
        + "' was not queued.");
    return MStatus::kFailure;
}

MStatus MDGModifier::removeMultiInstance(const MPlug& plug, bool breakConnections)
{
    if (plug.isNull() || !plug.isElement()) {
        output::error("MDGModifier::removeMultiInstance: '"
            + (plug.isNull() ? std::string("(null plug)") : plug.name().str())
            + "' is not an array element.");
        return MStatus::kInvalidParameter;
    }
    // Queued as command text, so undo and redo come from the command. The plug's name is read now,
    // not in doIt(). The inner quotes keep it a single argument.
    addOperation(std::make_unique<CommandOperation>(std::string("removeMultiInstance -b ")
        + (breakConnections ? "true" : "false") + " \"" + plug.name().str() + "\""));
    return MStatus::kSuccess;
}

// The value setters: each records one SetValueOperation.
#define VNHOST_NEW_VALUE(name, Type)                                                               \
    MStatus MDGModifier::name(const MPlug& plug, Type plugValue)                                   \
    {                                                                                              \
        if (plug.isNull())                                                                         \
            return MStatus::kInvalidParameter;                                                     \
        addOperation(std::make_unique<SetValueOperation>(                                          \
            plug, [plugValue](MPlug& p) { return p.setValue(plugValue); }));                       \
        return MStatus::kSuccess;                                                                  \
    }

// Each setter's function captures the value by copy, even where the parameter is a reference, so
// the caller's object may be gone by the time doIt() runs.
VNHOST_NEW_VALUE(newPlugValue, const MObject&)
VNHOST_NEW_VALUE(newPlugValueBool, bool)
VNHOST_NEW_VALUE(newPlugValueChar, char)
VNHOST_NEW_VALUE(newPlugValueDouble, double)
VNHOST_NEW_VALUE(newPlugValueFloat, float)
VNHOST_NEW_VALUE(newPlugValueInt, int)
VNHOST_NEW_VALUE(newPlugValueInt64, MInt64)
VNHOST_NEW_VALUE(newPlugValueMAngle, const MAngle&)
VNHOST_NEW_VALUE(newPlugValueMDistance, const MDistance&)
VNHOST_NEW_VALUE(newPlugValueMTime, const MTime&)
VNHOST_NEW_VALUE(newPlugValueShort, short)
VNHOST_NEW_VALUE(newPlugValueString, const MString&)
#undef VNHOST_NEW_VALUE

MStatus MDGModifier::doIt()
{
    // Operations done by an earlier call are not repeated. With 3 done and 2 added since, this
    // runs numbers 3 and 4.
    const size_t start = m_done;
    for (size_t i = start; i < m_operations.size(); ++i) {
        MStatus status = m_operations[i]->doIt();
        // The failed operation is not undone itself, so each one has to leave nothing behind when
        // it fails. If number 4 fails after number 3 ran, just number 3 is undone and the first
        // three operations stay in effect.
        if (!status) {
            // Revert what this doIt did, newest first.
            for (size_t j = i; j-- > start;)
                m_operations[j]->undoIt();
            m_done = start;
            return status;
        }
    }
    m_done = m_operations.size();
    return MStatus::kSuccess;
}

MStatus MDGModifier::undoIt()
{
    MStatus result;
    // Goes on after a failure, so as much as possible is undone. The status returned is that of
    // the last failure met, which belongs to the oldest failing operation.
    for (size_t i = m_done; i-- > 0;) {
        MStatus status = m_operations[i]->undoIt();
        if (!status)
            result = status;
    }
    // Reset even after a failure, so the next doIt() redoes the whole queue from its first
    // operation.
    m_done = 0;
    return result;
}
