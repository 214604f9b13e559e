// Bounding boxes of DAG nodes: what MFnDagNode::boundingBox, the boundingBoxMin/Max/Size and
// center attributes, xform -q -bb, exactWorldBoundingBox and viewFit measure.
#pragma once

#include <maya/MBoundingBox.h>
#include <maya/MObject.h>

namespace vnhost::dag {

/// Gives the box of a shape in its own space; true when it knew the shape (the box may then be
/// empty: a shape with nothing to bound). Each area registers one for its shapes (meshes,
/// plug-in locators and surface shapes); the built-in locator is the DAG layer's own.
using ShapeBounds = bool (*)(const MObject& shape, MBoundingBox& box);
void addShapeBounds(ShapeBounds bounds);

/// The node's box in its own object space: a shape's own box; a transform's is the union of
/// its children's, each in the transform's space (a child transform's box through its local
/// matrix). Intermediate objects are left out. False when there is nothing to bound.
bool objectBoundingBox(const MObject& node, MBoundingBox& box);
/// The node's box in world space (its object box through its world matrix, exact for meshes:
/// their world points are measured). False when there is nothing to bound.
bool worldBoundingBox(const MObject& node, MBoundingBox& box);

/// Registers the bounding-box attributes' reader (boundingBoxMin, boundingBoxMax,
/// boundingBoxSize, center on every DAG node; nodeBoundingBox* on locators). They are internal
/// outputs: every read measures the node again.
void installBoundsAttributes();

} // namespace vnhost::dag
