// The plug-in transform of the fidelity test plug-in.
#include "fidelityTransform.h"

#include <maya/MAngle.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>

#include <algorithm>
#include <cmath>

MTypeId FidelityRockMatrix::id(0x0007F110);
MTypeId FidelityRock::id(0x0007F111);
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
    mustCallValidateAndSet(translate);
    mustCallValidateAndSet(rotateX);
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
    if (auto* rocking = dynamic_cast<FidelityRockMatrix*>(xform))
        rocking->rockAngle = data.inputValue(rock).asAngle().asRadians();
    return MPxTransform::computeLocalTransformation(xform, data);
}

void FidelityRock::postConstructor()
{
    MPxTransform::postConstructor();
    setLimit(MFnTransform::kRotateMinX, -M_PI / 2);
    setLimit(MFnTransform::kRotateMaxX, M_PI / 2);
    enableLimit(MFnTransform::kRotateMinX, true);
    enableLimit(MFnTransform::kRotateMaxX, true);
}

MStatus FidelityRock::validateAndSetValue(const MPlug& plug, const MDataHandle& handle)
{
    if (plug.attribute() == rotateX) {
        double angle = handle.asDouble();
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
        for (unsigned int axis = 0; axis < 3 && status; ++axis)
            status = MPlug(plug).child(axis).setValue(
                axis == 1 ? std::max(0.0, value[axis]) : value[axis]);
        return status;
    }
    return MPxTransform::validateAndSetValue(plug, handle);
}
