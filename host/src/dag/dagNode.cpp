// The base of every node type in the DAG.
#include "dag/dagNode.h"

#include "dag/attributeAlgo.h"
#include "dag/dagAlgo.h"
#include "dag/locatorNode.h"
#include "dg/evaluation.h"
#include "dg/node.h"

#include <maya/MArrayDataBuilder.h>
#include <maya/MArrayDataHandle.h>
#include <maya/MDGContext.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MPlug.h>
#include <maya/MPxTransform.h>

namespace vnhost::dag {

// Defines the attributes that DAG nodes share and fills their four world and parent matrix
// outputs. A read of one of them reaches compute, which asks the virtual hooks for the local
// matrix and for whether to inherit, and computeWorldOutputs combines the answers with the
// parent's world matrix. Dirtying runs the other way, from a changed attribute down to the
// descendants' outputs. Nodes that do not derive from DagNode get the same outputs through a
// fallback that initialize installs. The static attribute handles are empty until initialize has
// run.
MObject DagNode::visibility;
MObject DagNode::intermediateObject;
MObject DagNode::templated;
MObject DagNode::worldMatrix;
MObject DagNode::worldInverseMatrix;
MObject DagNode::parentMatrix;
MObject DagNode::parentInverseMatrix;
MObject DagNode::boundingBoxMin, DagNode::boundingBoxMax, DagNode::boundingBoxSize, DagNode::center;

namespace {

MObject makeMatrixOutput(const char* longName, const char* shortName)
{
    MFnMatrixAttribute fn;
    MObject attr = fn.create(longName, shortName, MFnMatrixAttribute::kDouble);
    fn.setArray(true);
    // writeFirstElement asks the array for a builder, which an attribute must allow through this
    // setting.
    fn.setUsesArrayDataBuilder(true);
    fn.setWritable(false);
    // Not stored, because the value can be worked out again from the channels and the parent.
    fn.setStorable(false);
    fn.setAffectsWorldSpace(true);
    fn.setWorldSpace(true);
    return attr;
}

// Sets element 0, the node's one path, and marks it and the whole array clean, so that the next
// read can use the stored value. Both branches end in the same state; they differ only in how they
// reach the element.
MStatus writeFirstElement(MDataBlock& block, const MObject& attribute, const MMatrix& value)
{
    MStatus status;
    MArrayDataHandle array = block.outputArrayValue(attribute, &status);
    if (!status)
        return status;
    // Nearly always the array already holds just element 0: write it where it is rather than
    // build a copy of the array and copy that back.
    if (array.elementCount() == 1 && array.elementIndex() == 0) {
        MDataHandle element = array.outputValue(&status);
        if (!status)
            return status;
        element.asMatrix() = value;
        element.setClean();
        return array.setAllClean();
    }
    // Reached when the array is still empty or holds something other than a lone element 0. The
    // builder can add the missing element, but its content counts only once it is set back on the
    // array.
    MArrayDataBuilder builder = array.builder(&status);
    if (!status)
        return status;
    MDataHandle element = builder.addElement(0, &status);
    if (!status)
        return status;
    element.asMatrix() = value;
    element.setClean();
    status = array.set(builder);
    if (!status)
        return status;
    return array.setAllClean();
}

// The outputs of a plug-in DAG node that its compute leaves to the host: the world matrices and,
// for a plug-in locator, the locator's world position.
MStatus computePluginDagOutputs(MPxNode& user, const MPlug& plug, MDataBlock& block)
{
    // A DagNode has its own compute for these outputs, so a plug it passed on is unknown here too.
    if (dynamic_cast<DagNode*>(&user))
        return MStatus::kUnknownParameter;
    // A plug-in transform whose compute passed the matrix outputs on.
    if (auto* transform = dynamic_cast<MPxTransform*>(&user))
        return transform->MPxTransform::compute(plug, block);
    // Other MPxNode kinds may arrive here as well; those outside the DAG have no parent to take a
    // matrix from.
    const Node* node = Node::of(&user);
    if (!node || !node->type().isDag)
        return MStatus::kUnknownParameter;
    const MObject attribute = plug.attribute();
    // These nodes have no channels that place them, so the local matrix is identity and their
    // world matrix equals the parent's.
    if (DagNode::isWorldOutput(attribute))
        return DagNode::computeWorldOutputs(user.thisMObject(), block, MMatrix(), true);
    // Both tests are needed: the attribute must be the locator's position and the node must be of
    // a type that descends from locator.
    if (LocatorNode::isWorldPosition(attribute) && node->type().isA("locator"))
        return LocatorNode::computeWorldPosition(block);
    return MStatus::kUnknownParameter;
}

} // namespace

// The children are created first because the compound is built from them. The flags that follow
// apply to the compound, which is what the function set is attached to after the last create.
MObject DagNode::makeBoxTriple(const char* longName, const char* shortName,
    const char* const longs[3], const char* const shorts[3])
{
    MObject children[3];
    for (int i = 0; i < 3; ++i) {
        MFnNumericAttribute fn;
        children[i] = fn.create(longs[i], shorts[i], MFnNumericData::kDouble, 0.0);
    }
    MFnNumericAttribute fn;
    MObject triple = fn.create(longName, shortName, children[0], children[1], children[2]);
    // Internal, so reads are answered by the reader that installBoundsAttributes registers and not
    // by compute, which knows only the matrix outputs.
    fn.setInternal(true);
    fn.setWritable(false);
    fn.setStorable(false);
    fn.setHidden(true);
    return triple;
}

MStatus DagNode::initialize()
{
    // Gives plug-in nodes their world outputs; without it a plug-in locator that leaves
    // worldMatrix to the host would get no value.
    Evaluation::setBaseCompute(&computePluginDagOutputs);
    visibility = makeBool("visibility", "v", true, true);
    intermediateObject = makeBool("intermediateObject", "io", false, false);
    templated = makeBool("template", "tmp", false, false);
    worldMatrix = makeMatrixOutput("worldMatrix", "wm");
    worldInverseMatrix = makeMatrixOutput("worldInverseMatrix", "wim");
    parentMatrix = makeMatrixOutput("parentMatrix", "pm");
    parentInverseMatrix = makeMatrixOutput("parentInverseMatrix", "pim");
    {
        const char* const minLong[3] = {"boundingBoxMinX", "boundingBoxMinY", "boundingBoxMinZ"};
        const char* const minShort[3] = {"bbnx", "bbny", "bbnz"};
        const char* const maxLong[3] = {"boundingBoxMaxX", "boundingBoxMaxY", "boundingBoxMaxZ"};
        const char* const maxShort[3] = {"bbxx", "bbxy", "bbxz"};
        const char* const sizeLong[3]
            = {"boundingBoxSizeX", "boundingBoxSizeY", "boundingBoxSizeZ"};
        const char* const sizeShort[3] = {"bbsx", "bbsy", "bbsz"};
        // The children carry the boundingBoxCenter prefix although the compound itself is called
        // center.
        const char* const centerLong[3]
            = {"boundingBoxCenterX", "boundingBoxCenterY", "boundingBoxCenterZ"};
        const char* const centerShort[3] = {"bcx", "bcy", "bcz"};
        boundingBoxMin = makeBoxTriple("boundingBoxMin", "bbmn", minLong, minShort);
        boundingBoxMax = makeBoxTriple("boundingBoxMax", "bbmx", maxLong, maxShort);
        boundingBoxSize = makeBoxTriple("boundingBoxSize", "bbsi", sizeLong, sizeShort);
        center = makeBoxTriple("center", "c", centerLong, centerShort);
    }
    // Stops at the first attribute that cannot be added; those before it stay added. A new
    // attribute has to be listed here as well as created above.
    for (const MObject* attr : {&visibility, &intermediateObject, &templated, &worldMatrix,
             &worldInverseMatrix, &parentMatrix, &parentInverseMatrix, &boundingBoxMin,
             &boundingBoxMax, &boundingBoxSize, &center}) {
        const MStatus status = addAttribute(*attr);
        if (!status)
            return status;
    }
    return MStatus::kSuccess;
}

bool DagNode::isWorldOutput(const MObject& attribute)
{
    return attribute == worldMatrix || attribute == worldInverseMatrix || attribute == parentMatrix
        || attribute == parentInverseMatrix;
}

MStatus DagNode::compute(const MPlug& plug, MDataBlock& block)
{
    // Any one of the four plugs leads to all four being written, so reading the others afterwards
    // needs no second computation.
    if (isWorldOutput(plug.attribute()))
        return computeWorldOutputs(
            thisMObject(), block, localMatrix(block), inheritsParentTransform(block));
    return MStatus::kUnknownParameter;
}

MStatus DagNode::setDependentsDirty(const MPlug& plugBeingDirtied, MPlugArray&)
{
    // The plug array stays untouched because it can only name plugs of this node, while the
    // outputs to be dirtied belong to its descendants. With the base affectsWorldMatrix nothing is
    // passed on; a derived type must override it for each attribute that its localMatrix reads.
    if (affectsWorldMatrix(plugBeingDirtied.attribute()))
        dirtyWorldOutputs(thisMObject(), false);
    return MStatus::kSuccess;
}

bool DagNode::affectsWorldMatrix(const MObject&) const
{
    return false;
}

MMatrix DagNode::localMatrix(MDataBlock&)
{
    return MMatrix();
}

bool DagNode::inheritsParentTransform(MDataBlock&)
{
    return true;
}

MStatus DagNode::computeWorldOutputs(
    const MObject& node, MDataBlock& block, const MMatrix& local, bool inheritsParent)
{
    const MMatrix parent = parentWorldMatrix(node, block.context());
    // The local matrix comes first, as points are row vectors. A node at x = 1 under a parent at x
    // = 5 lands at x = 6; if it does not inherit, it lands at x = 1, but parentMatrix still says
    // 5.
    const MMatrix world = inheritsParent ? local * parent : local;
    MStatus status = writeFirstElement(block, worldMatrix, world);
    // Each write happens only if the one before succeeded, and the first failure is returned.
    if (status)
        status = writeFirstElement(block, worldInverseMatrix, world.inverse());
    if (status)
        status = writeFirstElement(block, parentMatrix, parent);
    if (status)
        status = writeFirstElement(block, parentInverseMatrix, parent.inverse());
    return status;
}

} // namespace vnhost::dag
