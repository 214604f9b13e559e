// A deformer that computes the mirror map of the geometry it deforms.
#include "rig/mirrorData.h"

#include "plugin/ids.h"
#include "rig/mirrorMap.h"

#include <maya/MArrayDataBuilder.h>
#include <maya/MArrayDataHandle.h>
#include <maya/MDataHandle.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MGlobal.h>
#include <maya/MPoint.h>

#include <vector>

// Builds a map from each point of the incoming geometry to its mirror partner and stores it in an
// integer array attribute, without ever moving a point. The threshold, axis and space inputs are
// declared to affect the output geometry, so changing one makes the host run the deform again when
// that geometry is next asked for. Each run gathers the positions by component index, hands them
// to the mirror map search and writes the result as a side product of the deformation.
MTypeId mirrorData::id(tolvane::ids::kMirrorData);

MObject mirrorData::aMirrorIndex;
MObject mirrorData::aThreshold;
MObject mirrorData::aMirrorAxis;
MObject mirrorData::aMirrorSpace;

namespace {

// These values are both the enum attribute's field values and what deform compares against, so the
// two stay in step.
enum MirrorSpace : short { kObjectSpace = 0, kWorldSpace = 1 };

} // namespace

mirrorData::~mirrorData() = default;

void* mirrorData::creator()
{
    // The host takes ownership of the node.
    return new mirrorData;
}

MStatus mirrorData::initialize()
{
    MFnNumericAttribute numeric;
    MFnEnumAttribute enumeration;

    aMirrorIndex = numeric.create("mirrorIndex", "midx", MFnNumericData::kInt, 0);
    numeric.setArray(true);
    // Needed for deform to get a builder from this array and set it back.
    numeric.setUsesArrayDataBuilder(true);
    numeric.setStorable(true);

    // A distance in the units of the chosen space. Mirroring (1, 0, 0) across X gives (-1, 0, 0):
    // a point at x = -1.00005 is within 0.0001 of it and matches, one at -1.0002 does not.
    aThreshold = numeric.create("threshold", "thr", MFnNumericData::kDouble, 0.0001);
    numeric.setMin(0.0);
    numeric.setKeyable(true);

    aMirrorAxis = enumeration.create("mirrorAxis", "axi", 0);
    enumeration.addField("X-Axis", 0);
    enumeration.addField("Y-Axis", 1);
    enumeration.addField("Z-Axis", 2);
    enumeration.setKeyable(true);

    aMirrorSpace = enumeration.create("mirrorSpace", "spc", 0);
    enumeration.addField("Object", kObjectSpace);
    enumeration.addField("World", kWorldSpace);
    enumeration.setKeyable(true);

    struct Added {
        const MObject& attribute;
        const char* error;
    };
    const Added added[] = {
        {aMirrorIndex, "Cannot add attribute aMirrorIndex."},
        {aThreshold, "Cannot add attribute aThreshold."},
        {aMirrorAxis, "Cannot add attribute aMirrorAxis."},
        {aMirrorSpace, "Cannot add attribute aMirrorSpace."},
    };
    for (const Added& each : added) {
        MStatus status = addAttribute(each.attribute);
        if (!status) {
            MGlobal::displayError(each.error);
            return status;
        }
    }

    // Runs after the loop above because both attributes must already be on the node.
    for (const MObject* input : {&aThreshold, &aMirrorAxis, &aMirrorSpace}) {
        MStatus status = attributeAffects(*input, outputGeom);
        if (!status) {
            status.perror("attributeAffects");
            return status;
        }
    }
    return MStatus::kSuccess;
}

MStatus mirrorData::deform(
    MDataBlock& block, MItGeometry& iter, const MMatrix& mat, unsigned int /*multiIndex*/)
{
    MStatus status;
    MDataHandle envelopeHandle = block.inputValue(envelope, &status);
    if (!status)
        return status;
    // The envelope is only a switch here: 0.3 gives the same map as 1.
    if (envelopeHandle.asFloat() <= 0.0f)
        return MStatus::kSuccess;

    const double threshold = block.inputValue(aThreshold).asDouble();
    const short axis = block.inputValue(aMirrorAxis).asShort();
    const short space = block.inputValue(aMirrorSpace).asShort();

    // Points by component index; an index past the count grows the array (the gap stays at the
    // origin).
    std::vector<tolvane::mirrorMap::Point> points(static_cast<std::size_t>(iter.count()));
    for (iter.reset(); !iter.isDone(); iter.next()) {
        // The iterator may visit only part of the geometry. With just points 5 and 9 the vector
        // starts at size 2, grows to 6, then to 10.
        const int index = iter.index();
        if (index < 0)
            continue;
        MPoint position = iter.position(MSpace::kObject);
        if (space == kWorldSpace)
            position = position * mat;
        if (static_cast<std::size_t>(index) >= points.size())
            points.resize(static_cast<std::size_t>(index) + 1, {0.0, 0.0, 0.0});
        points[index] = tolvane::mirrorMap::cartesian(position);
    }
    if (points.empty())
        return MStatus::kSuccess;

    const std::vector<int> map
        = tolvane::mirrorMap::compute(points, tolvane::mirrorMap::axisFromValue(axis), threshold);

    // The whole map in one pass through the array's builder: elements 0 to n-1 are set, any
    // others kept, as element-by-element plug writes would leave them.
    MArrayDataHandle mirrorIndex = block.outputArrayValue(aMirrorIndex, &status);
    if (!status)
        return status;
    MArrayDataBuilder builder = mirrorIndex.builder(&status);
    if (!status)
        return status;
    for (std::size_t i = 0; i < map.size(); ++i)
        builder.addElement(static_cast<unsigned int>(i)).set(map[i]);
    // The built elements reach the data block only here.
    mirrorIndex.set(builder);
    mirrorIndex.setAllClean();
    return MStatus::kSuccess;
}
