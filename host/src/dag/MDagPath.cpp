// DAG paths.
#include "dag/dagAlgo.h"
#include "dag/dagNode.h"
#include "dg/node.h"
#include "dg/scene.h"
#include "dg/value.h" // the Slot that node.h uses inline

#include <maya/MDagPath.h>
#include <maya/MDagPathArray.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>

#include <algorithm>

namespace {

using namespace vnhost;

// A path is stored as the chain of nodes from just below the world down to its end, so an empty
// chain stands for the world itself. The chain is not updated when the scene changes; isValid
// walks it again and compares it with the current parents, and most queries go through that check,
// often by way of node() or transform(). Methods that lengthen a path check the new link first,
// while getAPathTo builds a chain by climbing from a node to the world. Each node has one parent,
// so a node in the DAG has exactly one path.
void setStatus(MStatus* out, MStatus status)
{
    if (out)
        *out = status;
}

bool isShapeNode(const MObject& node)
{
    return node.hasFn(MFn::kShape);
}

/// Shapes directly below a transform that a path can be extended to (intermediate objects are
/// left out, as the host leaves out the original shape of a deformed one).
std::vector<MObject> shapesBelow(const MObject& node)
{
    std::vector<MObject> shapes;
    for (const MObject& child : dag::childrenOf(node)) {
        if (!isShapeNode(child))
            continue;
        // Callers index into this filtered list, so skipped children take up no index. With
        // children [intermediate mesh, mesh A, mesh B], two shapes are counted and index 0 is mesh
        // A.
        if (MPlug(child, dag::DagNode::intermediateObject).asBool())
            continue;
        shapes.push_back(child);
    }
    return shapes;
}

} // namespace

MDagPath::MDagPath() = default;
MDagPath::MDagPath(const MDagPath& src) = default;
MDagPath::~MDagPath() = default;
MDagPath& MDagPath::operator=(const MDagPath& src) = default;

// Compares the stored chains without checking validity, so two stale paths with the same nodes are
// still equal.
bool MDagPath::operator==(const MDagPath& src) const
{
    return m_nodes == src.m_nodes;
}

MStatus MDagPath::set(const MDagPath& src)
{
    m_nodes = src.m_nodes;
    return MStatus::kSuccess;
}

// The nodes must come topmost first and without the world. Nothing is checked here; a broken chain
// shows up later in isValid.
MDagPath MDagPath::fromNodes(std::vector<MObject> nodes)
{
    MDagPath path;
    path.m_nodes = std::move(nodes);
    return path;
}

// Being invalid is an answer, not an error: the status is success even when the result is false.
bool MDagPath::isValid(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus, MStatus::kSuccess);
    const MObject world = dag::worldNode();
    if (world.isNull())
        return false;
    // Each node's current parent must be the node before it in the chain, starting from the world.
    // For a chain a, b, c, moving b under d makes parentOf(b) differ from a, so the path turns
    // invalid although all three nodes are alive.
    MObject above = world;
    for (const MObject& node : m_nodes) {
        const Node* n = Node::from(node);
        if (!n || !n->isAlive() || dag::parentOf(node) != above)
            return false;
        above = node;
    }
    return true;
}

MObject MDagPath::node(MStatus* ReturnStatus) const
{
    if (!isValid()) {
        setStatus(ReturnStatus, MStatus::kFailure);
        return MObject();
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    // An empty chain has no back(), so the world is returned for it.
    return m_nodes.empty() ? dag::worldNode() : m_nodes.back();
}

MObject MDagPath::transform(MStatus* ReturnStatus) const
{
    if (!isValid()) {
        setStatus(ReturnStatus, MStatus::kFailure);
        return MObject();
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    // Searches from the end upwards, so a path to a shape gives the closest transform above it. A
    // chain without a transform falls back to the world.
    for (auto it = m_nodes.rbegin(); it != m_nodes.rend(); ++it) {
        if (it->hasFn(MFn::kTransform))
            return *it;
    }
    return dag::worldNode();
}

// The world is not counted: a node directly below it has length 1 and the world's own path has
// length 0. An invalid path also gives 0, and the status tells the two apart.
unsigned int MDagPath::length(MStatus* ReturnStatus) const
{
    const bool valid = isValid();
    setStatus(ReturnStatus, valid ? MStatus::kSuccess : MStatus::kFailure);
    return valid ? static_cast<unsigned int>(m_nodes.size()) : 0;
}

bool MDagPath::hasFn(MFn::Type type, MStatus* ReturnStatus) const
{
    MStatus status;
    const MObject n = node(&status);
    setStatus(ReturnStatus, status);
    return status && n.hasFn(type);
}

MFn::Type MDagPath::apiType(MStatus* ReturnStatus) const
{
    MStatus status;
    const MObject n = node(&status);
    setStatus(ReturnStatus, status);
    return status ? n.apiType() : MFn::kInvalid;
}

MStatus MDagPath::numberOfShapesDirectlyBelow(unsigned int& num) const
{
    num = 0;
    MStatus status;
    const MObject n = node(&status);
    if (!status)
        return status;
    num = static_cast<unsigned int>(shapesBelow(n).size());
    return MStatus::kSuccess;
}

MStatus MDagPath::extendToShape()
{
    MStatus status;
    const MObject n = node(&status);
    if (!status)
        return status;
    // A path that already ends at a shape is left as it is, so calling this twice does no harm.
    if (isShapeNode(n))
        return MStatus::kSuccess;
    const std::vector<MObject> shapes = shapesBelow(n);
    // With no shape or with several there is no single choice, so the call fails and the path
    // stays unchanged. For several shapes, extendToShapeDirectlyBelow takes an index.
    if (shapes.size() != 1)
        return MStatus::kFailure;
    m_nodes.push_back(shapes.front());
    return MStatus::kSuccess;
}

MStatus MDagPath::extendToShapeDirectlyBelow(unsigned int index)
{
    MStatus status;
    const MObject n = node(&status);
    if (!status)
        return status;
    const std::vector<MObject> shapes = shapesBelow(n);
    if (index >= shapes.size())
        return MStatus::kInvalidParameter;
    m_nodes.push_back(shapes[index]);
    return MStatus::kSuccess;
}

MStatus MDagPath::push(const MObject& child)
{
    MStatus status;
    const MObject n = node(&status);
    if (!status)
        return status;
    // Accepting direct children alone keeps the chain unbroken, which isValid depends on.
    if (child.isNull() || dag::parentOf(child) != n)
        return MStatus::kInvalidParameter;
    m_nodes.push_back(child);
    return MStatus::kSuccess;
}

MStatus MDagPath::pop(unsigned int num)
{
    // Removing as many nodes as the chain holds is allowed and leaves the world's path. The check
    // also keeps the unsigned subtraction below from wrapping.
    if (num > m_nodes.size())
        return MStatus::kInvalidParameter;
    m_nodes.resize(m_nodes.size() - num);
    return MStatus::kSuccess;
}

// Counts all direct children, transforms and intermediate shapes included, unlike
// numberOfShapesDirectlyBelow.
unsigned int MDagPath::childCount(MStatus* ReturnStatus) const
{
    MStatus status;
    const MObject n = node(&status);
    setStatus(ReturnStatus, status);
    return status ? static_cast<unsigned int>(dag::childrenOf(n).size()) : 0;
}

MObject MDagPath::child(unsigned int i, MStatus* ReturnStatus) const
{
    MStatus status;
    const MObject n = node(&status);
    if (!status) {
        setStatus(ReturnStatus, status);
        return MObject();
    }
    const std::vector<MObject> children = dag::childrenOf(n);
    if (i >= children.size()) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return MObject();
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    return children[i];
}

MMatrix MDagPath::inclusiveMatrix(MStatus* ReturnStatus) const
{
    MStatus status;
    // Taking the matrix from transform() lets a path that ends at a shape use the transform above
    // it, as the shape has no matrix of its own.
    const MObject t = transform(&status);
    setStatus(ReturnStatus, status);
    return status ? dag::worldMatrixOf(t) : MMatrix();
}

MMatrix MDagPath::exclusiveMatrix(MStatus* ReturnStatus) const
{
    MStatus status;
    const MObject t = transform(&status);
    setStatus(ReturnStatus, status);
    return status ? dag::parentWorldMatrix(t) : MMatrix();
}

MMatrix MDagPath::inclusiveMatrixInverse(MStatus* ReturnStatus) const
{
    // On an invalid path this inverts the default matrix, so callers should look at the status and
    // not at the result.
    return inclusiveMatrix(ReturnStatus).inverse();
}

MMatrix MDagPath::exclusiveMatrixInverse(MStatus* ReturnStatus) const
{
    return exclusiveMatrix(ReturnStatus).inverse();
}

MString MDagPath::fullPathName(MStatus* ReturnStatus) const
{
    if (!isValid()) {
        setStatus(ReturnStatus, MStatus::kFailure);
        return MString();
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    std::string path;
    // Each name gets a leading bar, so nodes a and b give "|a|b". The world's path gives an empty
    // string.
    for (const MObject& node : m_nodes)
        path += "|" + dag::nodeName(node);
    return MString(path.c_str());
}

MString MDagPath::partialPathName(MStatus* ReturnStatus) const
{
    if (!isValid()) {
        setStatus(ReturnStatus, MStatus::kFailure);
        return MString();
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    // The shortest tail of the full path that finds this node and no other.
    std::string tail;
    // Grows the name from the end until findNode leads back to this node. For |left|arm it tries
    // "arm" first, then "left|arm". If no tail works, or the path is the world's, the full name is
    // used.
    for (auto it = m_nodes.rbegin(); it != m_nodes.rend(); ++it) {
        tail = tail.empty() ? dag::nodeName(*it) : dag::nodeName(*it) + "|" + tail;
        if (Scene::instance().findNode(tail) == m_nodes.back())
            return MString(tail.c_str());
    }
    return fullPathName();
}

bool MDagPath::isInstanced(MStatus* ReturnStatus) const
{
    // A node has one parent in this host: no node is instanced.
    setStatus(ReturnStatus, isValid() ? MStatus::kSuccess : MStatus::kFailure);
    return false;
}

unsigned int MDagPath::instanceNumber(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus, isValid() ? MStatus::kSuccess : MStatus::kFailure);
    return 0;
}

bool MDagPath::isVisible(MStatus* ReturnStatus) const
{
    if (!isValid()) {
        setStatus(ReturnStatus, MStatus::kFailure);
        return false;
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    // One hidden or intermediate node anywhere on the chain hides the end, so ancestors are tested
    // as well. The world's path has nothing to test and counts as visible.
    for (const MObject& node : m_nodes) {
        if (!MPlug(node, dag::DagNode::visibility).asBool()
            || MPlug(node, dag::DagNode::intermediateObject).asBool())
            return false;
    }
    return true;
}

unsigned int MDagPath::pathCount(MStatus* ReturnStatus) const
{
    setStatus(ReturnStatus, isValid() ? MStatus::kSuccess : MStatus::kFailure);
    return isValid() ? 1 : 0;
}

MStatus MDagPath::getPath(MDagPath& path, unsigned int i) const
{
    if (!isValid())
        return MStatus::kFailure;
    // With one path per node, 0 is the sole valid index.
    if (i != 0)
        return MStatus::kInvalidParameter;
    path = *this;
    return MStatus::kSuccess;
}

MStatus MDagPath::getAPathTo(const MObject& node, MDagPath& path)
{
    if (!dag::isDagNode(node))
        return MStatus::kInvalidParameter;
    std::vector<MObject> nodes;
    MObject at = node;
    // Climbing collects the nodes from the bottom up, so c, b, a has to be reversed into a, b, c.
    // Reaching the world proves the node is in the DAG, while a null parent means the climb ended
    // outside it. The world itself passes with an empty chain.
    while (!at.isNull() && !dag::isWorld(at)) {
        nodes.push_back(at);
        at = dag::parentOf(at);
    }
    if (at.isNull())
        return MStatus::kFailure; // not in the DAG (deleted, or not added yet)
    std::reverse(nodes.begin(), nodes.end());
    // The caller's path is written only here, so a failed call leaves it untouched.
    path.m_nodes = std::move(nodes);
    return MStatus::kSuccess;
}

MStatus MDagPath::getAllPathsTo(const MObject& node, MDagPathArray& pathArray)
{
    // Cleared before the search so that a failure leaves an empty array and not the results of an
    // earlier call.
    pathArray.clear();
    MDagPath path;
    const MStatus status = getAPathTo(node, path);
    if (status)
        pathArray.append(path);
    return status;
}

MDagPath MDagPath::getAPathTo(const MObject& node, MStatus* ReturnStatus)
{
    MDagPath path;
    setStatus(ReturnStatus, getAPathTo(node, path));
    return path;
}
