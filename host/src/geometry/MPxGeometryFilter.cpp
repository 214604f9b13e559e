// MPxGeometryFilter: the deformer base type's attributes and its evaluation of outputGeometry.
#include "base/output.h"
#include "dag/dagNode.h"
#include "geometry/deformerAlgo.h"
#include "geometry/meshData.h"
#include "geometry/objectSetNode.h"

#include <maya/MArrayDataHandle.h>
#include <maya/MDGContext.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnMatrixData.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MItGeometry.h>
#include <maya/MPlug.h>
#include <maya/MPxGeometryFilter.h>

MObject MPxGeometryFilter::input;
MObject MPxGeometryFilter::inputGeom;
MObject MPxGeometryFilter::groupId;
MObject MPxGeometryFilter::outputGeom;
MObject MPxGeometryFilter::envelope;

namespace {

/// nodeState value under which a deformer passes its input through.
constexpr short kHasNoEffect = 1;

MMatrix worldMatrixOf(const MObject& shape, const MDGContext& context)
{
    if (shape.isNull())
        return MMatrix();
    MPlug world = MPlug(shape, vnhost::dag::DagNode::worldMatrix).elementByLogicalIndex(0);
    MStatus status;
    const MObject data = world.asMObject(context, &status);
    if (!status)
        return MMatrix();
    return MFnMatrixData(data).matrix();
}

/// Evaluates outputGeometry[index] of `filter` into the block.
MStatus computeOutput(MPxGeometryFilter& filter, MDataBlock& block, unsigned int index)
{
    MStatus status;
    const MObject self = filter.thisMObject();
    MPlug inputElement = MPlug(self, MPxGeometryFilter::input).elementByLogicalIndex(index);
    MDataHandle inputGeometry
        = block.inputValue(inputElement.child(MPxGeometryFilter::inputGeom), &status);
    if (!status)
        return status;
    const unsigned int group = static_cast<unsigned int>(
        block.inputValue(inputElement.child(MPxGeometryFilter::groupId)).asInt());
    const short state = block.inputValue(MPxNode::state).asShort();

    MPlug outputElement = MPlug(self, MPxGeometryFilter::outputGeom).elementByLogicalIndex(index);
    MDataHandle output = block.outputValue(outputElement, &status);
    if (!status)
        return status;
    // The previous output's point buffer, when nothing else holds that mesh or shares its
    // points, is handed to the new output: a deformer that writes every point then fills it
    // again instead of allocating (and faulting in) a new one each evaluation.
    std::shared_ptr<std::vector<MPoint>> spare;
    {
        const MObject previous = output.asMesh();
        vnhost::geometry::MeshData* old = vnhost::geometry::MeshData::from(previous);
        // Two holders: the output value itself and `previous`.
        if (old && previous.shared().use_count() == 2)
            spare = old->releasePoints();
    }
    status = output.copy(inputGeometry);
    if (!status)
        return status;

    vnhost::geometry::MeshData* mesh = vnhost::geometry::MeshData::from(output.asMesh());
    if (mesh)
        mesh->setSpareBuffer(std::move(spare));
    if (mesh && state != kHasNoEffect) {
        vnhost::geometry::DeformContext context;
        context.mesh = mesh;
        context.component = vnhost::geometry::deformedComponentOf(self, index);
        context.worldMatrix
            = worldMatrixOf(vnhost::geometry::outputShapeOf(self, index), block.context());
        vnhost::geometry::DeformScope scope(context);
        MItGeometry iter(output, group, false, &status);
        if (!status)
            return status;
        status = filter.deform(block, iter, context.worldMatrix, index);
        if (!status) {
            vnhost::output::error("The deformer '" + filter.name().str()
                + "' failed to deform geometry " + std::to_string(index) + ".");
            return status;
        }
    }
    output.setClean();
    return MStatus::kSuccess;
}

} // namespace

MPxGeometryFilter::MPxGeometryFilter() = default;
MPxGeometryFilter::~MPxGeometryFilter() = default;

MPxNode::Type MPxGeometryFilter::type() const
{
    return kGeometryFilter;
}

MStatus MPxGeometryFilter::compute(const MPlug& plug, MDataBlock& block)
{
    if (plug.attribute() != outputGeom)
        return MStatus::kUnknownParameter;
    // Every geometry is deformed whenever one is asked for: the array and all its elements are
    // then clean together, so the next change of an input dirties (and reaches past) them all.
    for (unsigned int index : vnhost::geometry::inputIndices(thisMObject())) {
        const MStatus status = computeOutput(*this, block, index);
        if (!status)
            return status;
    }
    if (plug.isElement())
        block.outputValue(plug).setClean();
    MArrayDataHandle outputs = block.outputArrayValue(outputGeom);
    outputs.setAllClean();
    block.setClean(outputGeom);
    return MStatus::kSuccess;
}

MStatus MPxGeometryFilter::deform(MDataBlock&, MItGeometry&, const MMatrix&, unsigned int)
{
    return MStatus::kSuccess;
}

MObject& MPxGeometryFilter::accessoryAttribute() const
{
    static MObject s_none;
    s_none = MObject();
    return s_none;
}

MStatus MPxGeometryFilter::accessoryNodeSetup(MDagModifier&)
{
    return MStatus::kSuccess;
}

void MPxGeometryFilter::setModifiedCallback(MSelectionList&, bool) { }

void MPxGeometryFilter::setUseExistingConnectionWhenSetEditing(bool state)
{
    m_useExistingConnection = state;
}

MStatus MPxGeometryFilter::setDeformationDetails(unsigned int flags)
{
    if (flags & ~static_cast<unsigned int>(kDeformsUVs | kDeformsColors))
        return MStatus::kInvalidParameter;
    m_deformationDetails = flags;
    return MStatus::kSuccess;
}

unsigned int MPxGeometryFilter::getDeformationDetails(MStatus* ReturnStatus)
{
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return m_deformationDetails;
}

namespace vnhost::geometry {

MStatus initializeGeometryFilter()
{
    // A deformer reads its points from its deformer set when it computes, so an edit of the set
    // has to dirty it like an input change would.
    setSetMembersChangedHook(&deformerSetMembersChanged);

    MStatus status;
    MFnTypedAttribute typed;
    MPxGeometryFilter::inputGeom
        = typed.create("inputGeometry", "ig", MFnData::kMesh, MObject::kNullObj, &status);
    if (!status)
        return status;
    typed.setStorable(false);

    MFnNumericAttribute numeric;
    MPxGeometryFilter::groupId = numeric.create("groupId", "gi", MFnNumericData::kInt, 0, &status);
    if (!status)
        return status;

    MFnCompoundAttribute compound;
    MPxGeometryFilter::input = compound.create("input", "ip", &status);
    if (!status)
        return status;
    compound.addChild(MPxGeometryFilter::inputGeom);
    compound.addChild(MPxGeometryFilter::groupId);
    compound.setArray(true);
    compound.setUsesArrayDataBuilder(true);

    MPxGeometryFilter::outputGeom
        = typed.create("outputGeometry", "og", MFnData::kMesh, MObject::kNullObj, &status);
    if (!status)
        return status;
    typed.setArray(true);
    typed.setUsesArrayDataBuilder(true);
    typed.setWritable(false);
    typed.setStorable(false);

    MPxGeometryFilter::envelope
        = numeric.create("envelope", "en", MFnNumericData::kFloat, 1.0, &status);
    if (!status)
        return status;
    numeric.setKeyable(true);
    numeric.setSoftMin(0.0);
    numeric.setSoftMax(1.0);

    for (const MObject* attr :
        {&MPxGeometryFilter::input, &MPxGeometryFilter::outputGeom, &MPxGeometryFilter::envelope}) {
        status = MPxNode::addAttribute(*attr);
        if (!status)
            return status;
    }
    for (const MObject* attr : {&MPxGeometryFilter::input, &MPxGeometryFilter::inputGeom,
             &MPxGeometryFilter::groupId, &MPxGeometryFilter::envelope}) {
        status = MPxNode::attributeAffects(*attr, MPxGeometryFilter::outputGeom);
        if (!status)
            return status;
    }
    return MStatus::kSuccess;
}

} // namespace vnhost::geometry
