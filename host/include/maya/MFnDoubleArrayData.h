// Function set for double array data objects.
#pragma once

#include <maya/MDoubleArray.h>
#include <maya/MFnData.h>

/// A data object holding one MDoubleArray. operator[] reaches into the held array (unchecked, as
/// with the array classes); array() returns a copy.
class OPENMAYA_EXPORT MFnDoubleArrayData : public MFnData {
public:
    MFnDoubleArrayData();
    MFnDoubleArrayData(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnDoubleArrayData(const MObject& object, MStatus* ReturnStatus = nullptr);
    ~MFnDoubleArrayData() override;

    MFn::Type type() const override;

    MObject create(MStatus* ReturnStatus = nullptr);
    MObject create(const MDoubleArray& in, MStatus* ReturnStatus = nullptr);
    unsigned int length(MStatus* ReturnStatus = nullptr) const;
    double& operator[](unsigned int index);
    const double& operator[](unsigned int index) const;
    MStatus copyTo(MDoubleArray& dest) const;
    MStatus set(const MDoubleArray& newArray);
    MDoubleArray array(MStatus* ReturnStatus = nullptr);
};
