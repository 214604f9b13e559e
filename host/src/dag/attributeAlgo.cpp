// Helpers that build the attributes of the DAG node types.
#include "dag/attributeAlgo.h"

#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MString.h>

namespace vnhost::dag {

// The three children are made first, because the compound is created from them. They are handed
// back through x, y and z, so the caller can keep them as separate attributes.
MObject makeTriple(const char* longName, const char* shortName, TripleUnit unit, double value,
    MObject& x, MObject& y, MObject& z, bool keyable)
{
    MObject* children[3] = {&x, &y, &z};
    const char* axes[3] = {"X", "Y", "Z"};
    const char* shortAxes[3] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        // For example, "translate" and "t" give translateX and tx for the first child.
        const MString childLong = MString(longName) + axes[i];
        const MString childShort = MString(shortName) + shortAxes[i];
        if (unit == TripleUnit::Plain) {
            MFnNumericAttribute fn;
            *children[i] = fn.create(childLong, childShort, MFnNumericData::kDouble, value);
            // A function set acts on the attribute it created last, so this has to follow
            // create().
            fn.setKeyable(keyable);
        } else {
            // Distances and angles need a unit attribute, so that their values are converted to
            // the user's units.
            MFnUnitAttribute fn;
            *children[i] = fn.create(childLong, childShort,
                unit == TripleUnit::Distance ? MFnUnitAttribute::kDistance
                                             : MFnUnitAttribute::kAngle,
                value);
            fn.setKeyable(keyable);
        }
    }
    MFnNumericAttribute fn;
    MObject triple = fn.create(longName, shortName, x, y, z);
    fn.setKeyable(keyable);
    return triple;
}

MObject makeBool(const char* longName, const char* shortName, bool value, bool keyable)
{
    MFnNumericAttribute fn;
    // The default is passed as a double even for a boolean, hence 1.0 or 0.0.
    MObject attr = fn.create(longName, shortName, MFnNumericData::kBoolean, value ? 1.0 : 0.0);
    fn.setKeyable(keyable);
    return attr;
}

MObject makeDouble(const char* longName, const char* shortName, double value, bool keyable)
{
    MFnNumericAttribute fn;
    MObject attr = fn.create(longName, shortName, MFnNumericData::kDouble, value);
    fn.setKeyable(keyable);
    return attr;
}

MVector readTriple(MDataBlock& block, const MObject& attribute)
{
    // The values are copied into a vector, so the caller holds no reference into the block.
    const double3& v = block.inputValue(attribute).asDouble3();
    return MVector(v[0], v[1], v[2]);
}

} // namespace vnhost::dag
