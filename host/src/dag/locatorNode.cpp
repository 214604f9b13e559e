// The locator shape.
#include "dag/locatorNode.h"

#include "dag/attributeAlgo.h"

namespace vnhost::dag {

MObject LocatorNode::localPosition, LocatorNode::localPositionX, LocatorNode::localPositionY,
    LocatorNode::localPositionZ;
MObject LocatorNode::localScale, LocatorNode::localScaleX, LocatorNode::localScaleY,
    LocatorNode::localScaleZ;

void* LocatorNode::creator()
{
    return new LocatorNode();
}

MStatus LocatorNode::initialize()
{
    MStatus status;
    localPosition = makeTriple("localPosition", "lp", TripleUnit::Distance, 0.0, localPositionX,
        localPositionY, localPositionZ, false);
    localScale = makeTriple(
        "localScale", "ls", TripleUnit::Plain, 1.0, localScaleX, localScaleY, localScaleZ, false);
    status = addAttribute(localPosition);
    if (status)
        status = addAttribute(localScale);
    if (status)
        bindPluginLocatorAttributes();
    return status;
}

} // namespace vnhost::dag
