// Display status from the active and hilite lists, templating and visibility; the host's
// status colours; M3dView::displayStatus.
#include "viewport/displayStatus.h"

#include "dag/dagNode.h"
#include "dg/node.h"
#include "viewport/palette.h"

#include <maya/MDagPath.h>
#include <maya/MGlobal.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>

#include <algorithm>
#include <deque>
#include <unordered_set>
#include <vector>

namespace vnhost::viewport {

namespace {

/// The walk downstream of the selection stops after this many nodes: a selected node that
/// drives most of a large scene marks what it reached first, and a pass stays cheap.
constexpr size_t kMaxAffectedWalk = 4096;

using NodeChain = std::vector<Node*>;

NodeChain chainOf(const MDagPath& path)
{
    NodeChain chain;
    chain.reserve(path.nodes().size());
    for (const MObject& node : path.nodes())
        chain.push_back(Node::from(node));
    return chain;
}

/// Whether `prefix` is `chain` or one of its ancestors' paths.
bool startsWith(const NodeChain& chain, const NodeChain& prefix)
{
    return !prefix.empty() && prefix.size() <= chain.size()
        && std::equal(prefix.begin(), prefix.end(), chain.begin());
}

/// A boolean attribute of a DAG node; `fallback` if it cannot be read.
bool boolAttribute(const MObject& node, const MObject& attribute, bool fallback)
{
    MStatus status;
    const bool value = MPlug(node, attribute).asBool(&status);
    return status ? value : fallback;
}

} // namespace

struct DisplayStatusQuery::Data {
    std::vector<NodeChain> selected; ///< object items of the active list, in order
    std::vector<NodeChain> hilited;
    std::unordered_set<const Node*> affected; ///< DAG nodes downstream of a selected node
};

DisplayStatusQuery::DisplayStatusQuery() : m_data(std::make_unique<Data>())
{
    MSelectionList active;
    MGlobal::getActiveSelectionList(active);
    std::deque<Node*> pending;
    std::unordered_set<const Node*> seen;
    for (unsigned int i = 0; i < active.length(); ++i) {
        MObject dependNode;
        if (active.getDependNode(i, dependNode) && !dependNode.isNull())
            if (Node* node = Node::from(dependNode); node && seen.insert(node).second)
                pending.push_back(node);
        MDagPath path;
        MObject component;
        if (!active.getDagPath(i, path, component))
            continue;
        // An item with components selects those components, not the object: the object shows
        // as hilited, the way component mode shows it.
        (component.isNull() ? m_data->selected : m_data->hilited).push_back(chainOf(path));
    }

    MSelectionList hilite;
    MGlobal::getHiliteList(hilite);
    for (unsigned int i = 0; i < hilite.length(); ++i) {
        MDagPath path;
        if (hilite.getDagPath(i, path))
            m_data->hilited.push_back(chainOf(path));
    }

    // Breadth first through outgoing connections, so the nodes nearest the selection are the
    // ones marked when the walk is cut short.
    size_t visited = 0;
    while (!pending.empty() && visited < kMaxAffectedWalk) {
        Node* node = pending.front();
        pending.pop_front();
        ++visited;
        for (const Connection& connection : node->outgoing()) {
            Node* downstream = connection.destination.node;
            if (!downstream || !seen.insert(downstream).second)
                continue;
            if (downstream->type().isDag)
                m_data->affected.insert(downstream);
            pending.push_back(downstream);
        }
    }
}

DisplayStatusQuery::~DisplayStatusQuery() = default;

M3dView::DisplayStatus DisplayStatusQuery::statusOf(const MDagPath& path) const
{
    if (!path.isValid() || path.nodes().empty())
        return M3dView::kNoStatus;
    const std::vector<MObject>& nodes = path.nodes();
    bool templated = false;
    for (const MObject& node : nodes) {
        if (!boolAttribute(node, dag::DagNode::visibility, true))
            return M3dView::kInvisible;
        templated = templated || boolAttribute(node, dag::DagNode::templated, false);
    }
    if (boolAttribute(nodes.back(), dag::DagNode::intermediateObject, false))
        return M3dView::kIntermediateObject;

    const NodeChain chain = chainOf(path);
    const std::vector<NodeChain>& selected = m_data->selected;
    for (size_t i = selected.size(); i-- > 0;) {
        if (!startsWith(chain, selected[i]))
            continue;
        if (templated)
            return M3dView::kActiveTemplate;
        return i + 1 == selected.size() ? M3dView::kLead : M3dView::kActive;
    }
    for (const NodeChain& hilited : m_data->hilited)
        if (startsWith(chain, hilited))
            return M3dView::kHilite;
    if (templated)
        return M3dView::kTemplate;
    for (Node* node : chain)
        if (m_data->affected.count(node))
            return M3dView::kActiveAffected;
    return M3dView::kDormant;
}

M3dView::DisplayStatus displayStatusOf(const MDagPath& path)
{
    return DisplayStatusQuery().statusOf(path);
}

PaletteEntry statusPaletteEntry(M3dView::DisplayStatus status, DrawnKind kind)
{
    // Selection colours come from the active table, the others from the dormant one.
    switch (status) {
    case M3dView::kLead: return {M3dView::kActiveColors, 1}; // light green
    case M3dView::kActive: return {M3dView::kActiveColors, 0}; // white
    case M3dView::kActiveTemplate: return {M3dView::kActiveColors, 13}; // pink
    case M3dView::kHilite: return {M3dView::kActiveColors, 18}; // pale sky blue
    case M3dView::kActiveComponent: return {M3dView::kActiveColors, 17}; // pale yellow
    case M3dView::kActiveAffected: return {M3dView::kDormantColors, 9}; // magenta
    case M3dView::kLive: return {M3dView::kDormantColors, 14}; // green
    case M3dView::kTemplate: return {M3dView::kTemplateColor, 0}; // grey
    default: return {M3dView::kDormantColors, kind == DrawnKind::Mesh ? 0u : 5u}; // black, navy
    }
}

MColor statusColor(M3dView::DisplayStatus status, DrawnKind kind)
{
    const PaletteEntry entry = statusPaletteEntry(status, kind);
    MColor color;
    switch (entry.table) {
    case M3dView::kActiveColors: palette::activeColor(entry.index, color); break;
    case M3dView::kDormantColors: palette::dormantColor(entry.index, color); break;
    default: color = palette::kTemplateColor; break;
    }
    return color;
}

} // namespace vnhost::viewport

M3dView::DisplayStatus M3dView::displayStatus(const MDagPath& path, MStatus* ReturnStatus)
{
    if (!path.isValid() || path.nodes().empty()) {
        if (ReturnStatus)
            *ReturnStatus = MStatus::kInvalidParameter;
        return kNoStatus;
    }
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return vnhost::viewport::displayStatusOf(path);
}
