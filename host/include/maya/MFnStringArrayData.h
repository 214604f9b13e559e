// Function set for string array data objects.
#pragma once

#include <maya/MFnData.h>
#include <maya/MStringArray.h>

/// A data object holding one MStringArray. operator[] reaches into the held array (unchecked, as
/// with the array classes); array() returns a copy.
class OPENMAYA_EXPORT MFnStringArrayData : public MFnData {
public:
    MFnStringArrayData();
    MFnStringArrayData(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnStringArrayData(const MObject& object, MStatus* ReturnStatus = nullptr);
    ~MFnStringArrayData() override;

    MFn::Type type() const override;

    MObject create(MStatus* ReturnStatus = nullptr);
    MObject create(const MStringArray& in, MStatus* ReturnStatus = nullptr);
    unsigned int length(MStatus* ReturnStatus = nullptr) const;
    MString& operator[](unsigned int index);
    const MString& operator[](unsigned int index) const;
    MStatus copyTo(MStringArray& dest) const;
    MStatus set(const MStringArray& newArray);
    MStringArray array(MStatus* ReturnStatus = nullptr);
};
