// Function set for DAG nodes.
#include "base/output.h"
#include "dag/dagAlgo.h"
#include "dag/dagBounds.h"
#include "dag/transformNode.h"
#include "dg/graph.h"
#include "dg/nodeTypeRegistry.h"
#include "dg/scene.h"
#include "dg/value.h" // the Slot that node.h uses inline

#include <maya/MBoundingBox.h>
#include <maya/MDagPathArray.h>
#include <maya/MFnAttribute.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnMatrixData.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MTypeId.h>

namespace {

using namespace vnhost;

// A function set for DAG nodes holds both the node and a path to it, and nearly every query starts
// with attachedPath, which refuses a dead node and finds the path again if the stored one went
// stale. Attaching happens through the setObject overloads, which create also uses for the node it
// makes. Changes of hierarchy are passed on to dag::reparent. Duplication rebuilds a subtree node
// by node, with copyStoredValues carrying over the attribute values. Since a node has one parent,
// the instance queries have fixed answers.
void setStatus(MStatus* out, MStatus status)
{
    if (out)
        *out = status;
}

} // namespace

MFnDagNode::MFnDagNode() = default;

MFnDagNode::MFnDagNode(MObject& object, MStatus* ret)
{
    setStatus(ret, setObject(object));
}

MFnDagNode::MFnDagNode(const MObject& object, MStatus* ret)
{
    setStatus(ret, setObject(object));
}

MFnDagNode::MFnDagNode(const MDagPath& object, MStatus* ret)
{
    setStatus(ret, setObject(object));
}

MFnDagNode::~MFnDagNode() = default;

MFn::Type MFnDagNode::type() const
{
    return MFn::kDagNode;
}

// The cast picks the const overload; without it this method would call itself forever.
MStatus MFnDagNode::setObject(MObject& object)
{
    return setObject(static_cast<const MObject&>(object));
}

MStatus MFnDagNode::setObject(const MObject& object)
{
    // The old path is dropped before the attempt, so a failure cannot leave the path of the
    // previous node behind.
    m_path = MDagPath();
    const MStatus status = MFnDependencyNode::setObject(object);
    // The result of the search is ignored on purpose: a node that is not in the DAG yet can still
    // be attached. Its path then stays empty, and attachedPath searches again when one is needed.
    if (status)
        MDagPath::getAPathTo(object, m_path);
    return status;
}

// An invalid path detaches the set completely: both the node and the path are cleared, so later
// calls fail instead of working on the previous node.
MStatus MFnDagNode::setObject(const MDagPath& path)
{
    MStatus status;
    const MObject node = path.node(&status);
    if (!status) {
        m_object = MObject();
        m_path = MDagPath();
        return MStatus::kInvalidParameter;
    }
    status = MFnDependencyNode::setObject(node);
    m_path = status ? path : MDagPath();
    return status;
}

// Gives the current path of the attached node. An empty stored path is valid in itself, as it
// means the world, so validity is not enough and the end of the path is compared with the node
// too.
MStatus MFnDagNode::attachedPath(MDagPath& path) const
{
    if (m_object.isNull() || !m_object.get()->isAlive())
        return MStatus::kInvalidParameter;
    // Re-find the path when the node moved since the set was attached.
    if (!m_path.isValid() || m_path.node() != m_object) {
        // Written to the caller's path and not to m_path, because this method is const. After a
        // move the search therefore runs on each call until the set is attached again.
        const MStatus status = MDagPath::getAPathTo(m_object, path);
        if (!status)
            return status;
        return MStatus::kSuccess;
    }
    path = m_path;
    return MStatus::kSuccess;
}

MObject MFnDagNode::create(const MTypeId& typeId, MObject& parent, MStatus* ReturnStatus)
{
    const NodeType* type = NodeTypeRegistry::instance().find(typeId);
    if (!type) {
        output::error("No node type has the id " + std::to_string(typeId.id()) + ".");
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MObject();
    }
    // The empty name leaves the naming to createDagNode.
    return create(MString(type->name.c_str()), MString(), parent, ReturnStatus);
}

MObject MFnDagNode::create(
    const MString& type, const MString& name, MObject& parent, MStatus* ReturnStatus)
{
    MStatus status;
    const MObject node = dag::createDagNode(type.asChar(), name.asChar(), parent, &status);
    setStatus(ReturnStatus, status);
    if (!status)
        return MObject();
    setObject(node);
    return node;
}

unsigned int MFnDagNode::parentCount(MStatus* ReturnStatus) const
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    setStatus(ReturnStatus, status);
    // The world counts as a parent, so a node at the top level gives 1 and the world itself gives
    // 0.
    return status && !dag::parentOf(m_object).isNull() ? 1 : 0;
}

MObject MFnDagNode::parent(unsigned int i, MStatus* ReturnStatus) const
{
    MDagPath path;
    MStatus status = attachedPath(path);
    const MObject p = status ? dag::parentOf(m_object) : MObject();
    // Index 0 is the one index that can be valid, and it fails as well for a node without a
    // parent, such as the world.
    if (status && (i != 0 || p.isNull()))
        status = MStatus::kInvalidParameter;
    setStatus(ReturnStatus, status);
    return status ? p : MObject();
}

unsigned int MFnDagNode::childCount(MStatus* ReturnStatus) const
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    setStatus(ReturnStatus, status);
    return status ? static_cast<unsigned int>(dag::childrenOf(m_object).size()) : 0;
}

MObject MFnDagNode::child(unsigned int i, MStatus* ReturnStatus) const
{
    MDagPath path;
    MStatus status = attachedPath(path);
    if (!status) {
        setStatus(ReturnStatus, status);
        return MObject();
    }
    return path.child(i, ReturnStatus);
}

MStatus MFnDagNode::addChild(MObject& child, unsigned int index, bool keepExistingParents)
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    if (!status)
        return status;
    // Refused before anything is moved, since keeping the old parent would need a second one.
    if (keepExistingParents) {
        output::error("Cannot add '" + dag::nodeName(child)
            + "' under a second parent: nodes have one parent in this host.");
        return MStatus::kNotImplemented;
    }
    // The child leaves its present parent. kNextPos is turned into SIZE_MAX, a position beyond any
    // real child; other indices are passed on as given.
    return dag::reparent(child, m_object, index == kNextPos ? SIZE_MAX : index);
}

MStatus MFnDagNode::removeChild(MObject& child)
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    if (!status)
        return status;
    // Without this test the call would pull a node out from under some unrelated parent.
    if (dag::parentOf(child) != m_object) {
        output::error(
            "'" + dag::nodeName(child) + "' is not a child of '" + dag::nodeName(m_object) + "'.");
        return MStatus::kInvalidParameter;
    }
    // Removed children go under the world and are not deleted, so they stay in the DAG.
    return dag::reparent(child, dag::worldNode());
}

MStatus MFnDagNode::getPath(MDagPath& path) const
{
    return attachedPath(path);
}

MStatus MFnDagNode::getAllPaths(MDagPathArray& paths) const
{
    paths.clear();
    MDagPath path;
    const MStatus status = attachedPath(path);
    if (status)
        paths.append(path);
    return status;
}

MDagPath MFnDagNode::dagPath(MStatus* ReturnStatus) const
{
    MDagPath path;
    setStatus(ReturnStatus, attachedPath(path));
    return path;
}

MString MFnDagNode::fullPathName(MStatus* ReturnStatus) const
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    setStatus(ReturnStatus, status);
    return status ? path.fullPathName() : MString();
}

MString MFnDagNode::partialPathName(MStatus* ReturnStatus) const
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    setStatus(ReturnStatus, status);
    return status ? path.partialPathName() : MString();
}

MMatrix MFnDagNode::transformationMatrix(MStatus* ReturnStatus) const
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    setStatus(ReturnStatus, status);
    // Shapes have no matrix of their own and get the default matrix with a successful status.
    if (!status || !m_object.hasFn(MFn::kTransform))
        return MMatrix();
    // This is the node's local matrix, without those of its ancestors. For the world matrix use
    // the path's inclusiveMatrix.
    return MFnMatrixData(MPlug(m_object, dag::TransformNode::matrix).asMObject()).matrix();
}

bool MFnDagNode::isIntermediateObject(MStatus* ReturnStatus) const
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    setStatus(ReturnStatus, status);
    return status && MPlug(m_object, dag::DagNode::intermediateObject).asBool();
}

bool MFnDagNode::isInstanced(bool, MStatus* ReturnStatus) const
{
    MDagPath path;
    setStatus(ReturnStatus, attachedPath(path));
    return false;
}

unsigned int MFnDagNode::instanceCount(bool, MStatus* ReturnStatus) const
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    setStatus(ReturnStatus, status);
    return status ? 1 : 0;
}

MBoundingBox MFnDagNode::boundingBox(MStatus* ReturnStatus) const
{
    MDagPath path;
    const MStatus status = attachedPath(path);
    setStatus(ReturnStatus, status);
    // Stays a default box if the set has no usable node, so the status is needed to tell this from
    // a node without extent.
    MBoundingBox box;
    if (status)
        vnhost::dag::objectBoundingBox(path.node(), box);
    return box;
}

namespace {

/// Copies a plug's value leaf by leaf: each existing element of an array, each child of a
/// compound, then the simple values and data.
MStatus copyPlugValue(const MPlug& from, const MPlug& to)
{
    // Arrays are handled before compounds, because the elements of an array can be compounds
    // themselves and must be picked out before their children can be reached.
    if (from.isArray()) {
        for (unsigned int i = 0; i < from.numElements(); ++i) {
            // Walks the existing elements by position but writes each under its logical index, so
            // gaps survive. Elements at logical indices 0 and 5 are read at positions 0 and 1 and
            // written to 0 and 5.
            const MPlug element = from.elementByPhysicalIndex(i);
            const MStatus status
                = copyPlugValue(element, to.elementByLogicalIndex(element.logicalIndex()));
            if (!status)
                return status;
        }
        return MStatus::kSuccess;
    }
    if (from.isCompound()) {
        for (unsigned int c = 0; c < from.numChildren(); ++c) {
            const MStatus status = copyPlugValue(from.child(c), to.child(c));
            if (!status)
                return status;
        }
        return MStatus::kSuccess;
    }
    return graph::copyValue(from, to);
}

} // namespace

// Copies values but no connections. It stops at the first failure, and what was written to the
// target until then stays there.
MStatus vnhost::dag::copyStoredValues(const MObject& from, const MObject& to)
{
    MFnDependencyNode source(from);
    MFnDependencyNode target(to);
    for (unsigned int i = 0; i < source.attributeCount(); ++i) {
        const MObject attribute = source.attribute(i);
        MFnAttribute fn(attribute);
        // Children of compounds are skipped because copyPlugValue reaches them through their
        // parent. Attributes that cannot be stored or written hold nothing to carry over.
        if (!fn.parent().isNull() || !fn.isStorable() || !fn.isWritable())
            continue;
        // A mesh copy gets the geometry with its tweaks applied: its own tweaks stay zero.
        if (from.hasFn(MFn::kMesh) && fn.name() == "pnts")
            continue;
        // Looked up by name on the target, which need not have all the source's attributes; those
        // it lacks are passed over.
        const MPlug targetPlug = target.findPlug(fn.name(), false);
        if (targetPlug.isNull())
            continue;
        const MStatus status = copyPlugValue(MPlug(from, attribute), targetPlug);
        if (!status)
            return status;
    }
    return MStatus::kSuccess;
}

// Copies the attached node and everything below it, and returns the copy of the attached node. The
// unnamed second flag has no effect.
MObject MFnDagNode::duplicate(bool instance, bool, MStatus* ReturnStatus) const
{
    if (instance) {
        output::error("MFnDagNode::duplicate: this host has no instancing.");
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MObject();
    }
    if (!dag::isDagNode(m_object) || dag::isWorld(m_object)) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MObject();
    }
    // Parents before children; each copy goes under its original parent's copy.
    std::vector<std::pair<MObject, MObject>> copies;
    // Maps an original to its copy by a linear search over the pairs made so far. It finds a
    // parent only if that parent was copied earlier, which is why the order of originals matters.
    auto copyOf = [&](const MObject& original) {
        for (const auto& [from, to] : copies)
            if (from == original)
                return to;
        return MObject();
    };
    // The attached node comes first, so its copy is also the first pair and can be returned at the
    // end.
    std::vector<MObject> originals{m_object};
    for (const MObject& below : dag::descendantsOf(m_object))
        originals.push_back(below);
    MStatus status;
    for (const MObject& original : originals) {
        // The top copy goes beside its original under the same parent, while nodes further down go
        // under the copy of their parent.
        MObject parent
            = original == m_object ? dag::parentOf(original) : copyOf(dag::parentOf(original));
        // createNode gets a null parent for the top level instead of the world node.
        if (dag::isWorld(parent))
            parent = MObject();
        const Node* node = Node::from(original);
        // Names as the host's duplicate gives them: the top node numbered on, children keeping
        // theirs (they are told apart by their path), a shape named after its transform the way
        // the original's was.
        std::string name = node->name();
        const MObject originalParent = dag::parentOf(original);
        // The attached node itself is left out: if it is a shape, its copy lands under the same
        // transform and has no new transform name to follow.
        if (original != m_object && original.hasFn(MFn::kShape)
            && name == dag::shapeNameFor(dag::nodeName(originalParent)))
            name = dag::shapeNameFor(dag::nodeName(parent));
        const MObject copy = Scene::instance().createNode(node->type().name, name, parent, &status);
        if (status)
            status = dag::copyStoredValues(original, copy);
        if (status && original.hasFn(MFn::kMesh)) {
            // The copy holds the geometry the original shows now, without its history.
            const MObject output
                = MPlug(original, MFnDependencyNode(original).attribute("outMesh")).asMObject();
            // Must come after copyStoredValues, which may write the same attribute, so that the
            // evaluated geometry is the value that remains.
            status
                = MPlug(copy, MFnDependencyNode(copy).attribute("cachedInMesh")).setMObject(output);
        }
        if (!status) {
            for (auto made = copies.rbegin(); made != copies.rend(); ++made)
                Scene::instance().deleteNode(made->second);
            setStatus(ReturnStatus, status);
            return MObject();
        }
        // Recorded before the next original is handled, so that copyOf can find this node as a
        // parent.
        copies.emplace_back(original, copy);
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    return copies.front().second;
}
