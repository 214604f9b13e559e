// The transform node: a DAG node with translate, rotate, scale, shear, pivots and rotate axis.
#pragma once

#include "dag/dagNode.h"
#include "dag/transformAlgo.h"

namespace vnhost::dag {

/// "transform". Its `matrix` output is localMatrix() of its channels (see transformAlgo.h),
/// `inverseMatrix` the inverse and `xformMatrix` the same matrix as `matrix`; every channel
/// affects them and the world outputs. Distances are centimetres and angles radians as stored.
class TransformNode : public DagNode {
public:
    static MObject translate, translateX, translateY, translateZ;
    static MObject rotate, rotateX, rotateY, rotateZ;
    static MObject scale, scaleX, scaleY, scaleZ;
    static MObject shear, shearXY, shearXZ, shearYZ;
    static MObject rotatePivot, rotatePivotX, rotatePivotY, rotatePivotZ;
    static MObject rotatePivotTranslate, rotatePivotTranslateX, rotatePivotTranslateY,
        rotatePivotTranslateZ;
    static MObject scalePivot, scalePivotX, scalePivotY, scalePivotZ;
    static MObject scalePivotTranslate, scalePivotTranslateX, scalePivotTranslateY,
        scalePivotTranslateZ;
    static MObject rotateAxis, rotateAxisX, rotateAxisY, rotateAxisZ;
    static MObject rotateOrder;
    static MObject inheritsTransform;
    static MObject displayHandle;
    static MObject matrix;
    static MObject inverseMatrix;
    static MObject xformMatrix;

    static void* creator();
    static MStatus initialize();

    MStatus compute(const MPlug& plug, MDataBlock& block) override;

    /// Whether `attribute` is one of the matrix inputs of transforms and joints (any channel
    /// that makes up the matrix, or a child of one, and inheritsTransform).
    static bool isMatrixInput(const MObject& attribute);

    /// The channels as the block holds them (evaluating connections).
    virtual TransformValues readValues(MDataBlock& block);

protected:
    MMatrix localMatrix(MDataBlock& block) override;
    bool inheritsParentTransform(MDataBlock& block) override;
    bool affectsWorldMatrix(const MObject& attribute) const override;

    /// Registers `input` as affecting every matrix output of the node.
    static MStatus affectsMatrices(const MObject& input);
    /// Adds the attribute and records it as a matrix input.
    static MStatus addMatrixInput(const MObject& input);
};

} // namespace vnhost::dag
