// Function set for point array data objects.
#pragma once

#include <maya/MFnData.h>
#include <maya/MPointArray.h>

/// A data object holding one MPointArray. operator[] reaches into the held array (unchecked, as
/// with the array classes); array() returns a copy.
class OPENMAYA_EXPORT MFnPointArrayData : public MFnData {
public:
    MFnPointArrayData();
    MFnPointArrayData(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnPointArrayData(const MObject& object, MStatus* ReturnStatus = nullptr);
    ~MFnPointArrayData() override;

    MFn::Type type() const override;

    MObject create(MStatus* ReturnStatus = nullptr);
    MObject create(const MPointArray& in, MStatus* ReturnStatus = nullptr);
    unsigned int length(MStatus* ReturnStatus = nullptr) const;
    MPoint& operator[](unsigned int index);
    const MPoint& operator[](unsigned int index) const;
    MStatus copyTo(MPointArray& dest) const;
    MStatus set(const MPointArray& newArray);
    MPointArray array(MStatus* ReturnStatus = nullptr);
};
