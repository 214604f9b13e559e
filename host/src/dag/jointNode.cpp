// The joint node.
#include "dag/jointNode.h"

#include "dag/attributeAlgo.h"

#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>

namespace vnhost::dag {

// Extends the transform node with the joint's own channels and hands the ones that shape its
// matrix to the shared transform code. initialize fills the static handles and adds the
// attributes; readValues later uses those handles to read the data block, so it depends on
// initialize having run. The base class reads the ordinary transform channels first, and the joint
// values are laid over that result.
MObject JointNode::jointOrient, JointNode::jointOrientX, JointNode::jointOrientY,
    JointNode::jointOrientZ;
MObject JointNode::segmentScaleCompensate;
MObject JointNode::inverseScale, JointNode::inverseScaleX, JointNode::inverseScaleY,
    JointNode::inverseScaleZ;
MObject JointNode::preferredAngle, JointNode::preferredAngleX, JointNode::preferredAngleY,
    JointNode::preferredAngleZ;
MObject JointNode::radius;

void* JointNode::creator()
{
    return new JointNode();
}

MStatus JointNode::initialize()
{
    MStatus status;
    jointOrient = makeTriple("jointOrient", "jo", TripleUnit::Angle, 0.0, jointOrientX,
        jointOrientY, jointOrientZ, false);
    segmentScaleCompensate = makeBool("segmentScaleCompensate", "ssc", true, false);
    inverseScale = makeTriple("inverseScale", "is", TripleUnit::Plain, 1.0, inverseScaleX,
        inverseScaleY, inverseScaleZ, false);
    preferredAngle = makeTriple("preferredAngle", "pa", TripleUnit::Angle, 0.0, preferredAngleX,
        preferredAngleY, preferredAngleZ, false);
    radius = makeDouble("radius", "radi", 1.0, false);

    // These three are the joint channels that readValues passes on to the matrix, so they go
    // through addMatrixInput. preferredAngle and radius below are added plainly because readValues
    // does not read them.
    for (const MObject* input : {&jointOrient, &segmentScaleCompensate, &inverseScale}) {
        status = addMatrixInput(*input);
        if (!status)
            return status;
    }
    for (const MObject* attr : {&preferredAngle, &radius}) {
        status = addAttribute(*attr);
        if (!status)
            return status;
    }
    return MStatus::kSuccess;
}

TransformValues JointNode::readValues(MDataBlock& block)
{
    TransformValues v = TransformNode::readValues(block);
    // localMatrix picks the joint formula by this flag; without it the joint values set below
    // would be ignored.
    v.isJoint = true;
    v.jointOrient = readTriple(block, jointOrient);
    v.inverseScale = readTriple(block, inverseScale);
    v.segmentScaleCompensate = block.inputValue(segmentScaleCompensate).asBool();
    return v;
}

} // namespace vnhost::dag
