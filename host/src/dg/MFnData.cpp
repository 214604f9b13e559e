// MFnData: the base function set of data objects.
#include <maya/MFnData.h>

// Attaches any data object through the setObject check inherited from MFnBase, with kData as the
// required type; reading the contents is left to other classes.
MFnData::MFnData() = default;

MFnData::MFnData(MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnData::MFnData(const MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnData::~MFnData() = default;

MFn::Type MFnData::type() const
{
    return MFn::kData;
}
