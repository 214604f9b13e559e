// MItDependencyGraph: walks of the graph along connections, by node or by plug.
#include "dg/evaluation.h"
#include "dg/graph.h"
#include "dg/iteratorFilter.h"
#include "dg/node.h"
#include "dg/plugAddress.h"

#include <maya/MItDependencyGraph.h>
#include <maya/MObjectHandle.h>

#include <string>

namespace {

// Walks the graph from a root node or plug, upstream or downstream, handing out one step at a
// time. start queues the root and calls advance, which moves steps from m_pending to m_visited
// until one passes the filter and becomes m_current. next first expands the current step, queueing
// its neighbours, and then advances again. Each step keeps the index of its parent in m_visited,
// and the path methods follow those indices back to the root.
void report(MStatus* status, MStatus code)
{
    if (status)
        *status = code;
}

/// Whether `plug` is `within` or lies below it (a child or element of it).
bool isWithin(const MPlug& plug, const MPlug& within)
{
    if (plug.node() != within.node())
        return false;
    const std::string name = plug.name().asChar();
    const std::string prefix = within.name().asChar();
    // The character after the prefix must open an index or a child name. With n.a as the prefix,
    // n.a[2] and n.a.b lie within it, but n.ab does not.
    return name == prefix
        || (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0
            && (name[prefix.size()] == '[' || name[prefix.size()] == '.'));
}

/// The plugs of the node an attribute change reaches within it: what `plug`'s attribute
/// affects (downstream) or what affects it (upstream).
std::vector<MPlug> withinNode(const MPlug& plug, bool downstream)
{
    std::vector<MPlug> found;
    const vnhost::PlugAddress address = vnhost::PlugAccess::address(plug);
    if (!address.node || !address.attribute)
        return found;
    const int index = address.attribute->index();
    const std::vector<int>& related
        = downstream ? address.node->affects(index) : address.node->type().affectedBy(index);
    for (int other : related) {
        vnhost::Attribute* attribute = address.node->attribute(static_cast<size_t>(other));
        // The attribute itself is left out, so a plug does not become its own neighbour, and an
        // index without an attribute on this node is passed over.
        if (attribute && attribute != address.attribute)
            found.push_back(
                vnhost::PlugAccess::plug(vnhost::Evaluation::plugOf(address.node, attribute)));
    }
    return found;
}

} // namespace

MItDependencyGraph::MItDependencyGraph(MObject& rootNode, MFn::Type filter, Direction direction,
    Traversal traversal, Level level, MStatus* ReturnStatus)
{
    report(ReturnStatus, resetTo(rootNode, filter, direction, traversal, level));
}

MItDependencyGraph::MItDependencyGraph(MPlug& rootPlug, MFn::Type filter, Direction direction,
    Traversal traversal, Level level, MStatus* ReturnStatus)
{
    report(ReturnStatus, resetTo(rootPlug, filter, direction, traversal, level));
}

MItDependencyGraph::MItDependencyGraph(MObject& rootNode, MPlug& rootPlug,
    MIteratorType& infoObject, Direction direction, Traversal traversal, Level level,
    MStatus* ReturnStatus)
{
    // The object type of the info chooses which root is used; the other one is ignored. kInvalid
    // starts the walk with an empty filter, which takes all nodes.
    MStatus status = infoObject.getObjectType() == MIteratorType::kMPlugObject
        ? resetTo(rootPlug, MFn::kInvalid, direction, traversal, level)
        : resetTo(rootNode, MFn::kInvalid, direction, traversal, level);
    if (status) {
        m_filter = vnhost::filterTypes(infoObject);
        // resetTo has already advanced once under the empty filter, so the walk must start over
        // for the root to be tested against the types from infoObject.
        start();
    }
    report(ReturnStatus, status);
}

MItDependencyGraph::MItDependencyGraph(MObject& rootNode, MFn::Type filter, Direction direction,
    Traversal traversal, Level level, Relationship relationship, MStatus* ReturnStatus)
{
    // An out of range relationship returns before resetTo, so no root is set and no walk begins.
    if (relationship < kDependsOn || relationship > kEvaluationGraph) {
        report(ReturnStatus, MStatus::kInvalidParameter);
        return;
    }
    // Must be set before resetTo, because that already advances to the first item and may expand
    // refused steps on the way, which reads m_relationship.
    m_relationship = relationship;
    report(ReturnStatus, resetTo(rootNode, filter, direction, traversal, level));
}

MItDependencyGraph::~MItDependencyGraph() = default;

MStatus MItDependencyGraph::resetTo(
    MObject& rootNode, MFn::Type filter, Direction direction, Traversal traversal, Level level)
{
    // All checks come before the first member is written, so a refused root leaves an earlier walk
    // as it was.
    if (rootNode.isNull() || !MObjectHandle(rootNode).isValid()
        || !rootNode.hasFn(MFn::kDependencyNode))
        return MStatus::kInvalidParameter;
    m_rootNode = rootNode;
    m_rootPlug = MPlug();
    m_fromPlug = false;
    m_filter = vnhost::filterTypes(filter);
    m_direction = direction;
    m_traversal = traversal;
    // At plug level a node root goes on from each of its connected plugs.
    m_level = level;
    start();
    return MStatus::kSuccess;
}

MStatus MItDependencyGraph::resetTo(
    MPlug& rootPlug, MFn::Type filter, Direction direction, Traversal traversal, Level level)
{
    if (rootPlug.isNull())
        return MStatus::kInvalidParameter;
    m_rootPlug = rootPlug;
    // The node is kept as well, so at node level the plug merely names the starting node: expand
    // then follows all connections of that node, not just those of the plug.
    m_rootNode = rootPlug.node();
    m_fromPlug = true;
    m_filter = vnhost::filterTypes(filter);
    m_direction = direction;
    m_traversal = traversal;
    m_level = level;
    start();
    return MStatus::kSuccess;
}

// Starts again from the same root with the filter, direction, traversal and level now in force. It
// fails when no root was ever accepted.
MStatus MItDependencyGraph::reset()
{
    if (m_rootNode.isNull())
        return MStatus::kInvalidParameter;
    start();
    return MStatus::kSuccess;
}

void MItDependencyGraph::start()
{
    m_visited.clear();
    m_pending.clear();
    m_head = 0;
    m_current = -1;
    m_pruneCurrent = false;
    Step root;
    root.node = m_rootNode;
    root.plug = m_rootPlug;
    m_pending.push_back(root);
    // The root is tested like any other step, so when the filter refuses it the first item lies
    // further along, or the walk is done at once.
    advance();
}

bool MItDependencyGraph::matches(const MObject& node) const
{
    return vnhost::matchesFilter(node, m_filter);
}

bool MItDependencyGraph::seen(const Step& step) const
{
    // The condition groups as (node level or null plug) ? compare nodes : compare plugs. A null
    // plug occurs at plug level when the walk began at a node. The scan is linear, so the cost of
    // a walk grows with the square of the steps visited.
    for (const Step& visited : m_visited) {
        if (m_level == kNodeLevel || step.plug.isNull() ? visited.node == step.node
                                                        : visited.plug == step.plug)
            return true;
    }
    return false;
}

void MItDependencyGraph::advance()
{
    // Takes pending steps until one is new and taken by the filter; steps the filter refuses
    // are passed through (their neighbours queued) unless pruning stops there.
    while (true) {
        Step step;
        if (m_traversal == kDepthFirst) {
            if (m_pending.empty())
                break;
            // Depth first uses m_pending as a stack and shrinks it; the other order reads it as a
            // queue through m_head and leaves the taken steps in place.
            step = m_pending.back();
            m_pending.pop_back();
        } else {
            if (m_head >= m_pending.size())
                break;
            step = m_pending[m_head++];
        }
        // Duplicates are dropped here and not when queued, since two steps may queue the same
        // neighbour before it is visited. Nodes deleted since they were queued are dropped too.
        if (seen(step) || !MObjectHandle(step.node).isValid())
            continue;
        // Recorded before the filter test, so refused steps are not tried twice and can still
        // serve as parents in a path.
        m_visited.push_back(step);
        const int index = static_cast<int>(m_visited.size()) - 1;
        if (matches(step.node)) {
            m_current = index;
            return;
        }
        if (!m_pruning)
            expand(index);
    }
    m_current = -1;
}

void MItDependencyGraph::expand(int stepIndex)
{
    const Step from = m_visited[static_cast<size_t>(stepIndex)];
    const bool downstream = m_direction == kDownstream;
    std::vector<Step> found;
    auto add = [&](const MPlug& here, const MPlug& there) {
        Step step;
        step.node = there.node();
        step.plug = there;
        // here is the near end of the connection and there the far end, whichever way the walk
        // goes. The parent index stays valid because m_visited is only appended to until the next
        // start.
        step.previous = here;
        step.parent = stepIndex;
        found.push_back(step);
    };
    const auto connections = vnhost::graph::connectionsOf(from.node);
    if (m_level == kNodeLevel || from.plug.isNull()) {
        for (const auto& [source, destination] : connections) {
            if (downstream && source.node() == from.node)
                add(source, destination);
            else if (!downstream && destination.node() == from.node)
                add(destination, source);
        }
    } else {
        // Across the plug's own connections, then on to what it reaches within its node.
        std::vector<MPlug> plugs{from.plug};
        // kConnectedTo keeps to real connections; the other relationships also go on through what
        // the plug's attribute affects, or is affected by, inside the node.
        if ((from.parent >= 0 || m_fromPlug) && m_relationship != kConnectedTo)
            for (const MPlug& inside : withinNode(from.plug, downstream))
                plugs.push_back(inside);
        // Entry 0 is the plug itself and crosses connections. The others become steps in the same
        // node, and their connections are followed when they are expanded in turn. If a.in affects
        // a.out and a.out feeds b.in, the downstream steps are a.in, a.out, b.in.
        for (size_t p = 0; p < plugs.size(); ++p) {
            if (p > 0) {
                Step step;
                step.node = from.node;
                step.plug = plugs[p];
                step.previous = from.plug;
                step.parent = stepIndex;
                found.push_back(step);
                continue;
            }
            for (const auto& [source, destination] : connections) {
                // Connections on children and elements of the plug count as its own; a connection
                // made on its parent does not.
                if (downstream && isWithin(source, plugs[p]))
                    add(source, destination);
                else if (!downstream && isWithin(destination, plugs[p]))
                    add(destination, source);
            }
        }
    }
    // Pushed in reverse so the stack gives them back in the order found: a, b, c is stored as c,
    // b, a and a is popped first.
    if (m_traversal == kDepthFirst)
        m_pending.insert(m_pending.end(), found.rbegin(), found.rend());
    else
        m_pending.insert(m_pending.end(), found.begin(), found.end());
}

MStatus MItDependencyGraph::next()
{
    if (m_current < 0)
        return MStatus::kFailure;
    // Neighbours are queued on leaving an item, not on reaching it, which is what gives prune a
    // chance to hold them back.
    if (!m_pruneCurrent)
        expand(m_current);
    m_pruneCurrent = false;
    advance();
    return MStatus::kSuccess;
}

MStatus MItDependencyGraph::prune()
{
    if (m_current < 0)
        return MStatus::kFailure;
    // Takes effect in the next call to next, which clears it again, so it covers this one item.
    m_pruneCurrent = true;
    return MStatus::kSuccess;
}

bool MItDependencyGraph::isDone(MStatus* ReturnStatus)
{
    report(ReturnStatus, MStatus::kSuccess);
    return m_current < 0;
}

MObject MItDependencyGraph::currentItem(MStatus* ReturnStatus)
{
    report(ReturnStatus, m_current < 0 ? MStatus::kFailure : MStatus::kSuccess);
    return m_current < 0 ? MObject() : m_visited[static_cast<size_t>(m_current)].node;
}

MObject MItDependencyGraph::thisNode(MStatus* ReturnStatus)
{
    return currentItem(ReturnStatus);
}

MPlug MItDependencyGraph::thisPlug(MStatus* ReturnStatus)
{
    report(ReturnStatus, m_current < 0 ? MStatus::kFailure : MStatus::kSuccess);
    // Null for the root of a walk that began at a node, even though the status is success.
    return m_current < 0 ? MPlug() : m_visited[static_cast<size_t>(m_current)].plug;
}

MPlug MItDependencyGraph::previousPlug(MStatus* ReturnStatus)
{
    report(ReturnStatus, m_current < 0 ? MStatus::kFailure : MStatus::kSuccess);
    // For a step across a connection this is the near end; for a step inside a node it is the plug
    // whose attribute led there.
    return m_current < 0 ? MPlug() : m_visited[static_cast<size_t>(m_current)].previous;
}

MObject MItDependencyGraph::rootNode(MStatus* ReturnStatus)
{
    report(ReturnStatus, MStatus::kSuccess);
    return m_rootNode;
}

MPlug MItDependencyGraph::rootPlug(MStatus* ReturnStatus)
{
    report(ReturnStatus, m_fromPlug ? MStatus::kSuccess : MStatus::kFailure);
    return m_rootPlug;
}

bool MItDependencyGraph::atNodeLevel(MStatus* ReturnStatus)
{
    report(ReturnStatus, MStatus::kSuccess);
    return m_level == kNodeLevel;
}

MItDependencyGraph::Direction MItDependencyGraph::currentDirection(MStatus* ReturnStatus)
{
    report(ReturnStatus, MStatus::kSuccess);
    return m_direction;
}

MFn::Type MItDependencyGraph::currentFilter(MStatus* ReturnStatus)
{
    report(ReturnStatus, MStatus::kSuccess);
    // With a list of types this gives just the first one; an empty filter reads back as kInvalid.
    return m_filter.empty() ? MFn::kInvalid : m_filter.front();
}

MItDependencyGraph::Level MItDependencyGraph::currentLevel(MStatus* ReturnStatus)
{
    report(ReturnStatus, MStatus::kSuccess);
    return m_level;
}

MItDependencyGraph::Traversal MItDependencyGraph::currentTraversal(MStatus* ReturnStatus)
{
    report(ReturnStatus, MStatus::kSuccess);
    return m_traversal;
}

bool MItDependencyGraph::isDirectionDownStream(MStatus* ReturnStatus)
{
    report(ReturnStatus, MStatus::kSuccess);
    return m_direction == kDownstream;
}

bool MItDependencyGraph::isTraversalDepthFirst(MStatus* ReturnStatus)
{
    report(ReturnStatus, MStatus::kSuccess);
    return m_traversal == kDepthFirst;
}

MStatus MItDependencyGraph::setCurrentFilter(MFn::Type filter)
{
    // The current item stays even if the new filter would refuse it; the filter applies from the
    // next advance.
    m_filter = vnhost::filterTypes(filter);
    return MStatus::kSuccess;
}

MStatus MItDependencyGraph::resetFilter()
{
    m_filter.clear();
    return MStatus::kSuccess;
}

void MItDependencyGraph::disablePruningOnFilter()
{
    // The constructor has already advanced to its first item by the time this can be called, so
    // call reset for the setting to apply from the root on.
    m_pruning = false;
}

void MItDependencyGraph::enablePruningOnFilter()
{
    m_pruning = true;
}

bool MItDependencyGraph::isPruningOnFilter(MStatus* ReturnStatus)
{
    report(ReturnStatus, MStatus::kSuccess);
    return m_pruning;
}

void MItDependencyGraph::setTraversalOverWorldSpaceDependents(bool flag)
{
    m_worldSpace = flag;
}

bool MItDependencyGraph::isTraversingOverWorldSpaceDependents(MStatus* ReturnStatus)
{
    report(ReturnStatus, MStatus::kSuccess);
    return m_worldSpace;
}

MStatus MItDependencyGraph::getNodePath(MObjectArray& path) const
{
    path.clear();
    if (m_current < 0)
        return MStatus::kFailure;
    std::vector<MObject> reversed;
    // Follows parents from the current step back to the root, then turns the list round so the
    // root comes first. At plug level a node may repeat: the steps a.in, a.out, b.in give a, a, b.
    for (int at = m_current; at >= 0; at = m_visited[static_cast<size_t>(at)].parent)
        reversed.push_back(m_visited[static_cast<size_t>(at)].node);
    for (auto node = reversed.rbegin(); node != reversed.rend(); ++node)
        path.append(*node);
    return MStatus::kSuccess;
}

MStatus MItDependencyGraph::getPlugPath(MPlugArray& path) const
{
    path.clear();
    if (m_current < 0)
        return MStatus::kFailure;
    std::vector<MPlug> reversed;
    for (int at = m_current; at >= 0; at = m_visited[static_cast<size_t>(at)].parent)
        reversed.push_back(m_visited[static_cast<size_t>(at)].plug);
    for (auto plug = reversed.rbegin(); plug != reversed.rend(); ++plug)
        path.append(*plug);
    return MStatus::kSuccess;
}

MStatus MItDependencyGraph::getNodesVisited(MObjectArray& nodesVisted) const
{
    nodesVisted.clear();
    // Includes the current item and the steps the filter refused, in the order visited.
    for (const Step& step : m_visited)
        nodesVisted.append(step.node);
    return MStatus::kSuccess;
}

MStatus MItDependencyGraph::getPlugsVisited(MPlugArray& plugsVisted) const
{
    plugsVisted.clear();
    for (const Step& step : m_visited)
        plugsVisted.append(step.plug);
    return MStatus::kSuccess;
}
