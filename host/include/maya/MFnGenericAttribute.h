// Function set for generic attributes: attributes that take values of several types.
#pragma once

#include <maya/MFnAttribute.h>
#include <maya/MFnData.h>
#include <maya/MFnNumericData.h>
#include <maya/MTypeId.h>

/// A generic attribute holds a data value of any type it accepts (as typed data). A connection
/// into it is refused when it accepts some types and the source's data type is none of them;
/// one that accepts nothing in particular takes any data. This host's generic attributes hold
/// data only: the numeric accepts are kept (and answered), but a connection from a number is
/// refused.
class OPENMAYA_EXPORT MFnGenericAttribute : public MFnAttribute {
public:
    MFnGenericAttribute();
    MFnGenericAttribute(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnGenericAttribute(const MObject& object, MStatus* ReturnStatus = nullptr);
    ~MFnGenericAttribute() override;

    MFn::Type type() const override;

    MObject create(const MString& full, const MString& brief, MStatus* ReturnStatus = nullptr);
    MStatus addDataAccept(MFnData::Type newType);
    MStatus addNumericDataAccept(MFnNumericData::Type newType);
    /// Accepts the plug-in data type of that id.
    MStatus addAccept(const MTypeId& id);
    MStatus removeDataAccept(MFnData::Type oldType);
    MStatus removeNumericDataAccept(MFnNumericData::Type oldType);
    MStatus removeAccept(const MTypeId& id);
    /// Obsolete names of addDataAccept and addNumericDataAccept.
    MStatus addAccept(MFnData::Type newType);
    MStatus addAccept(MFnNumericData::Type newType);
};
