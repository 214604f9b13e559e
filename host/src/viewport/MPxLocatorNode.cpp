// MPxLocatorNode: the base of plug-in locators, a shape whose attributes are the built-in
// locator's and which the views draw through draw().
#include "dag/dagNode.h"
#include "dag/locatorNode.h"
#include "viewport/displayStatus.h"

#include <maya/MPxLocatorNode.h>
#include <maya/MSelectionMask.h>

// Supplies the attribute handles and the default answers that a plug-in locator starts from. The
// handles are static and null until bindPluginLocatorAttributes copies them from LocatorNode and
// DagNode, so those classes must have set up their own attributes first. The methods after it are
// defaults for a locator that draws nothing and claims no bounds; a plug-in overrides the ones it
// needs.
MObject MPxLocatorNode::localPosition, MPxLocatorNode::localPositionX,
    MPxLocatorNode::localPositionY, MPxLocatorNode::localPositionZ;
MObject MPxLocatorNode::worldPosition, MPxLocatorNode::worldPositionX,
    MPxLocatorNode::worldPositionY, MPxLocatorNode::worldPositionZ;
MObject MPxLocatorNode::localScale, MPxLocatorNode::localScaleX, MPxLocatorNode::localScaleY,
    MPxLocatorNode::localScaleZ;
MObject MPxLocatorNode::nodeBoundingBox, MPxLocatorNode::center, MPxLocatorNode::matrix,
    MPxLocatorNode::inverseMatrix, MPxLocatorNode::worldMatrix, MPxLocatorNode::worldInverseMatrix,
    MPxLocatorNode::parentMatrix, MPxLocatorNode::parentInverseMatrix, MPxLocatorNode::visibility,
    MPxLocatorNode::intermediateObject, MPxLocatorNode::isTemplated, MPxLocatorNode::instObjGroups,
    MPxLocatorNode::useObjectColor, MPxLocatorNode::objectColor, MPxLocatorNode::underWorldObject;

namespace vnhost::dag {

void bindPluginLocatorAttributes()
{
    // A plug-in locator type inherits the built-in locator's attributes, so its handles are the
    // very same attribute objects: a plug read through MPxLocatorNode::worldMatrix on a plug-in
    // node is the shape's real world matrix. The host has no object colour or instance group
    // attributes on shapes; those handles stay null.
    MPxLocatorNode::localPosition = LocatorNode::localPosition;
    // Each child has a handle of its own, since binding the compound does not set its children.
    MPxLocatorNode::localPositionX = LocatorNode::localPositionX;
    MPxLocatorNode::localPositionY = LocatorNode::localPositionY;
    MPxLocatorNode::localPositionZ = LocatorNode::localPositionZ;
    MPxLocatorNode::worldPosition = LocatorNode::worldPosition;
    MPxLocatorNode::worldPositionX = LocatorNode::worldPositionX;
    MPxLocatorNode::worldPositionY = LocatorNode::worldPositionY;
    MPxLocatorNode::worldPositionZ = LocatorNode::worldPositionZ;
    MPxLocatorNode::localScale = LocatorNode::localScale;
    MPxLocatorNode::localScaleX = LocatorNode::localScaleX;
    MPxLocatorNode::localScaleY = LocatorNode::localScaleY;
    MPxLocatorNode::localScaleZ = LocatorNode::localScaleZ;
    // Matrices and visibility come from DagNode, where they are declared, and not from the
    // locator.
    MPxLocatorNode::worldMatrix = DagNode::worldMatrix;
    MPxLocatorNode::worldInverseMatrix = DagNode::worldInverseMatrix;
    MPxLocatorNode::parentMatrix = DagNode::parentMatrix;
    MPxLocatorNode::parentInverseMatrix = DagNode::parentInverseMatrix;
    MPxLocatorNode::visibility = DagNode::visibility;
    MPxLocatorNode::intermediateObject = DagNode::intermediateObject;
    // The one handle here whose name differs from its source: isTemplated is bound to templated.
    MPxLocatorNode::isTemplated = DagNode::templated;
    MPxLocatorNode::nodeBoundingBox = LocatorNode::nodeBoundingBox;
    MPxLocatorNode::center = DagNode::center;
}

} // namespace vnhost::dag

MPxLocatorNode::MPxLocatorNode() = default;
MPxLocatorNode::~MPxLocatorNode() = default;

MPxNode::Type MPxLocatorNode::type() const
{
    return kLocatorNode;
}

// Draws nothing, so a plug-in that does not override it has no picture of its own in the views.
void MPxLocatorNode::draw(M3dView&, const MDagPath&, M3dView::DisplayStyle, M3dView::DisplayStatus)
{
}

bool MPxLocatorNode::isBounded() const
{
    // Goes with the default box below: a locator that overrides boundingBox should return true
    // here as well.
    return false;
}

MBoundingBox MPxLocatorNode::boundingBox() const
{
    return MBoundingBox();
}

unsigned int MPxLocatorNode::color(M3dView::DisplayStatus displayStatus)
{
    // Only the index is returned, without the table it counts into, which M3dView::colorAtIndex
    // also needs.
    return vnhost::viewport::statusPaletteEntry(displayStatus).index;
}

MColor MPxLocatorNode::colorRGB(M3dView::DisplayStatus displayStatus)
{
    // Does not go through color(), so overriding one leaves the other at its default.
    return vnhost::viewport::statusColor(displayStatus);
}

bool MPxLocatorNode::excludeAsLocator() const
{
    return false;
}

bool MPxLocatorNode::isTransparent() const
{
    return false;
}

bool MPxLocatorNode::drawLast() const
{
    return false;
}

bool MPxLocatorNode::useClosestPointForSelection() const
{
    // A plug-in that returns true here needs its own closestPoint too.
    return false;
}

MPoint MPxLocatorNode::closestPoint(MPoint cursorRayPoint, MVector) const
{
    // Hands the cursor's own point back and looks at no geometry, so it says nothing about how
    // near the shape is.
    return cursorRayPoint;
}

MSelectionMask MPxLocatorNode::getShapeSelectionMask() const
{
    // Plug-in locators are picked under the same mask as locators in general unless this is
    // overridden.
    return MSelectionMask(MSelectionMask::kSelectLocators);
}
