// The locator shape: a marker in space with no geometry.
#pragma once

#include "dag/shapeNode.h"

namespace vnhost::dag {

/// "locator". localPosition offsets the marker from its transform (centimetres) and
/// localScale sizes it; neither moves the transform.
class LocatorNode : public ShapeNode {
public:
    static MObject localPosition, localPositionX, localPositionY, localPositionZ;
    static MObject localScale, localScaleX, localScaleY, localScaleZ;

    static void* creator();
    static MStatus initialize();
};

/// Points MPxLocatorNode's attribute handles at the locator's and the DAG node's attributes,
/// which plug-in locator types inherit. Called once the locator type's attributes exist.
void bindPluginLocatorAttributes();

} // namespace vnhost::dag
