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

// The value array of a compute, kept between calls on each thread so that computing allocates
// nothing once it has grown to the node's element count. A compute that starts while another
// one on the thread holds it (an input read that evaluates an upstream node) uses its own. The
// kept array is made on a thread's first compute and never freed (held through a plain pointer,
// so that no thread exit has to run plug-in code to destroy it); one of many values is let go.
class ValueScratch {
public:
    ValueScratch()
        : m_kept(t_kept)
        , m_holds(!m_kept.inUse)
        , m_values(m_holds ? (m_kept.values ? *m_kept.values : *(m_kept.values = new MDoubleArray))
                           : m_own)
    {
        m_kept.inUse = true;
    }
    ~ValueScratch()
    {
        if (!m_holds)
            return;
        if (m_values.length() > kKeptAtMost)
            m_values = MDoubleArray();
        m_kept.inUse = false;
    }
    ValueScratch(const ValueScratch&) = delete;
    ValueScratch& operator=(const ValueScratch&) = delete;
    MDoubleArray& values() { return m_values; }

private:
    struct Kept {
        MDoubleArray* values;
        bool inUse;
    };
    static constexpr unsigned int kKeptAtMost = 1024;
    static thread_local Kept t_kept;
    Kept& m_kept; ///< this thread's (one lookup of the thread's storage)
    bool m_holds;
    MDoubleArray m_own;
    MDoubleArray& m_values;
};

thread_local ValueScratch::Kept ValueScratch::t_kept = {nullptr, false};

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
    MArrayDataHandle elements = data.inputArrayValue(aInputValues);
    count = elements.elementCount();
    values.setLength(count);
    for (unsigned int i = 0; i < count; ++i)
        values[i] = 0.0;
    unsigned int position = 0;
    for (unsigned int i = 0; i < count; ++i) {
        MStatus status;
        MDataHandle element = elements.inputValue(&status);
        if (status)
            values[position++] = element.asDouble();
        elements.next();
    }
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
        ValueScratch scratch;
        MDoubleArray& values = scratch.values();
        unsigned int count = 0;
        readInputValues(data, values, count);
        if (count > 0) {
            result = values[0];
            for (unsigned int i = 1; i < count; ++i) {
                switch (mode) {
                case kLowest:
                    if (result > values[i])
                        result = values[i];
                    break;
                case kAverage: result += values[i]; break;
                case kMultiply: result *= values[i]; break;
                default: break;
                }
            }
            if (mode == kAverage)
                result /= count;
        }
    }

    MDataHandle out = data.outputValue(aOutWeight);
    out.set(result);
    out.setClean();
    data.setClean(plug);
    return MStatus::kSuccess;
}
