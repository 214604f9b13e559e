// The locator shape.
#include "dag/locatorNode.h"

#include "dag/attributeAlgo.h"

#include <maya/MArrayDataBuilder.h>
#include <maya/MArrayDataHandle.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MFnAttribute.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MPlug.h>

namespace vnhost::dag {

// Defines the locator's attributes and computes its world position from its world matrix.
// initialize creates the attributes, makes worldPosition depend on worldMatrix and then binds the
// handles that plug-in locators use. When worldPosition is asked for, compute hands the data block
// to computeWorldPosition, which pulls worldMatrix and writes element 0; other plugs go to
// DagNode. The computation is static and needs only the block, so it works without a LocatorNode
// instance.
MObject LocatorNode::localPosition, LocatorNode::localPositionX, LocatorNode::localPositionY,
    LocatorNode::localPositionZ;
MObject LocatorNode::localScale, LocatorNode::localScaleX, LocatorNode::localScaleY,
    LocatorNode::localScaleZ;
MObject LocatorNode::worldPosition, LocatorNode::worldPositionX, LocatorNode::worldPositionY,
    LocatorNode::worldPositionZ;

void* LocatorNode::creator()
{
    return new LocatorNode();
}

MObject LocatorNode::nodeBoundingBox, LocatorNode::nodeBoundingBoxMin,
    LocatorNode::nodeBoundingBoxMax, LocatorNode::nodeBoundingBoxSize;

MStatus LocatorNode::initialize()
{
    MStatus status;
    localPosition = makeTriple("localPosition", "lp", TripleUnit::Distance, 0.0, localPositionX,
        localPositionY, localPositionZ, false);
    localScale = makeTriple(
        "localScale", "ls", TripleUnit::Plain, 1.0, localScaleX, localScaleY, localScaleZ, false);
    worldPosition = makeTriple("worldPosition", "wp", TripleUnit::Distance, 0.0, worldPositionX,
        worldPositionY, worldPositionZ, false);
    {
        // One element per path, like the world matrices it comes from.
        MFnAttribute fn(worldPosition);
        fn.setArray(true);
        // computeWorldPosition adds its element through a builder, and Maya only gives out a
        // builder for an array attribute that has this set.
        fn.setUsesArrayDataBuilder(true);
        fn.setWritable(false);
        fn.setStorable(false);
    }
    {
        const char* const minLong[3]
            = {"nodeBoundingBoxMinX", "nodeBoundingBoxMinY", "nodeBoundingBoxMinZ"};
        const char* const minShort[3] = {"nbmnx", "nbmny", "nbmnz"};
        const char* const maxLong[3]
            = {"nodeBoundingBoxMaxX", "nodeBoundingBoxMaxY", "nodeBoundingBoxMaxZ"};
        const char* const maxShort[3] = {"nbmxx", "nbmxy", "nbmxz"};
        const char* const sizeLong[3]
            = {"nodeBoundingBoxSizeX", "nodeBoundingBoxSizeY", "nodeBoundingBoxSizeZ"};
        const char* const sizeShort[3] = {"nbsix", "nbsiy", "nbsiz"};
        nodeBoundingBoxMin = makeBoxTriple("nodeBoundingBoxMin", "nbmn", minLong, minShort);
        nodeBoundingBoxMax = makeBoxTriple("nodeBoundingBoxMax", "nbmx", maxLong, maxShort);
        nodeBoundingBoxSize = makeBoxTriple("nodeBoundingBoxSize", "nbsi", sizeLong, sizeShort);
        MFnCompoundAttribute compound;
        // The three children must exist before they are attached here. Only the compound is passed
        // to addAttribute below, which brings its children along.
        nodeBoundingBox = compound.create("nodeBoundingBox", "nbb");
        compound.addChild(nodeBoundingBoxMin);
        compound.addChild(nodeBoundingBoxMax);
        compound.addChild(nodeBoundingBoxSize);
        compound.setWritable(false);
        compound.setStorable(false);
        compound.setHidden(true);
    }
    for (const MObject* attr : {&localPosition, &localScale, &worldPosition, &nodeBoundingBox}) {
        status = addAttribute(*attr);
        if (!status)
            return status;
    }
    // Both attributes must already belong to the node type, so this comes after the loop. It makes
    // a change of worldMatrix dirty worldPosition, which leads to a new compute.
    status = attributeAffects(worldMatrix, worldPosition);
    if (status)
        bindPluginLocatorAttributes();
    return status;
}

// The children are tested too, because a request can arrive for a single component such as
// worldPositionX.
bool LocatorNode::isWorldPosition(const MObject& attribute)
{
    return attribute == worldPosition || attribute == worldPositionX || attribute == worldPositionY
        || attribute == worldPositionZ;
}

MStatus LocatorNode::compute(const MPlug& plug, MDataBlock& block)
{
    if (isWorldPosition(plug.attribute()))
        return computeWorldPosition(block);
    return DagNode::compute(plug, block);
}

MStatus LocatorNode::computeWorldPosition(MDataBlock& block)
{
    MStatus status;
    MArrayDataHandle worlds = block.inputArrayValue(worldMatrix, &status);
    if (!status)
        return status;
    // MMatrix starts as identity, so if worldMatrix has no element 0 the position comes out as the
    // origin.
    MMatrix world;
    if (worlds.jumpToElement(0))
        world = worlds.inputValue(&status).asMatrix();
    if (!status)
        return status;

    MArrayDataHandle positions = block.outputArrayValue(worldPosition, &status);
    if (!status)
        return status;
    MArrayDataBuilder builder = positions.builder(&status);
    if (!status)
        return status;
    MDataHandle element = builder.addElement(0, &status);
    if (!status)
        return status;
    // With row vectors the translation sits in row 3: a last row of (5, 2, 0, 1) gives the
    // position (5, 2, 0).
    element.set3Double(world.matrix[3][0], world.matrix[3][1], world.matrix[3][2]);
    element.setClean();
    status = positions.set(builder);
    if (!status)
        return status;
    // Marks the whole array clean, so that Maya does not ask for the same elements again until
    // worldMatrix changes.
    return positions.setAllClean();
}

} // namespace vnhost::dag
