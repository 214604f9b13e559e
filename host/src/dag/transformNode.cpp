// The transform node.
#include "dag/transformNode.h"

#include "dag/attributeAlgo.h"
#include "dag/pluginTransform.h"
#include "dg/attribute.h"

#include <maya/MAngle.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MDistance.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MPlug.h>

#include <algorithm>
#include <vector>

namespace vnhost::dag {

// Defines the transform node's attributes, declares which of them its matrices depend on, and
// computes the local matrix. Initialization creates the attributes, adds them to the node type and
// records the matrix inputs in one list shared by the whole type family; isMatrixInput later
// searches that list to tell whether a change concerns the world matrix. On evaluation, compute
// gathers the inputs from the data block into a TransformValues, turns that into a matrix and
// fills the local outputs, passing other plugs to DagNode.
MObject TransformNode::translate, TransformNode::translateX, TransformNode::translateY,
    TransformNode::translateZ;
MObject TransformNode::rotate, TransformNode::rotateX, TransformNode::rotateY,
    TransformNode::rotateZ;
MObject TransformNode::scale, TransformNode::scaleX, TransformNode::scaleY, TransformNode::scaleZ;
MObject TransformNode::shear, TransformNode::shearXY, TransformNode::shearXZ,
    TransformNode::shearYZ;
MObject TransformNode::rotatePivot, TransformNode::rotatePivotX, TransformNode::rotatePivotY,
    TransformNode::rotatePivotZ;
MObject TransformNode::rotatePivotTranslate, TransformNode::rotatePivotTranslateX,
    TransformNode::rotatePivotTranslateY, TransformNode::rotatePivotTranslateZ;
MObject TransformNode::scalePivot, TransformNode::scalePivotX, TransformNode::scalePivotY,
    TransformNode::scalePivotZ;
MObject TransformNode::scalePivotTranslate, TransformNode::scalePivotTranslateX,
    TransformNode::scalePivotTranslateY, TransformNode::scalePivotTranslateZ;
MObject TransformNode::rotateAxis, TransformNode::rotateAxisX, TransformNode::rotateAxisY,
    TransformNode::rotateAxisZ;
MObject TransformNode::rotateOrder;
MObject TransformNode::inheritsTransform;
MObject TransformNode::displayHandle;
MObject TransformNode::matrix;
MObject TransformNode::inverseMatrix;
MObject TransformNode::xformMatrix;

namespace {

/// Every matrix input of transforms and derived types (joints add theirs).
std::vector<const Attribute*>& matrixInputs()
{
    // A function-local static is built on first use, so it is ready whichever type initializes
    // first.
    static std::vector<const Attribute*> inputs;
    return inputs;
}

// The result is derived from the inputs, so it is neither writable from outside nor stored with
// the scene.
MObject makeMatrixOutput(const char* longName, const char* shortName)
{
    MFnMatrixAttribute fn;
    MObject attr = fn.create(longName, shortName, MFnMatrixAttribute::kDouble);
    fn.setWritable(false);
    fn.setStorable(false);
    return attr;
}

void setOutput(MDataBlock& block, const MObject& attribute, const MMatrix& value)
{
    MDataHandle handle = block.outputValue(attribute);
    handle.asMatrix() = value;
    // Marks the value as up to date, so that asking for this output again does not trigger another
    // compute until an input changes.
    handle.setClean();
}

} // namespace

void* TransformNode::creator()
{
    return new TransformNode();
}

// Declares that a change to the input makes all five matrices, local and world, out of date. It
// stops at the first dependency that fails.
MStatus TransformNode::affectsMatrices(const MObject& input)
{
    for (const MObject* output :
        {&matrix, &inverseMatrix, &xformMatrix, &worldMatrix, &worldInverseMatrix}) {
        const MStatus status = attributeAffects(input, *output);
        if (!status)
            return status;
    }
    return MStatus::kSuccess;
}

// Each step runs only if the one before it succeeded, so an attribute that failed to register
// never enters the list.
MStatus TransformNode::addMatrixInput(const MObject& input)
{
    MStatus status = addAttribute(input);
    if (status)
        status = affectsMatrices(input);
    if (status)
        matrixInputs().push_back(Attribute::from(input));
    return status;
}

bool TransformNode::isMatrixInput(const MObject& attribute)
{
    const auto& inputs = matrixInputs();
    // The list mostly holds compounds, so the search climbs from the attribute to its parents:
    // translateX is not listed itself, but its parent translate is, and the answer is true. A null
    // attribute pointer ends the loop at once and gives false.
    for (const Attribute* a = Attribute::from(attribute); a; a = a->parent()) {
        if (std::find(inputs.begin(), inputs.end(), a) != inputs.end())
            return true;
    }
    return false;
}

bool TransformNode::affectsWorldMatrix(const MObject& attribute) const
{
    return isMatrixInput(attribute);
}

MStatus TransformNode::initialize()
{
    MStatus status;
    // Empties the list so that a repeated initialization does not keep pointers from the previous
    // one. Inputs that a derived type adds must therefore come after this call, or they would be
    // lost.
    matrixInputs().clear();

    translate = makeTriple(
        "translate", "t", TripleUnit::Distance, 0.0, translateX, translateY, translateZ, true);
    rotate = makeTriple("rotate", "r", TripleUnit::Angle, 0.0, rotateX, rotateY, rotateZ, true);
    // The default is 1 because a zero scale would collapse the matrix and leave it without an
    // inverse.
    scale = makeTriple("scale", "s", TripleUnit::Plain, 1.0, scaleX, scaleY, scaleZ, true);
    {
        // Shear children are named by the axis pair they couple.
        MFnNumericAttribute fn;
        shearXY = fn.create("shearXY", "shxy", MFnNumericData::kDouble, 0.0);
        shearXZ = fn.create("shearXZ", "shxz", MFnNumericData::kDouble, 0.0);
        shearYZ = fn.create("shearYZ", "shyz", MFnNumericData::kDouble, 0.0);
        // The child order XY, XZ, YZ is also the order in which the channel table of the transform
        // edits maps them to vector components 0, 1 and 2.
        shear = fn.create("shear", "sh", shearXY, shearXZ, shearYZ);
    }
    rotatePivot = makeTriple("rotatePivot", "rp", TripleUnit::Distance, 0.0, rotatePivotX,
        rotatePivotY, rotatePivotZ, false);
    rotatePivotTranslate = makeTriple("rotatePivotTranslate", "rpt", TripleUnit::Distance, 0.0,
        rotatePivotTranslateX, rotatePivotTranslateY, rotatePivotTranslateZ, false);
    scalePivot = makeTriple("scalePivot", "sp", TripleUnit::Distance, 0.0, scalePivotX, scalePivotY,
        scalePivotZ, false);
    scalePivotTranslate = makeTriple("scalePivotTranslate", "spt", TripleUnit::Distance, 0.0,
        scalePivotTranslateX, scalePivotTranslateY, scalePivotTranslateZ, false);
    rotateAxis = makeTriple(
        "rotateAxis", "ra", TripleUnit::Angle, 0.0, rotateAxisX, rotateAxisY, rotateAxisZ, false);
    {
        MFnEnumAttribute fn;
        rotateOrder = fn.create("rotateOrder", "ro", 0);
        const char* orders[] = {"xyz", "yzx", "zxy", "xzy", "yxz", "zyx"};
        // The field number is cast straight to RotateOrder when values are read, so the position
        // of each name must match that enum: "zxy" is stored as 2. Reordering the names would
        // change the meaning of stored values.
        for (short i = 0; i < 6; ++i)
            fn.addField(orders[i], i);
    }
    inheritsTransform = makeBool("inheritsTransform", "it", true, false);
    displayHandle = makeBool("displayHandle", "dh", false, false);
    matrix = makeMatrixOutput("matrix", "m");
    inverseMatrix = makeMatrixOutput("inverseMatrix", "im");
    xformMatrix = makeMatrixOutput("xformMatrix", "xm");

    // Only the compounds are passed; their children are recognized through the parent walk in
    // isMatrixInput.
    for (const MObject* input : {&translate, &rotate, &scale, &shear, &rotatePivot,
             &rotatePivotTranslate, &scalePivot, &scalePivotTranslate, &rotateAxis, &rotateOrder}) {
        status = addMatrixInput(*input);
        if (!status)
            return status;
    }
    // Not sent through addMatrixInput, which would also make the local matrices depend on it.
    // Inheriting from the parent changes only the world matrices, so just those two dependencies
    // are declared.
    status = addAttribute(inheritsTransform);
    if (status)
        status = attributeAffects(inheritsTransform, worldMatrix);
    if (status)
        status = attributeAffects(inheritsTransform, worldInverseMatrix);
    if (!status)
        return status;
    // Listed by hand, because affectsWorldMatrix must still answer true for it.
    matrixInputs().push_back(Attribute::from(inheritsTransform));
    // No dependency is declared for displayHandle, so toggling it leaves the matrices valid.
    for (const MObject* attr : {&displayHandle, &matrix, &inverseMatrix, &xformMatrix}) {
        status = addAttribute(*attr);
        if (!status)
            return status;
    }
    bindPluginTransformAttributes();
    return MStatus::kSuccess;
}

// Reads through the data block, so connected inputs are evaluated first. Joint members are not
// filled in here.
TransformValues TransformNode::readValues(MDataBlock& block)
{
    TransformValues v;
    v.translate = readTriple(block, translate);
    v.rotate = readTriple(block, rotate);
    v.rotateOrder = static_cast<RotateOrder>(block.inputValue(rotateOrder).asShort());
    v.scale = readTriple(block, scale);
    v.shear = readTriple(block, shear);
    v.rotatePivot = readTriple(block, rotatePivot);
    v.rotatePivotTranslate = readTriple(block, rotatePivotTranslate);
    v.scalePivot = readTriple(block, scalePivot);
    v.scalePivotTranslate = readTriple(block, scalePivotTranslate);
    v.rotateAxis = readTriple(block, rotateAxis);
    return v;
}

MMatrix TransformNode::localMatrix(MDataBlock& block)
{
    // The dag:: qualifier is needed: inside the class, the unqualified name finds this member and
    // hides the free function that builds the matrix.
    return dag::localMatrix(readValues(block));
}

bool TransformNode::inheritsParentTransform(MDataBlock& block)
{
    return block.inputValue(inheritsTransform).asBool();
}

MStatus TransformNode::compute(const MPlug& plug, MDataBlock& block)
{
    const MObject attribute = plug.attribute();
    // The three outputs come from the same local matrix, so a request for one fills and cleans
    // them all, and the other two need no compute of their own. Here xformMatrix receives the same
    // value as matrix.
    if (attribute == matrix || attribute == inverseMatrix || attribute == xformMatrix) {
        const MMatrix local = localMatrix(block);
        setOutput(block, matrix, local);
        setOutput(block, inverseMatrix, local.inverse());
        setOutput(block, xformMatrix, local);
        return MStatus::kSuccess;
    }
    return DagNode::compute(plug, block);
}

} // namespace vnhost::dag
