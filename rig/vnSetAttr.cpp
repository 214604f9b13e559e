// A command that sets many numeric attributes in one call.
#include "rig/vnSetAttr.h"

#include <maya/MAngle.h>
#include <maya/MFnAttribute.h>
#include <maya/MFnData.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MObject.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>

namespace {

// Whether an attribute name is one whose values are angles in the user's unit.
bool isRotationName(const MString& attributeName)
{
    return attributeName.length() >= 6 && attributeName.substring(0, 5) == "rotate";
}

} // namespace

vnSetAttr::~vnSetAttr() = default;

void* vnSetAttr::creator()
{
    return new vnSetAttr;
}

MStatus vnSetAttr::printErr()
{
    displayError("Usage: vnSetAttr [-r relative] <Node.attr val> pairs\n");
    return MStatus::kFailure;
}

MStatus vnSetAttr::plugFromNameDirect(const MString& name, MPlug& plug)
{
    MSelectionList list;
    if (!list.add(name) || list.length() == 0)
        return MStatus::kFailure;
    return list.getPlug(0, plug);
}

MStatus vnSetAttr::doIt(const MArgList& args)
{
    const unsigned int count = args.length();
    unsigned int start = 0;
    bool relative = false;
    if (count > 0) {
        const MString first = args.asString(0);
        if (first == "-relative" || first == "-r") {
            relative = true;
            start = 1;
        }
    }
    if ((count - start) % 2 != 0)
        return printErr();

    // Every value is checked before anything is set: a typo must not write 0 into the pairs
    // before it and still report success.
    for (unsigned int i = start; i + 1 < count; i += 2) {
        const MString valueText = args.asString(i + 1);
        if (!valueText.isFloat()) {
            displayError("vnSetAttr: the value '" + valueText + "' for '" + args.asString(i)
                + "' is not a number; nothing was set.");
            return MStatus::kFailure;
        }
    }

    for (unsigned int i = start; i + 1 < count; i += 2) {
        const MString name = args.asString(i);
        MStringArray pieces;
        name.split('.', pieces);
        // A name without a dot has no attribute part; it is then not a rotation.
        const MString attributeName = pieces.length() > 1 ? pieces[1] : MString();

        MPlug plug;
        plugFromNameDirect(name, plug);
        if (plug.isNull()) {
            // Mixed selections in scripts name attributes some objects lack: those pairs are
            // skipped, with a warning, and the rest are set.
            displayWarning("vnSetAttr: '" + name + "' is no attribute of an object; skipped.");
            continue;
        }

        double value = static_cast<double>(args.asString(i + 1).asFloat());
        MObject attribute = plug.attribute();

        double defaultValue = 0.0;
        MStatus isNumeric;
        MFnNumericAttribute numeric(attribute, &isNumeric);
        if (!isNumeric || !numeric.getDefault(defaultValue))
            defaultValue = 0.0;

        const bool rotation = isRotationName(attributeName);
        if (relative) {
            double current = 0.0;
            plug.getValue(current);
            if (rotation)
                value = MAngle(value, MAngle::uiUnit()).asRadians();
            value += current;
        } else {
            value += defaultValue;
        }

        MFnAttribute attributeFn(attribute);
        if (!attributeFn.accepts(MFnData::kNumeric))
            continue;
        if (!relative && rotation)
            plug.setValue(MAngle(value, MAngle::uiUnit()));
        else
            plug.setValue(value);
    }
    return MStatus::kSuccess;
}
