// Function set for int array data objects.
#pragma once

#include <maya/MFnData.h>
#include <maya/MIntArray.h>

/// A data object holding one MIntArray. operator[] reaches into the held array (unchecked, as with
/// the array classes); array() returns a copy.
class OPENMAYA_EXPORT MFnIntArrayData : public MFnData {
public:
    MFnIntArrayData();
    MFnIntArrayData(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnIntArrayData(const MObject& object, MStatus* ReturnStatus = nullptr);
    ~MFnIntArrayData() override;

    MFn::Type type() const override;

    MObject create(MStatus* ReturnStatus = nullptr);
    MObject create(const MIntArray& in, MStatus* ReturnStatus = nullptr);
    unsigned int length(MStatus* ReturnStatus = nullptr) const;
    int& operator[](unsigned int index);
    const int& operator[](unsigned int index) const;
    MStatus copyTo(MIntArray& dest) const;
    MStatus set(const MIntArray& newArray);
    MIntArray array(MStatus* ReturnStatus = nullptr);
};
