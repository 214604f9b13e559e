// MPxDeformerNode: per-point weights on top of the geometry filter.
#include "geometry/deformerAlgo.h"

#include <maya/MArrayDataHandle.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MPxDeformerNode.h>

MObject MPxDeformerNode::weightList;
MObject MPxDeformerNode::weights;

MPxDeformerNode::MPxDeformerNode() = default;
MPxDeformerNode::~MPxDeformerNode() = default;

MPxNode::Type MPxDeformerNode::type() const
{
    return kDeformerNode;
}

float MPxDeformerNode::weightValue(MDataBlock& block, unsigned int multiIndex, unsigned int wtIndex)
{
    MStatus status;
    MArrayDataHandle lists = block.inputArrayValue(weightList, &status);
    if (!status || !lists.jumpToElement(multiIndex))
        return 1.0f;
    MDataHandle list = lists.inputValue(&status);
    if (!status)
        return 1.0f;
    MArrayDataHandle values(list.child(weights), &status);
    if (!status || !values.jumpToElement(wtIndex))
        return 1.0f;
    MDataHandle value = values.inputValue(&status);
    return status ? value.asFloat() : 1.0f;
}

namespace vnhost::geometry {

MStatus initializeWeightGeometryFilter()
{
    MStatus status;
    MFnNumericAttribute numeric;
    MPxDeformerNode::weights = numeric.create("weights", "w", MFnNumericData::kFloat, 1.0, &status);
    if (!status)
        return status;
    numeric.setArray(true);
    numeric.setUsesArrayDataBuilder(true);

    MFnCompoundAttribute compound;
    MPxDeformerNode::weightList = compound.create("weightList", "wl", &status);
    if (!status)
        return status;
    compound.addChild(MPxDeformerNode::weights);
    compound.setArray(true);
    compound.setUsesArrayDataBuilder(true);

    status = MPxNode::addAttribute(MPxDeformerNode::weightList);
    if (!status)
        return status;
    for (const MObject* attr : {&MPxDeformerNode::weightList, &MPxDeformerNode::weights}) {
        status = MPxNode::attributeAffects(*attr, MPxGeometryFilter::outputGeom);
        if (!status)
            return status;
    }
    return MStatus::kSuccess;
}

} // namespace vnhost::geometry
