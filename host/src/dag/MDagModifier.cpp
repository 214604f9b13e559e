// Undoable edits of the DAG.
#include "base/output.h"
#include "dag/dagAlgo.h"
#include "dg/modifierOperation.h"
#include "dg/nodeTypeRegistry.h"
#include "dg/scene.h"
#include "dg/value.h" // the Slot that node.h uses inline

#include <maya/MDagModifier.h>
#include <maya/MTypeId.h>

#include <memory>
#include <vector>

namespace {

using namespace vnhost;

// DAG edits are recorded first and carried out later: createNode and reparentNode check their
// arguments at once, then queue an operation through addOperation. New nodes are made while
// recording, so the caller holds a handle before the edit runs, but they enter the scene in the
// operation's doIt. Each operation keeps the state its undoIt needs, so undoIt relies on a doIt
// that succeeded before it. A check that fails while recording reports the error and queues
// nothing.
void setStatus(MStatus* out, MStatus status)
{
    if (out)
        *out = status;
}

/// Adds the nodes made at record time (a node, or a transform and the shape made under it),
/// then takes them out and puts them back on undo and redo.
class CreateDagNodeOperation : public ModifierOperation {
public:
    // The list must hold at least one node, topmost first, because front() is read here. That read
    // also depends on m_made being declared before m_top, since members are initialised in the
    // order of their declaration.
    explicit CreateDagNodeOperation(std::vector<MObject> made)
        : m_made(std::move(made)), m_top(m_made.front())
    {
    }

    MStatus doIt() override
    {
        // After a successful undo the nodes come back through the stored record instead of being
        // added as new. The flag is cleared only if restore succeeds, so it keeps matching what
        // the scene holds.
        if (m_detached) {
            const MStatus status = Scene::instance().restore(m_record);
            if (status)
                m_detached = false;
            return status;
        }
        // First time: the nodes were made but are not in the scene yet, parent first.
        for (const MObject& node : m_made) {
            const MStatus status = Scene::instance().addMadeNode(node);
            if (!status)
                return status;
        }
        return MStatus::kSuccess;
    }

    MStatus undoIt() override
    {
        // The record is emptied first so that nothing from an earlier undo is left in it for
        // restore to read.
        m_record = DetachedNode();
        const MStatus status = Scene::instance().detachNode(m_top, &m_record);
        if (status)
            m_detached = true;
        return status;
    }

private:
    std::vector<MObject> m_made;
    MObject m_top;
    DetachedNode m_record;
    bool m_detached = false;
};

class ReparentOperation : public ModifierOperation {
public:
    ReparentOperation(MObject node, MObject parent)
        : m_node(std::move(node)), m_parent(std::move(parent))
    {
    }

    MStatus doIt() override
    {
        // The lock is tested when the edit runs, since a node can become locked after the edit was
        // recorded.
        if (const Node* node = Node::from(m_node); node && node->locked) {
            output::error("Cannot reparent locked node '" + node->name() + "'.");
            return MStatus::kFailure;
        }
        // Parent, index and name have to be read before the move, which can change all three. A
        // redo reads them again.
        m_oldParent = dag::parentOf(m_node);
        m_oldIndex = dag::indexInParent(m_node);
        m_oldName = dag::nodeName(m_node);
        return dag::reparent(m_node, m_parent);
    }

    MStatus undoIt() override
    {
        // Passing the old index restores the order among siblings too: a node taken from index 1
        // goes back to index 1.
        MStatus status = dag::reparent(m_node, m_oldParent, m_oldIndex);
        // A node renumbered by the move gets its name back where it came from.
        if (status && dag::nodeName(m_node) != m_oldName)
            status = Scene::instance().renameNode(m_node, m_oldName, nullptr);
        return status;
    }

private:
    MObject m_node;
    MObject m_parent;
    MObject m_oldParent;
    std::size_t m_oldIndex = 0;
    std::string m_oldName;
};

} // namespace

MDagModifier::MDagModifier() = default;
MDagModifier::~MDagModifier() = default;

MObject MDagModifier::createNode(
    const MTypeId& typeId, const MObject& parent, MStatus* ReturnStatus)
{
    const NodeType* type = NodeTypeRegistry::instance().find(typeId);
    if (!type) {
        output::error("No node type has the id " + std::to_string(typeId.id()) + ".");
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MObject();
    }
    return createNode(MString(type->name.c_str()), parent, ReturnStatus);
}

MObject MDagModifier::createNode(const MString& type, const MObject& parent, MStatus* ReturnStatus)
{
    auto fail = [&](const std::string& why) {
        output::error(why);
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MObject();
    };
    const std::string typeName = type.asChar();
    const NodeType* nodeType = NodeTypeRegistry::instance().find(typeName);
    if (!nodeType)
        return fail("Unknown node type '" + typeName + "'.");
    if (!nodeType->isDag || nodeType->isAbstract || typeName == "world")
        return fail("'" + typeName + "' is not a DAG node type that can be created.");
    // A null parent and the world node mean the same thing here, and both reach makeNode as a null
    // MObject.
    const bool underWorld = parent.isNull() || dag::isWorld(parent);
    if (!underWorld && !parent.hasFn(MFn::kTransform))
        return fail(
            "Cannot create a node under '" + dag::nodeName(parent) + "': it is not a transform.");

    Scene& scene = Scene::instance();
    MStatus status;
    std::vector<MObject> made;
    // A shape cannot sit directly under the world, so a transform is made first. The order matters
    // twice: the shape's name is derived from the name the transform received, and the transform
    // is the shape's parent.
    if (nodeType->isShape && underWorld) {
        made.push_back(scene.makeNode("transform", typeName + "#", MObject(), &status));
        if (status)
            made.push_back(scene.makeNode(
                typeName, dag::shapeNameFor(dag::nodeName(made.front())), made.front(), &status));
    } else {
        made.push_back(scene.makeNode(typeName, "", underWorld ? MObject() : parent, &status));
    }
    setStatus(ReturnStatus, status);
    if (!status)
        return MObject();
    addOperation(std::make_unique<CreateDagNodeOperation>(made));
    // For a shape asked for under the world this is the new transform, not the shape.
    return made.front();
}

MStatus MDagModifier::reparentNode(const MObject& node, const MObject& newParent)
{
    const std::string why = dag::reparentError(node, newParent);
    if (!why.empty()) {
        output::error(why);
        return MStatus::kInvalidParameter;
    }
    addOperation(std::make_unique<ReparentOperation>(node, newParent));
    return MStatus::kSuccess;
}
