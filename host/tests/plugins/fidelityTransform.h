// A plug-in transform of the fidelity test plug-in, written as the devkit's rocking transform
// examples are: an extra "rock" angle that tilts the matrix about X, through its own matrix class.
#pragma once

#include <maya/MPxCommand.h>
#include <maya/MPxTransform.h>
#include <maya/MPxTransformationMatrix.h>
#include <maya/MTypeId.h>

/// The matrix: the usual channels, then a turn of `rockAngle` radians about X applied first.
class FidelityRockMatrix : public MPxTransformationMatrix {
public:
    typedef MPxTransformationMatrix ParentClass;
    static MTypeId id;
    static MPxTransformationMatrix* creator();
    MMatrix asMatrix() const override;
    double rockAngle = 0.0;
};

/// fidelityRock: a transform with a `rock` angle (degrees in the UI) that stays above the
/// ground: sets of its translate pass validateAndSetValue, which keeps Y at 0 or more, and its
/// X rotation stays within the node's rotate limits (a quarter turn either way).
class FidelityRock : public MPxTransform {
public:
    static MTypeId id;
    static MObject rock;
    static void* creator();
    static MStatus initialize();
    MPxTransformationMatrix* createTransformationMatrix() override;
    MStatus computeLocalTransformation(MPxTransformationMatrix* xform, MDataBlock& data) override;
    void postConstructor() override;
    MStatus validateAndSetValue(const MPlug& plug, const MDataHandle& handle) override;
};

/// fidelityPost: a transform written against an older devkit, which has only the context form of
/// validateAndSetValue: it keeps translateZ at most 10 above translateY, reading and writing
/// through the node's data block (forceCache).
class FidelityPost : public MPxTransform {
public:
    static MTypeId id;
    static void* creator();
    static MStatus initialize();
    using MPxTransform::validateAndSetValue;
    MStatus validateAndSetValue(
        const MPlug& plug, const MDataHandle& handle, const MDGContext& context) override;
};

/// fidelityCopyXform NODE: copies the plug-in transform object of NODE and assigns the copy to
/// a second one; returns {whether the copy names NODE, its rotate X maximum in degrees (0 when
/// not limited), whether its matrix object is its own with the source's translation}.
class FidelityCopyXform : public MPxCommand {
public:
    static void* creator();
    static MSyntax newSyntax();
    MStatus doIt(const MArgList& args) override;
};
