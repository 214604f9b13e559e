// MAnimUtil: the animation curves that drive plugs.
#include "anim/animCurveNode.h"
#include "dg/graph.h"
#include "dg/node.h"
#include "dg/scene.h"

#include <maya/MAnimUtil.h>
#include <maya/MDagPath.h>
#include <maya/MFnDagNode.h>
#include <maya/MObjectArray.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>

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
    std::vector<MObject> nodes{node};
    if (!checkParent)
        return nodes;
    Node* current = Node::from(node);
    while (current && current->dag()) {
        std::shared_ptr<Node> parent = current->dag()->parent.lock();
        if (!parent || Scene::instance().world() == parent.get())
            break;
        nodes.push_back(parent->object());
        current = parent.get();
    }
    return nodes;
}

} // namespace

bool MAnimUtil::findAnimation(const MPlug& plug, MObjectArray& animation, MStatus* ReturnStatus)
{
    setStatus(ReturnStatus, plug.isNull() ? MStatus::kInvalidParameter : MStatus::kSuccess);
    if (plug.isNull())
        return false;
    bool found = false;
    const MObject curve = AnimCurveNode::drivingCurve(plug);
    if (!curve.isNull()) {
        animation.append(curve);
        found = true;
    }
    for (unsigned int i = 0; i < plug.numChildren(); ++i)
        found = findAnimation(plug.child(i), animation) || found;
    return found;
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
