// The node kinds of the fidelity test plug-in.
#include "fidelityNodes.h"

#include <maya/MArrayDataBuilder.h>
#include <maya/MArrayDataHandle.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MItGeometry.h>
#include <maya/MPlug.h>
#include <maya/MPoint.h>

#include <GL/gl.h>

// Supplies three small nodes that Maya drives through their callbacks. Each initialize fills the
// static attribute handles, which the other methods then use to find values, so it has to run
// first. The ramp and the deformer read the data block passed to them, while the marker gets none
// when drawn and reads its size through a plug.
MTypeId FidelityRamp::id(0x0007F100);
MObject FidelityRamp::start, FidelityRamp::step, FidelityRamp::count, FidelityRamp::outValues;

void* FidelityRamp::creator()
{
    return new FidelityRamp;
}

MStatus FidelityRamp::initialize()
{
    MFnNumericAttribute numeric;
    start = numeric.create("start", "st", MFnNumericData::kDouble, 0.0);
    step = numeric.create("step", "sp", MFnNumericData::kDouble, 1.0);
    count = numeric.create("count", "ct", MFnNumericData::kInt, 3);
    // The setters act on the attribute created last, so this range belongs to count and the array
    // settings below to outValues.
    numeric.setMin(0);
    numeric.setMax(1000);
    outValues = numeric.create("outValues", "ov", MFnNumericData::kDouble, 0.0);
    numeric.setArray(true);
    numeric.setUsesArrayDataBuilder(true);
    numeric.setWritable(false);
    numeric.setStorable(false);
    for (MObject* attribute : {&start, &step, &count, &outValues})
        addAttribute(*attribute);
    for (MObject* input : {&start, &step, &count})
        attributeAffects(*input, outValues);
    return MStatus::kSuccess;
}

MStatus FidelityRamp::compute(const MPlug& plug, MDataBlock& data)
{
    if (plug != outValues && plug.parent() != outValues
        && !(plug.isElement() && plug.array() == outValues))
        return MStatus::kUnknownParameter;
    const double first = data.inputValue(start).asDouble();
    const double increment = data.inputValue(step).asDouble();
    const int n = data.inputValue(count).asInt();
    MArrayDataHandle array = data.outputArrayValue(outValues);
    // The builder starts empty, so elements left from a larger count vanish on set. Start 2, step
    // 0.5 and count 3 give 2, 2.5, 3; count 0 gives an empty array.
    MArrayDataBuilder builder(&data, outValues, static_cast<unsigned int>(n));
    for (int i = 0; i < n; ++i)
        builder.addElement(static_cast<unsigned int>(i)).setDouble(first + i * increment);
    array.set(builder);
    // One call fills the whole array, so no element needs a compute of its own.
    array.setAllClean();
    return MStatus::kSuccess;
}

MTypeId FidelityLift::id(0x0007F101);
MObject FidelityLift::lift;

void* FidelityLift::creator()
{
    return new FidelityLift;
}

MStatus FidelityLift::initialize()
{
    MFnNumericAttribute numeric;
    lift = numeric.create("lift", "lf", MFnNumericData::kDouble, 1.0);
    numeric.setKeyable(true);
    addAttribute(lift);
    attributeAffects(lift, outputGeom);
    return MStatus::kSuccess;
}

MStatus FidelityLift::deform(
    MDataBlock& data, MItGeometry& iter, const MMatrix&, unsigned int multiIndex)
{
    const double amount = data.inputValue(lift).asDouble() * data.inputValue(envelope).asFloat();
    for (; !iter.isDone(); iter.next()) {
        MPoint point = iter.position();
        // Weights are looked up by the point's index in the geometry, which can differ from the
        // loop count when the deformer covers part of it. Lift 2, envelope 0.5 and weight 0.25
        // raise a point by 0.25.
        point.y += amount * weightValue(data, multiIndex, iter.index());
        iter.setPosition(point);
    }
    return MStatus::kSuccess;
}

MTypeId FidelityMarker::id(0x0007F102);
MObject FidelityMarker::size;

void* FidelityMarker::creator()
{
    return new FidelityMarker;
}

MStatus FidelityMarker::initialize()
{
    MFnNumericAttribute numeric;
    size = numeric.create("size", "sz", MFnNumericData::kDouble, 2.0);
    numeric.setMin(0.0);
    addAttribute(size);
    return MStatus::kSuccess;
}

void FidelityMarker::draw(
    M3dView& view, const MDagPath&, M3dView::DisplayStyle, M3dView::DisplayStatus)
{
    const double half = MPlug(thisMObject(), size).asDouble();
    view.beginGL();
    glBegin(GL_LINES);
    glVertex3d(-half, 0.0, 0.0);
    glVertex3d(half, 0.0, 0.0);
    glVertex3d(0.0, -half, 0.0);
    glVertex3d(0.0, half, 0.0);
    glEnd();
    view.endGL();
}

bool FidelityMarker::isBounded() const
{
    return true;
}

MBoundingBox FidelityMarker::boundingBox() const
{
    const double half = MPlug(thisMObject(), size).asDouble();
    // Reads the same size as draw, so box and cross agree; the 0.1 either way in Z gives the flat
    // cross some depth.
    return MBoundingBox(MPoint(-half, -half, -0.1), MPoint(half, half, 0.1));
}
