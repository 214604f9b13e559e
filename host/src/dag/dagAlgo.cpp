// Free functions over the DAG.
#include "dag/dagAlgo.h"

#include "base/output.h"
#include "dag/dagNode.h"
#include "dg/callbacks.h"
#include "dg/evaluation.h"
#include "dg/graph.h"
#include "dg/node.h"
#include "dg/nodeTypeRegistry.h"
#include "dg/scene.h"
#include "dg/value.h" // the Slot that node.h uses inline

#include <maya/MDagMessage.h>
#include <maya/MFnMatrixData.h>
#include <maya/MPlug.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace vnhost::dag {

namespace {

// Walks and edits the DAG links of nodes, creates DAG nodes and reads their world matrices.
// Lookups such as parentOf and childrenOf go through liveDagNode, which turns a deleted or non-DAG
// object into null, so they return an empty result for it. reparent and createDagNode check their
// arguments before they change anything. worldMatrixOf reads the ancestors top down before the
// node; in a timed read it shares their matrices through g_knownWorlds, where parentWorldMatrix
// looks first. dirtyWorldOutputs has to follow a change of links, as reparent does, so that
// matrices are computed again from the new parent.
std::shared_ptr<Node> liveDagNode(const MObject& object)
{
    std::shared_ptr<Node> node = Node::sharedFrom(object);
    if (!node || !node->isAlive() || !node->dag())
        return nullptr;
    return node;
}

// The world outputs are array attributes, and the code here reads and dirties only their element
// 0.
MPlug firstElement(const MObject& node, const MObject& arrayAttribute)
{
    return MPlug(node, arrayAttribute).elementByLogicalIndex(0);
}

/// Whether the node has the world outputs (every DAG type but the world, plug-in ones included).
bool hasWorldOutputs(const Node& node)
{
    return node.hasAttribute(Attribute::from(DagNode::worldMatrix));
}

} // namespace

MObject worldNode()
{
    Node* world = Scene::instance().world();
    if (!world || !world->isAlive())
        return MObject();
    return world->object();
}

bool isDagNode(const MObject& node)
{
    const Node* n = Node::from(node);
    return n && n->dag();
}

bool isWorld(const MObject& node)
{
    const Node* n = Node::from(node);
    // The null test comes first, so a null object is not taken for the world while the scene has
    // none.
    return n && n == Scene::instance().world();
}

MObject parentOf(const MObject& node)
{
    std::shared_ptr<Node> n = liveDagNode(node);
    if (!n)
        return MObject();
    // A node refers to its parent weakly while the parent's list owns its children, so the links
    // form no ownership cycle.
    std::shared_ptr<Node> parent = n->dag()->parent.lock();
    if (!parent || !parent->isAlive())
        return MObject();
    return parent->object();
}

std::vector<MObject> childrenOf(const MObject& node)
{
    std::vector<MObject> children;
    std::shared_ptr<Node> n = liveDagNode(node);
    if (!n)
        return children;
    // Dead children are left out, so a position in this result can differ from indexInParent,
    // which counts in the stored list.
    for (const std::shared_ptr<Node>& child : n->dag()->children) {
        if (child->isAlive())
            children.push_back(child->object());
    }
    return children;
}

std::vector<MObject> descendantsOf(const MObject& node)
{
    std::vector<MObject> out;
    std::vector<MObject> stack = childrenOf(node);
    // An explicit stack keeps deep hierarchies off the native one. Children go on in reverse so
    // that the first is popped first: with b and c under a, and d after a, the result is a, b, c,
    // d.
    std::reverse(stack.begin(), stack.end());
    while (!stack.empty()) {
        MObject next = stack.back();
        stack.pop_back();
        out.push_back(next);
        std::vector<MObject> children = childrenOf(next);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return out;
}

std::size_t indexInParent(const MObject& node)
{
    std::shared_ptr<Node> n = liveDagNode(node);
    if (!n)
        return 0;
    std::shared_ptr<Node> parent = n->dag()->parent.lock();
    if (!parent || !parent->dag())
        return 0;
    // Counted in the same list that reparent inserts into. A result of 0 can mean the first child
    // as well as a node without a parent.
    const auto& siblings = parent->dag()->children;
    const auto it = std::find(siblings.begin(), siblings.end(), n);
    return it == siblings.end() ? 0 : static_cast<std::size_t>(it - siblings.begin());
}

bool isSelfOrAncestor(const MObject& ancestor, const MObject& node)
{
    const Node* wanted = Node::from(ancestor);
    if (!wanted)
        return false;
    // The walk starts at the node itself, so a node counts as its own ancestor here.
    for (MObject at = node; !at.isNull(); at = parentOf(at)) {
        if (Node::from(at) == wanted)
            return true;
    }
    return false;
}

std::vector<MObject> withoutSelectedDescendants(const std::vector<MObject>& nodes)
{
    // All nodes are collected first, because an ancestor may be listed after its descendant:
    // [child, parent, parent] gives [parent]. The child is dropped for its listed ancestor, the
    // second parent by the kept set.
    std::unordered_set<const Node*> listed;
    for (const MObject& node : nodes)
        listed.insert(Node::from(node));
    std::unordered_set<const Node*> kept;
    std::vector<MObject> result;
    for (const MObject& node : nodes) {
        const Node* self = Node::from(node);
        bool below = false;
        for (MObject at = parentOf(node); !at.isNull() && !below; at = parentOf(at))
            below = listed.count(Node::from(at)) > 0;
        if (!below && kept.insert(self).second)
            result.push_back(node);
    }
    return result;
}

std::string nodeName(const MObject& node)
{
    const Node* n = Node::from(node);
    return n ? n->name() : std::string();
}

std::string reparentError(const MObject& node, const MObject& newParent)
{
    if (!liveDagNode(node))
        return "'" + nodeName(node) + "' is not a DAG node in the scene.";
    if (isWorld(node))
        return "The world cannot be parented.";
    // A null parent stands for the world, here as in reparent.
    const MObject parent = newParent.isNull() ? worldNode() : newParent;
    if (!liveDagNode(parent))
        return "'" + nodeName(parent) + "' is not a DAG node in the scene.";
    // Going under a descendant would close a loop in the links, and walks up through parentOf
    // would never end. This test comes before the one for a transform, so a shape put under itself
    // gets the message about itself.
    if (isSelfOrAncestor(node, parent)) {
        if (Node::from(node) == Node::from(parent))
            return "Cannot parent '" + nodeName(node) + "' to itself.";
        return "Cannot parent '" + nodeName(node) + "' to its descendant '" + nodeName(parent)
            + "'.";
    }
    if (!isWorld(parent) && !parent.hasFn(MFn::kTransform))
        return "Cannot parent '" + nodeName(node) + "' to '" + nodeName(parent)
            + "': it is not a transform.";
    return std::string();
}

MStatus reparent(const MObject& node, const MObject& newParent, std::size_t index)
{
    const std::string why = reparentError(node, newParent);
    if (!why.empty()) {
        output::error(why);
        return MStatus::kFailure;
    }
    // This reference keeps the node alive between its removal from the old parent's list and its
    // insertion in the new one.
    std::shared_ptr<Node> child = Node::sharedFrom(node);
    std::shared_ptr<Node> parent = Node::sharedFrom(newParent.isNull() ? worldNode() : newParent);
    std::shared_ptr<Node> old = child->dag()->parent.lock();
    if (old) {
        auto& siblings = old->dag()->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), child), siblings.end());
    }
    auto& children = parent->dag()->children;
    // The index counts after the removal above: with children a, b, c, moving a to index 1 under
    // the same parent gives b, a, c. The default SIZE_MAX is clamped to the end.
    const std::size_t at = std::min(index, children.size());
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(at), child);
    child->dag()->parent = parent;
    // A name is unique among siblings: one the new parent's children have is renumbered.
    Scene::instance().keepNameAmongSiblings(node);
    // Dirtied after the links have changed and before the messages go out, so a callback that
    // reads a world matrix gets it from the new parent.
    dirtyWorldOutputs(node, true);
    // A move within the same parent is reported as a reorder only. Otherwise the old link is
    // reported as removed, if there was one, and then the new one as added.
    if (old == parent) {
        messages::dagChange(MDagMessage::kChildReordered, *child, *parent);
        return MStatus::kSuccess;
    }
    if (old)
        messages::dagLink(*child, *old, false);
    messages::dagLink(*child, *parent, true);
    return MStatus::kSuccess;
}

std::string shapeNameFor(const std::string& transformName)
{
    std::size_t digits = transformName.size();
    // The cast is needed because isdigit is undefined for negative char values. A name made only
    // of digits works too: "12" gives "Shape12".
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(transformName[digits - 1])))
        --digits;
    return transformName.substr(0, digits) + "Shape" + transformName.substr(digits);
}

MObject createDagNode(
    const std::string& typeName, const std::string& name, const MObject& parent, MStatus* status)
{
    // Reports the reason, sets the status if the caller passed one, and returns null. Failures
    // inside the Scene calls below hand on the Scene's own status instead.
    auto fail = [&](const std::string& why) {
        output::error(why);
        if (status)
            *status = MStatus::kInvalidParameter;
        return MObject();
    };
    const NodeType* type = NodeTypeRegistry::instance().find(typeName);
    if (!type)
        return fail("Unknown node type '" + typeName + "'.");
    if (!type->isDag || type->isAbstract || typeName == "world")
        return fail("'" + typeName + "' is not a DAG node type that can be created.");
    const bool underWorld = parent.isNull() || isWorld(parent);
    if (!underWorld && (!liveDagNode(parent) || !parent.hasFn(MFn::kTransform)))
        return fail(
            "Cannot create a node under '" + nodeName(parent) + "': it is not a transform.");

    Scene& scene = Scene::instance();
    // Two cases need one node only: a type that is not a shape, and a shape with a transform
    // given. The world is passed on as null.
    if (!type->isShape || !underWorld)
        return scene.createNode(typeName, name, underWorld ? MObject() : parent, status);

    // A shape needs a transform of its own.
    MStatus made;
    // A given name goes to the transform. Without one, the "#" stands for a number, as in
    // "locator#" giving "locator1".
    const MObject transform
        = scene.createNode("transform", name.empty() ? typeName + "#" : name, MObject(), &made);
    if (!made) {
        if (status)
            *status = made;
        return MObject();
    }
    // Built from the name the transform really got, which may not be the one asked for.
    scene.createNode(typeName, shapeNameFor(nodeName(transform)), transform, &made);
    if (!made) {
        // The transform was made only for this shape, so it goes when the shape cannot be made.
        scene.deleteNode(transform);
        if (status)
            *status = made;
        return MObject();
    }
    if (status)
        *status = MStatus::kSuccess;
    return transform;
}

namespace {

/// The world matrices already worked out by the timed read in progress (a timed read has no
/// storage that outlives it, so the parents' matrices are handed down here instead).
struct KnownWorlds {
    // The matrices hold for this time only; a read at another time must not use them.
    double seconds = 0.0;
    std::unordered_map<const Node*, MMatrix> matrices;
};
// Null outside timed reads. It points to a local of the worldMatrixOf call that set it, so that
// call has to restore the former value before it returns.
KnownWorlds* g_knownWorlds = nullptr;

MMatrix readWorldMatrix(const MObject& node, const MDGContext& context)
{
    const MPlug plug = firstElement(node, DagNode::worldMatrix);
    MStatus status;
    MObject data = context.isNormal() ? plug.asMObject(&status) : plug.asMObject(context, &status);
    // A failed read gives the identity.
    if (!status)
        return MMatrix();
    return MFnMatrixData(data).matrix();
}

bool worldMatrixIsClean(const std::shared_ptr<Node>& node)
{
    const PlugAddress plug
        = PlugAccess::address(firstElement(node->object(), DagNode::worldMatrix));
    // Both tests must pass: an element that locate does not find counts as not clean.
    return Evaluation::locate(plug, nullptr, false) && Evaluation::isClean(plug, nullptr);
}

/// The node's ancestors whose world matrix a read of the node's would compute, nearest first:
/// in the normal context up to the first clean one, in a timed one up to the world (or to a
/// parent the read in progress knows already).
std::vector<std::shared_ptr<Node>> ancestorsToEvaluate(
    const std::shared_ptr<Node>& node, const MDGContext& context)
{
    std::vector<std::shared_ptr<Node>> ancestors;
    const Node* world = Scene::instance().world();
    std::shared_ptr<Node> at = node->dag()->parent.lock();
    while (at && at.get() != world && at->isAlive() && hasWorldOutputs(*at)) {
        if (context.isNormal() ? worldMatrixIsClean(at)
                               : g_knownWorlds && g_knownWorlds->matrices.count(at.get()))
            break;
        ancestors.push_back(at);
        at = at->dag()->parent.lock();
    }
    return ancestors;
}

} // namespace

MMatrix worldMatrixOf(const MObject& node, const MDGContext& context)
{
    const std::shared_ptr<Node> n = liveDagNode(node);
    if (!n || !hasWorldOutputs(*n))
        return MMatrix();
    // A node's world matrix computes its parent's, which computes its own parent's: evaluated
    // top down here, each compute finds its parent's matrix ready, so a deep hierarchy costs
    // one level of native stack instead of one per ancestor.
    const std::vector<std::shared_ptr<Node>> ancestors = ancestorsToEvaluate(n, context);
    // The returned matrices are dropped, since the reads serve to leave each ancestor clean for
    // the next. For a chain a, b, c, d with b clean, a read of d reads c and then d.
    if (context.isNormal()) {
        for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
            readWorldMatrix((*it)->object(), context);
        return readWorldMatrix(node, context);
    }
    // With no ancestor to evaluate there is nothing to hand down, so no map is set up.
    if (ancestors.empty())
        return readWorldMatrix(node, context);
    KnownWorlds known;
    KnownWorlds* outer = g_knownWorlds;
    // A nested read at the same time adds to the outer read's map. One at another time puts its
    // own map in place until it is done.
    if (!outer || outer->seconds != context.timeSeconds()) {
        known.seconds = context.timeSeconds();
        g_knownWorlds = &known;
    }
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        const MMatrix world = readWorldMatrix((*it)->object(), context);
        // Stored before the next level down is read, because that is where parentWorldMatrix looks
        // for it.
        g_knownWorlds->matrices[it->get()] = world;
    }
    // The node is read while the map is still in place, and only then is the outer map restored.
    const MMatrix result = readWorldMatrix(node, context);
    g_knownWorlds = outer;
    return result;
}

MMatrix parentWorldMatrix(const MObject& node, const MDGContext& context)
{
    const MObject parent = parentOf(node);
    if (parent.isNull() || isWorld(parent))
        return MMatrix();
    // The time must match as well as the parent. A hit returns at once, without another climb
    // through worldMatrixOf.
    if (!context.isNormal() && g_knownWorlds && g_knownWorlds->seconds == context.timeSeconds()) {
        const auto found = g_knownWorlds->matrices.find(Node::from(parent));
        if (found != g_knownWorlds->matrices.end())
            return found->second;
    }
    return worldMatrixOf(parent, context);
}

void dirtyWorldOutputs(const MObject& node, bool includeSelf)
{
    std::vector<MObject> nodes = descendantsOf(node);
    if (includeSelf)
        nodes.insert(nodes.begin(), node);
    for (const MObject& n : nodes) {
        const Node* dagNode = Node::from(n);
        // Nodes without these outputs are skipped, but their descendants are in the list in their
        // own right.
        if (!dagNode || !hasWorldOutputs(*dagNode))
            continue;
        for (const MObject* attribute : {&DagNode::worldMatrix, &DagNode::worldInverseMatrix,
                 &DagNode::parentMatrix, &DagNode::parentInverseMatrix})
            graph::dirty(firstElement(n, *attribute));
    }
}

} // namespace vnhost::dag
