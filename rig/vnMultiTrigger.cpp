// A node that combines several weights into one.
#include "rig/vnMultiTrigger.h"

#include "plugin/ids.h"

#include <maya/MArrayDataHandle.h>
#include <maya/MDataHandle.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MFnNumericAttribute.h>

MTypeId vnMultiTrigger::id(tolvane::ids::kMultiTrigger);

MObject vnMultiTrigger::aEnvelope;
MObject vnMultiTrigger::aTriggerMode;
MObject vnMultiTrigger::aInputValues;
MObject vnMultiTrigger::aInput;
MObject vnMultiTrigger::aOutWeight;

namespace {

enum TriggerMode : short { kLowest = 0, kAverage = 1, kMultiply = 2 };

// The node state whose nodes pass nothing on.
constexpr short kHasNoEffect = 1;

// Visits the values of `inputValues` in array order as readInputValues lays them out: first
// each element that could be read, then a 0 for each one that could not. Returns the element
// count. Reading through this lets compute fold the values without collecting them in an array
// (a long chain of these nodes would otherwise allocate one per node it recomputes).
template <typename Visit>
unsigned int visitInputValues(MDataBlock& data, const MObject& attribute, Visit&& visit)
{
    MArrayDataHandle elements = data.inputArrayValue(attribute);
    const unsigned int count = elements.elementCount();
    unsigned int unread = 0;
    for (unsigned int i = 0; i < count; ++i) {
        MStatus status;
        MDataHandle element = elements.inputValue(&status);
        if (status)
            visit(element.asDouble());
        else
            ++unread;
        elements.next();
    }
    for (; unread > 0; --unread)
        visit(0.0);
    return count;
}

} // namespace

vnMultiTrigger::~vnMultiTrigger() = default;

void* vnMultiTrigger::creator()
{
    return new vnMultiTrigger;
}

MStatus vnMultiTrigger::initialize()
{
    MFnNumericAttribute numeric;
    MFnEnumAttribute enumeration;
    MFnCompoundAttribute compound;

    aEnvelope = numeric.create("envelope", "env", MFnNumericData::kFloat, 1.0);
    numeric.setSoftMin(0.0);
    numeric.setSoftMax(1.0);
    numeric.setKeyable(true);

    aTriggerMode = enumeration.create("triggerMode", "tmod", 0);
    enumeration.addField("lowest", kLowest);
    enumeration.addField("average", kAverage);
    enumeration.addField("multiply", kMultiply);
    enumeration.setKeyable(true);

    aInputValues = numeric.create("inputValues", "ival", MFnNumericData::kDouble, 1.0);
    numeric.setArray(true);
    numeric.setUsesArrayDataBuilder(true);

    aInput = compound.create("input", "inp");
    compound.addChild(aEnvelope);
    compound.addChild(aTriggerMode);
    compound.addChild(aInputValues);

    aOutWeight = numeric.create("outWeight", "out", MFnNumericData::kDouble, 0.0);
    numeric.setWritable(false);

    MStatus status = addAttribute(aInput);
    if (!status) {
        status.perror("addAttribute");
        return status;
    }
    status = addAttribute(aOutWeight);
    if (!status) {
        status.perror("addAttribute");
        return status;
    }
    status = attributeAffects(aInput, aOutWeight);
    if (!status) {
        status.perror("attributeAffects");
        return status;
    }
    return MStatus::kSuccess;
}

MStatus vnMultiTrigger::readInputValues(MDataBlock& data, MDoubleArray& values, unsigned int& count)
{
    values.clear();
    count = visitInputValues(data, aInputValues, [&](double value) { values.append(value); });
    return MStatus::kSuccess;
}

MStatus vnMultiTrigger::compute(const MPlug& plug, MDataBlock& data)
{
    if (plug != aOutWeight)
        return MStatus::kUnknownParameter;

    const float envelope = data.inputValue(aEnvelope).asFloat();
    const short nodeState = data.inputValue(state).asShort();

    double result = 0.0;
    if (envelope != 0.0f && nodeState != kHasNoEffect) {
        const short mode = data.inputValue(aTriggerMode).asShort();
        unsigned int taken = 0;
        const unsigned int count = visitInputValues(data, aInputValues, [&](double value) {
            if (taken++ == 0) {
                result = value;
                return;
            }
            switch (mode) {
            case kLowest:
                if (result > value)
                    result = value;
                break;
            case kAverage: result += value; break;
            case kMultiply: result *= value; break;
            default: break;
            }
        });
        if (count > 0 && mode == kAverage)
            result /= count;
    }

    MDataHandle out = data.outputValue(aOutWeight);
    out.set(result);
    out.setClean();
    data.setClean(plug);
    return MStatus::kSuccess;
}
