// Bounding boxes of DAG nodes.
#include "dag/dagBounds.h"

#include "dag/dagAlgo.h"
#include "dag/dagNode.h"
#include "dag/locatorNode.h"
#include "dg/internalValues.h"

#include <maya/MDataHandle.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>

#include <vector>

namespace vnhost::dag {

namespace {

// Works out the bounding boxes of shapes and transforms and serves them as the values of the box
// attributes. For a shape, the registered functions are asked in order until one answers; a
// transform joins the boxes of its children, recursively. worldBoundingBox then carries the result
// into world space. installBoundsAttributes connects all this to the nodes, and needs the DagNode
// and LocatorNode attributes to exist when it copies their handles.
std::vector<ShapeBounds>& boundsFunctions()
{
    static std::vector<ShapeBounds> s_functions;
    return s_functions;
}

bool locatorBounds(const MObject& shape, MBoundingBox& box)
{
    // Plug-in locators are declined here, which leaves them to the other registered functions.
    if (!shape.hasFn(MFn::kLocator) || shape.hasFn(MFn::kPluginLocatorNode))
        return false;
    const MPoint at(MPlug(shape, LocatorNode::localPositionX).asDouble(),
        MPlug(shape, LocatorNode::localPositionY).asDouble(),
        MPlug(shape, LocatorNode::localPositionZ).asDouble());
    const MVector half(MPlug(shape, LocatorNode::localScaleX).asDouble(),
        MPlug(shape, LocatorNode::localScaleY).asDouble(),
        MPlug(shape, LocatorNode::localScaleZ).asDouble());
    // The scale is a half size: position (1, 0, 0) with scale (1, 1, 1) gives a box from (0, -1,
    // -1) to (2, 1, 1).
    box = MBoundingBox(at - half, at + half);
    return true;
}

bool isEmpty(const MBoundingBox& box)
{
    // A box of a single point has min equal to max and does not count as empty.
    return box.min().x > box.max().x;
}

bool shapeBox(const MObject& shape, MBoundingBox& box)
{
    for (ShapeBounds bounds : boundsFunctions()) {
        // A fresh box for each function, so nothing a declining one wrote reaches the result.
        MBoundingBox found;
        if (bounds(shape, found)) {
            box = found;
            return true;
        }
    }
    return false;
}

/// Whether the plug is one of the box attributes, and which (0 min, 1 max, 2 size, 3 centre).
int boxAttribute(const MObject& attribute);

// Null until installBoundsAttributes fills them.
MObject g_min, g_max, g_size, g_center, g_nodeMin, g_nodeMax, g_nodeSize;

int boxAttribute(const MObject& attribute)
{
    if (attribute == g_min || attribute == g_nodeMin)
        return 0;
    if (attribute == g_max || attribute == g_nodeMax)
        return 1;
    if (attribute == g_size || attribute == g_nodeSize)
        return 2;
    if (attribute == g_center)
        return 3;
    return -1;
}

bool readBoxAttribute(MPxNode& node, const MPlug& plug, MDataHandle& handle)
{
    const int which = boxAttribute(plug.attribute());
    if (which < 0)
        return false;
    MBoundingBox box;
    MPoint value;
    // A node without a box still counts as handled: its attributes read as (0, 0, 0).
    if (objectBoundingBox(node.thisMObject(), box)) {
        switch (which) {
        case 0: value = box.min(); break;
        case 1: value = box.max(); break;
        case 2: value = MPoint(box.width(), box.height(), box.depth()); break;
        default: value = box.center(); break;
        }
    }
    handle.set3Double(value.x, value.y, value.z);
    return true;
}

} // namespace

void addShapeBounds(ShapeBounds bounds)
{
    // Adding a function twice keeps one entry, so installBoundsAttributes may run again.
    for (ShapeBounds known : boundsFunctions())
        if (known == bounds)
            return;
    boundsFunctions().push_back(bounds);
}

bool objectBoundingBox(const MObject& node, MBoundingBox& box)
{
    if (node.isNull() || !isDagNode(node))
        return false;
    // A DAG node that is neither shape nor transform is asked for a box of its own, like a shape.
    if (node.hasFn(MFn::kShape) || !node.hasFn(MFn::kTransform)) {
        MBoundingBox own;
        if (!shapeBox(node, own) || isEmpty(own))
            return false;
        box = own;
        return true;
    }
    bool found = false;
    for (const MObject& child : childrenOf(node)) {
        if (child.hasFn(MFn::kShape) && MPlug(child, DagNode::intermediateObject).asBool())
            continue;
        MBoundingBox childBox;
        if (!objectBoundingBox(child, childBox))
            continue;
        // A child transform's box is in the child's own space and is moved into this node's: with
        // the child at (5, 0, 0), x from -1 to 1 becomes 4 to 6. A shape's box is in this space
        // already.
        if (child.hasFn(MFn::kTransform) && !child.hasFn(MFn::kShape))
            childBox.transformUsing(worldMatrixOf(child) * worldMatrixOf(node).inverse());
        if (found)
            box.expand(childBox);
        else
            box = childBox;
        found = true;
    }
    return found;
}

bool worldBoundingBox(const MObject& node, MBoundingBox& box)
{
    // Worked out in a local, so the caller's box is unchanged on failure.
    MBoundingBox local;
    if (!objectBoundingBox(node, local))
        return false;
    // A shape is in its parent's space; a transform's box is in its own.
    const MObject space = node.hasFn(MFn::kShape) ? parentOf(node) : node;
    local.transformUsing(isWorld(space) ? MMatrix() : worldMatrixOf(space));
    box = local;
    return true;
}

void installBoundsAttributes()
{
    addShapeBounds(locatorBounds);
    g_min = DagNode::boundingBoxMin;
    g_max = DagNode::boundingBoxMax;
    g_size = DagNode::boundingBoxSize;
    g_center = DagNode::center;
    g_nodeMin = LocatorNode::nodeBoundingBoxMin;
    g_nodeMax = LocatorNode::nodeBoundingBoxMax;
    g_nodeSize = LocatorNode::nodeBoundingBoxSize;
    setInternalValueFallback(readBoxAttribute);
}

} // namespace vnhost::dag
