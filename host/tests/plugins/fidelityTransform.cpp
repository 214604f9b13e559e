// The plug-in transform of the fidelity test plug-in.
#include "fidelityTransform.h"

#include <maya/MAngle.h>
#include <maya/MArgList.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MDoubleArray.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>
#include <maya/MSyntax.h>

#include <algorithm>
#include <cmath>

// Implements two transforms that restrict the values set on them, and a command that checks how
// transform objects copy. For the rock node, an angle travels from the attribute through
// computeLocalTransformation into the node's matrix object, whose asMatrix adds the tilt. Values
// being set take another path: attributes marked with mustCallValidateAndSet go to
// validateAndSetValue, which clamps and stores them. The rock node stores through plugs, the post
// node straight into its data block.
MTypeId FidelityRockMatrix::id(0x0007F110);
MTypeId FidelityRock::id(0x0007F111);
MTypeId FidelityPost::id(0x0007F112);
MObject FidelityRock::rock;

MPxTransformationMatrix* FidelityRockMatrix::creator()
{
    return new FidelityRockMatrix;
}

MMatrix FidelityRockMatrix::asMatrix() const
{
    MMatrix tilt;
    tilt[1][1] = std::cos(rockAngle);
    tilt[1][2] = std::sin(rockAngle);
    tilt[2][1] = -std::sin(rockAngle);
    tilt[2][2] = std::cos(rockAngle);
    // Maya multiplies row vectors from the left, so the left factor acts first: the tilt turns
    // points before the usual channels move them. At a quarter turn, (0, 1, 0) tilts to (0, 0, 1).
    return tilt * ParentClass::asMatrix();
}

void* FidelityRock::creator()
{
    return new FidelityRock;
}

MStatus FidelityRock::initialize()
{
    MFnUnitAttribute unit;
    rock = unit.create("rock", "rk", MFnUnitAttribute::kAngle, 0.0);
    unit.setKeyable(true);
    MStatus status = addAttribute(rock);
    // Maya hands sets of an attribute to validateAndSetValue once it is marked like this; unmarked
    // ones may bypass the clamping.
    mustCallValidateAndSet(translate);
    mustCallValidateAndSet(rotateX);
    // Without these links a change of rock would not dirty the matrices, and they would keep the
    // old tilt.
    for (MObject* output : {&matrix, &inverseMatrix, &worldMatrix, &worldInverseMatrix})
        if (status)
            status = attributeAffects(rock, *output);
    return status;
}

MPxTransformationMatrix* FidelityRock::createTransformationMatrix()
{
    return new FidelityRockMatrix;
}

MStatus FidelityRock::computeLocalTransformation(MPxTransformationMatrix* xform, MDataBlock& data)
{
    // The cast succeeds for the matrix made by createTransformationMatrix; with another matrix
    // class rock has no effect. The angle is stored in radians, as asMatrix passes it to sin and
    // cos.
    if (auto* rocking = dynamic_cast<FidelityRockMatrix*>(xform))
        rocking->rockAngle = data.inputValue(rock).asAngle().asRadians();
    return MPxTransform::computeLocalTransformation(xform, data);
}

void FidelityRock::postConstructor()
{
    MPxTransform::postConstructor();
    // Limits are in radians and get their values before being enabled, so they never act with
    // other bounds.
    setLimit(MFnTransform::kRotateMinX, -M_PI / 2);
    setLimit(MFnTransform::kRotateMaxX, M_PI / 2);
    enableLimit(MFnTransform::kRotateMinX, true);
    enableLimit(MFnTransform::kRotateMaxX, true);
}

MStatus FidelityRock::validateAndSetValue(const MPlug& plug, const MDataHandle& handle)
{
    if (plug.attribute() == rotateX) {
        double angle = handle.asDouble();
        // Each bound counts only while enabled, so switching a limit off on the node lifts the
        // clamp on that side.
        if (isLimited(MFnTransform::kRotateMinX))
            angle = std::max(angle, limitValue(MFnTransform::kRotateMinX));
        if (isLimited(MFnTransform::kRotateMaxX))
            angle = std::min(angle, limitValue(MFnTransform::kRotateMaxX));
        MPlug target(plug);
        return target.setValue(angle);
    }
    if (plug.attribute() == translateY) {
        MPlug target(plug);
        return target.setValue(std::max(0.0, handle.asDouble()));
    }
    if (plug.attribute() == translate) {
        const double3& value = handle.asDouble3();
        MStatus status;
        // Sets the children one by one and stops at the first failure. A translate of (1, -2, 3)
        // is stored as (1, 0, 3).
        for (unsigned int axis = 0; axis < 3 && status; ++axis)
            status = MPlug(plug).child(axis).setValue(
                axis == 1 ? std::max(0.0, value[axis]) : value[axis]);
        return status;
    }
    return MPxTransform::validateAndSetValue(plug, handle);
}

void* FidelityPost::creator()
{
    return new FidelityPost;
}

MStatus FidelityPost::initialize()
{
    mustCallValidateAndSet(translateZ);
    return MStatus::kSuccess;
}

MStatus FidelityPost::validateAndSetValue(
    const MPlug& plug, const MDataHandle& handle, const MDGContext& context)
{
    if (plug.attribute() == translateZ) {
        // The limit is 10 above translateY, read through the node's data block.
        MDataBlock block = forceCache();
        const double limit = 10.0 + block.inputValue(translateY).asDouble();
        // With translateY at 3 the limit is 13, so a set of 20 stores 13 and a set of 5 stays 5.
        // Marking the value clean tells Maya that what was written is current.
        MDataHandle z = block.outputValue(translateZ);
        z.setDouble(std::min(limit, handle.asDouble()));
        block.setClean(translateZ);
        return MStatus::kSuccess;
    }
    return MPxTransform::validateAndSetValue(plug, handle, context);
}

void* FidelityCopyXform::creator()
{
    return new FidelityCopyXform;
}

MSyntax FidelityCopyXform::newSyntax()
{
    MSyntax syntax;
    syntax.setObjectType(MSyntax::kStringObjects, 1, 1);
    return syntax;
}

MStatus FidelityCopyXform::doIt(const MArgList& args)
{
    MSelectionList list;
    MObject node;
    if (!list.add(args.asString(0)) || !list.getDependNode(0, node))
        return MStatus::kInvalidParameter;
    // userNode gives null for nodes that are not from a plug-in, and the cast passes null on, so
    // both cases end in the error below.
    auto* source = dynamic_cast<MPxTransform*>(MFnDependencyNode(node).userNode());
    if (!source) {
        displayError("fidelityCopyXform: not a plug-in transform");
        return MStatus::kInvalidParameter;
    }
    MPxTransform copy(*source);
    MPxTransform assigned;
    assigned = copy;
    MDoubleArray result;
    result.append(assigned.thisMObject() == node ? 1 : 0);
    result.append(assigned.isLimited(MFnTransform::kRotateMaxX)
            ? assigned.limitValue(MFnTransform::kRotateMaxX) * 180.0 / M_PI
            : 0.0);
    // The translation must be non-zero for this to hold; at the origin a matrix that lost its
    // values would look the same as a copied one. Move the node before running the command.
    const bool own = assigned.transformationMatrixPtr() != source->transformationMatrixPtr()
        && assigned.transformationMatrix().translation().isEquivalent(
            source->transformationMatrix().translation())
        && source->transformationMatrix().translation().length() > 0;
    result.append(own ? 1 : 0);
    setResult(result);
    return MStatus::kSuccess;
}
