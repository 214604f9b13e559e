// Function set for vector array data objects.
#pragma once

#include <maya/MFnData.h>
#include <maya/MVectorArray.h>

/// A data object holding one MVectorArray. operator[] reaches into the held array (unchecked, as
/// with the array classes); array() returns a copy.
class OPENMAYA_EXPORT MFnVectorArrayData : public MFnData {
public:
    MFnVectorArrayData();
    MFnVectorArrayData(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnVectorArrayData(const MObject& object, MStatus* ReturnStatus = nullptr);
    ~MFnVectorArrayData() override;

    MFn::Type type() const override;

    MObject create(MStatus* ReturnStatus = nullptr);
    MObject create(const MVectorArray& in, MStatus* ReturnStatus = nullptr);
    unsigned int length(MStatus* ReturnStatus = nullptr) const;
    MVector& operator[](unsigned int index);
    const MVector& operator[](unsigned int index) const;
    MStatus copyTo(MVectorArray& dest) const;
    MStatus set(const MVectorArray& newArray);
    MVectorArray array(MStatus* ReturnStatus = nullptr);
};
