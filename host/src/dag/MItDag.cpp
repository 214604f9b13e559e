// MItDag: depth- and breadth-first walks of the DAG.
#include "dag/dagAlgo.h"
#include "dg/iteratorFilter.h"

#include <maya/MItDag.h>

#include <algorithm>

namespace {

// ReturnStatus arguments are optional, so a null pointer is skipped here and callers pass theirs
// on unchecked.
void report(MStatus* status, MStatus code)
{
    if (status)
        *status = code;
}

} // namespace

MItDag::MItDag(TraversalType type, MFn::Type filter, MStatus* ReturnStatus)
{
    report(ReturnStatus, reset(vnhost::dag::worldNode(), type, filter));
}

MItDag::MItDag(MIteratorType& dagInfoObject, TraversalType type, MStatus* ReturnStatus)
{
    report(ReturnStatus, reset(dagInfoObject, nullptr, nullptr, type));
}

MItDag::~MItDag() = default;

MStatus MItDag::reset()
{
    // start() takes the filter by value, so m_filter is copied before start() assigns to it. The
    // walk begins again with the same root, order and types.
    return start(m_root, m_type, m_filter);
}

MStatus MItDag::reset(const MObject& object, TraversalType type, MFn::Type filter)
{
    return start(object, type, vnhost::filterTypes(filter));
}

MStatus MItDag::reset(
    MIteratorType& dagInfoObject, const MObject* object, const MDagPath* path, TraversalType type)
{
    // Plugs are refused before anything is changed, because the walk can only begin from a node.
    if (dagInfoObject.getObjectType() == MIteratorType::kMPlugObject)
        return MStatus::kInvalidParameter;
    MObject root = vnhost::dag::worldNode();
    // A path takes precedence over an object. With neither, or with a null object, the walk begins
    // at the world.
    if (path) {
        if (!path->isValid())
            return MStatus::kInvalidParameter;
        root = path->node();
    } else if (object && !object->isNull()) {
        root = *object;
    }
    return start(root, type, vnhost::filterTypes(dagInfoObject));
}

// Every reset ends here. The arguments are checked before the first member is written, so a
// refused reset leaves the previous walk as it was. After that, pop() takes the root and settle()
// moves on to the first node that passes the filter.
MStatus MItDag::start(const MObject& object, TraversalType type, std::vector<MFn::Type> filter)
{
    if ((type != kDepthFirst && type != kBreadthFirst) || !vnhost::dag::isDagNode(object))
        return MStatus::kInvalidParameter;
    m_root = object;
    m_type = type;
    m_filter = std::move(filter);
    m_pending.assign(1, object);
    m_head = 0;
    m_pruned = false;
    pop();
    settle();
    return MStatus::kSuccess;
}

MStatus MItDag::reset(const MDagPath& path, TraversalType type, MFn::Type filter)
{
    return path.isValid() ? reset(path.node(), type, filter) : MStatus::kInvalidParameter;
}

// Depth-first uses m_pending as a stack and takes from the back. Breadth-first uses it as a queue
// read at m_head, which avoids shifting the elements on each step.
void MItDag::pop()
{
    // Cleared first, so an empty m_pending leaves a null item, which is what isDone() tests.
    m_current = MObject();
    if (m_type == kDepthFirst) {
        if (!m_pending.empty()) {
            m_current = m_pending.back();
            m_pending.pop_back();
        }
    } else if (m_head < m_pending.size()) {
        m_current = m_pending[m_head++];
        // Consumed entries stay in the vector until the queue has drained. Vector and index must
        // be reset together, or the next children pushed would be missed.
        if (m_head == m_pending.size()) {
            m_pending.clear();
            m_head = 0;
        }
    }
}

void MItDag::pushChildren(const MObject& node)
{
    std::vector<MObject> children = vnhost::dag::childrenOf(node);
    // The stack gives back the last entry first. Children A, B, C are pushed as C, B, A, so A is
    // visited first and its own children come before B.
    if (m_type == kDepthFirst)
        std::reverse(children.begin(), children.end());
    m_pending.insert(m_pending.end(), children.begin(), children.end());
}

// The filter hides nodes but not what lies below them: a node that doesn't match is expanded and
// passed over.
void MItDag::settle()
{
    while (!m_current.isNull() && !vnhost::matchesFilter(m_current, m_filter)) {
        pushChildren(m_current);
        pop();
    }
}

MObject MItDag::currentItem(MStatus* ReturnStatus)
{
    report(ReturnStatus, m_current.isNull() ? MStatus::kFailure : MStatus::kSuccess);
    return m_current;
}

MObject MItDag::item(MStatus* ReturnStatus)
{
    return currentItem(ReturnStatus);
}

MStatus MItDag::next()
{
    if (m_current.isNull())
        return MStatus::kFailure;
    // Children are queued only when leaving a node, which is why prune() can still hold them back
    // while the node is current.
    if (!m_pruned)
        pushChildren(m_current);
    // A prune covers one step only.
    m_pruned = false;
    pop();
    settle();
    // Reaching the end also counts as success; only a call made after the end fails, so loops
    // should test isDone().
    return MStatus::kSuccess;
}

MStatus MItDag::prune()
{
    if (m_current.isNull())
        return MStatus::kFailure;
    m_pruned = true;
    return MStatus::kSuccess;
}

bool MItDag::isDone(MStatus* ReturnStatus) const
{
    report(ReturnStatus, MStatus::kSuccess);
    return m_current.isNull();
}

MObject MItDag::root(MStatus* ReturnStatus)
{
    report(ReturnStatus, m_root.isNull() ? MStatus::kFailure : MStatus::kSuccess);
    return m_root;
}

unsigned int MItDag::depth(MStatus* ReturnStatus) const
{
    report(ReturnStatus, m_current.isNull() ? MStatus::kFailure : MStatus::kSuccess);
    unsigned int levels = 0;
    // Counts the steps up to the world, not to the root of the walk: the world gives 0 and its
    // direct child 1, wherever the walk began.
    for (MObject node = m_current; !node.isNull() && !vnhost::dag::isWorld(node);
         node = vnhost::dag::parentOf(node))
        ++levels;
    return levels;
}

MItDag::TraversalType MItDag::getType(MStatus* ReturnStatus) const
{
    report(ReturnStatus, MStatus::kSuccess);
    return m_type;
}

MStatus MItDag::getPath(MDagPath& path) const
{
    if (m_current.isNull())
        return MStatus::kFailure;
    // The world yields an empty path with success, so the name methods below also test isValid()
    // before asking for a name.
    if (vnhost::dag::isWorld(m_current)) {
        path = MDagPath();
        return MStatus::kSuccess;
    }
    return MDagPath::getAPathTo(m_current, path);
}

MStatus MItDag::getAllPaths(MDagPathArray& paths) const
{
    MDagPath path;
    const MStatus status = getPath(path);
    // The array is emptied even when there is no current item, so a failed call leaves no paths
    // from an earlier one.
    paths.clear();
    if (status)
        paths.append(path);
    return status;
}

MString MItDag::fullPathName(MStatus* ReturnStatus) const
{
    MDagPath path;
    const MStatus status = getPath(path);
    report(ReturnStatus, status);
    return status && path.isValid() ? path.fullPathName() : MString();
}

MString MItDag::partialPathName(MStatus* ReturnStatus) const
{
    MDagPath path;
    const MStatus status = getPath(path);
    report(ReturnStatus, status);
    return status && path.isValid() ? path.partialPathName() : MString();
}

bool MItDag::isInstanced(bool, MStatus* ReturnStatus) const
{
    report(ReturnStatus, m_current.isNull() ? MStatus::kFailure : MStatus::kSuccess);
    return false;
}

unsigned int MItDag::instanceCount(bool, MStatus* ReturnStatus) const
{
    report(ReturnStatus, m_current.isNull() ? MStatus::kFailure : MStatus::kSuccess);
    return m_current.isNull() ? 0 : 1;
}

void MItDag::traverseUnderWorld(bool flag)
{
    m_underWorld = flag;
}

bool MItDag::willTraverseUnderWorld(MStatus* ReturnStatus) const
{
    report(ReturnStatus, MStatus::kSuccess);
    return m_underWorld;
}

const char* MItDag::className()
{
    return "MItDag";
}
