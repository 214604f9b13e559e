// The locator shape: a marker in space with no geometry.
#pragma once

#include "dag/shapeNode.h"

namespace vnhost::dag {

/// "locator". localPosition offsets the marker from its transform (centimetres) and
/// localScale sizes it; neither moves the transform. worldPosition[0] is the output of where the
/// locator's transform is in the world: the translation of worldMatrix[0] (localPosition is not
/// part of it).
class LocatorNode : public ShapeNode {
public:
    static MObject localPosition, localPositionX, localPositionY, localPositionZ;
    /// The locator's box in its own space, as boundingBoxMin/Max/Size (measured on each read):
    /// nodeBoundingBox (nbb) = nodeBoundingBoxMin (nbmn), nodeBoundingBoxMax (nbmx),
    /// nodeBoundingBoxSize (nbsi).
    static MObject nodeBoundingBox, nodeBoundingBoxMin, nodeBoundingBoxMax, nodeBoundingBoxSize;
    static MObject localScale, localScaleX, localScaleY, localScaleZ;
    static MObject worldPosition, worldPositionX, worldPositionY, worldPositionZ;

    static void* creator();
    static MStatus initialize();

    MStatus compute(const MPlug& plug, MDataBlock& block) override;

    /// Whether `attribute` is worldPosition or one of its children.
    static bool isWorldPosition(const MObject& attribute);
    /// Computes worldPosition of the block's node from its worldMatrix; plug-in locators, whose
    /// MPxNode is not a LocatorNode, are computed through this too.
    static MStatus computeWorldPosition(MDataBlock& block);
};

/// Points MPxLocatorNode's attribute handles at the locator's and the DAG node's attributes,
/// which plug-in locator types inherit. Called once the locator type's attributes exist.
void bindPluginLocatorAttributes();

} // namespace vnhost::dag
