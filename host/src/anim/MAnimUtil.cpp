// MAnimUtil: the animation curves that drive plugs.
#include "anim/animCurveNode.h"
#include "dg/graph.h"
#include "dg/node.h"
#include "dg/nodeType.h"
#include "dg/plugAddress.h"
#include "dg/scene.h"

#include <maya/MAnimUtil.h>
#include <maya/MDagPath.h>
#include <maya/MFnDagNode.h>
#include <maya/MObjectArray.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>

#include <algorithm>

using namespace vnhost;

namespace {

void setStatus(MStatus* status, MStatus value)
{
    if (status)
        *status = value;
}

/// The plugs of the node that a curve drives, each once, in connection order.
void drivenPlugs(const MObject& node, MPlugArray& out)
{
    // Connections that leave the node fail the destination test. The first branch takes plugs fed
    // straight by a curve, the second those that drivingCurve traces through a unitConversion.
    // They exclude each other, so one connection adds its plug once.
    for (const auto& [source, destination] : graph::connectionsOf(node)) {
        if (destination.node() == node && AnimCurveNode::from(source.node()))
            out.append(destination);
        else if (destination.node() == node && !AnimCurveNode::drivingCurve(destination).isNull())
            out.append(destination);
    }
}

/// The node and, with checkParent, its DAG parents up to the world.
std::vector<MObject> nodesToCheck(const MObject& node, bool checkParent)
{
    // The node itself is always at index 0; isAnimated for plugs relies on this to skip it.
    std::vector<MObject> nodes{node};
    if (!checkParent)
        return nodes;
    Node* current = Node::from(node);
    while (current && current->dag()) {
        std::shared_ptr<Node> parent = current->dag()->parent.lock();
        // The climb ends below the world, which is never added to the list.
        if (!parent || Scene::instance().world() == parent.get())
            break;
        nodes.push_back(parent->object());
        current = parent.get();
    }
    return nodes;
}

} // namespace

namespace {

/// How many intermediate nodes (blends, conversions) the search goes up through.
constexpr int kMaxIntermediateNodes = 8;

// Two inputs of one blend can lead back to the same curve, so the list is scanned before adding.
void appendOnce(MObjectArray& animation, const MObject& curve)
{
    for (unsigned int i = 0; i < animation.length(); ++i)
        if (animation[i] == curve)
            return;
    animation.append(curve);
}

/// The curves behind a plug: the curve feeding it (directly or through a unitConversion), or,
/// for a plug fed by another node, the curves behind that node's inputs that affect the output
/// it is fed from (a pairBlend's two inputs, for example).
bool findCurves(const MPlug& plug, MObjectArray& animation, int depth)
{
    // Tells whether a curve lies behind the plug, not whether the array grew: a curve that is
    // already listed still counts as found.
    bool found = false;
    const MObject curve = AnimCurveNode::drivingCurve(plug);
    if (!curve.isNull()) {
        appendOnce(animation, curve);
        found = true;
    } else if (depth < kMaxIntermediateNodes) {
        MPlugArray sources;
        // Looks upstream only. At depths 0 to 7 the search may pass through another node; at depth
        // 8 it still accepts a driving curve but goes no further, which also ends a loop of
        // connections.
        if (plug.connectedTo(sources, true, false) && sources.length() == 1) {
            const MPlug source = sources[0];
            const PlugAddress address = PlugAccess::address(source);
            if (!address.isNull()) {
                // Narrows the search to inputs that affect this output, so a curve on an unrelated
                // input of the same node isn't reported.
                const std::vector<int>& inputs
                    = address.node->type().affectedBy(address.attribute->index());
                for (const auto& [from, into] : graph::connectionsOf(source.node())) {
                    (void)from;
                    if (into.node() != source.node())
                        continue;
                    const PlugAddress input = PlugAccess::address(into);
                    // The recursive call stands before "|| found" on purpose. The other way round,
                    // the first hit would short-circuit the rest and their curves would be missed.
                    if (!input.isNull()
                        && std::find(inputs.begin(), inputs.end(), input.attribute->index())
                            != inputs.end())
                        found = findCurves(into, animation, depth + 1) || found;
                }
            }
        }
    }
    // Children are plugs of the same node, so the depth stays as it is. For a translate plug this
    // gathers the curves of its X, Y and Z channels.
    for (unsigned int i = 0; i < plug.numChildren(); ++i)
        found = findCurves(plug.child(i), animation, depth) || found;
    return found;
}

} // namespace

bool MAnimUtil::findAnimation(const MPlug& plug, MObjectArray& animation, MStatus* ReturnStatus)
{
    // Finding no curve is still a success; only a null plug is an error. Curves are added to
    // whatever the array already holds.
    setStatus(ReturnStatus, plug.isNull() ? MStatus::kInvalidParameter : MStatus::kSuccess);
    if (plug.isNull())
        return false;
    return findCurves(plug, animation, 0);
}

bool MAnimUtil::isAnimated(const MObject& node, bool checkParent, MStatus* ReturnStatus)
{
    MPlugArray plugs;
    return findAnimatedPlugs(node, plugs, checkParent, ReturnStatus);
}

bool MAnimUtil::isAnimated(const MDagPath& path, bool checkParent, MStatus* ReturnStatus)
{
    return isAnimated(path.node(), checkParent, ReturnStatus);
}

bool MAnimUtil::isAnimated(const MPlug& plug, bool checkParent, MStatus* ReturnStatus)
{
    MObjectArray curves;
    if (findAnimation(plug, curves, ReturnStatus))
        return true;
    if (checkParent && !plug.isNull()) {
        const std::vector<MObject> nodes = nodesToCheck(plug.node(), true);
        // Starts at 1 to leave out the plug's own node: animation on a sibling attribute doesn't
        // make this plug animated, while any driven plug on a DAG parent does.
        for (size_t i = 1; i < nodes.size(); ++i)
            if (isAnimated(nodes[i], false))
                return true;
    }
    return false;
}

bool MAnimUtil::findAnimatedPlugs(
    const MObject& node, MPlugArray& animatedPlugs, bool checkParent, MStatus* ReturnStatus)
{
    if (!Node::from(node) || !Node::from(node)->isAlive()) {
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return false;
    }
    setStatus(ReturnStatus, MStatus::kSuccess);
    // The caller's array may already hold plugs, so the answer compares lengths. With 2 plugs
    // before and 5 after it is true; with 2 and 2 it is false.
    const unsigned int before = animatedPlugs.length();
    for (const MObject& each : nodesToCheck(node, checkParent))
        drivenPlugs(each, animatedPlugs);
    return animatedPlugs.length() > before;
}

bool MAnimUtil::findAnimatedPlugs(
    const MDagPath& path, MPlugArray& animatedPlugs, bool checkParent, MStatus* ReturnStatus)
{
    return findAnimatedPlugs(path.node(), animatedPlugs, checkParent, ReturnStatus);
}
