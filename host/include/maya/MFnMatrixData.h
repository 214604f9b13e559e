// Function set for matrix data objects.
#pragma once

#include <maya/MFnData.h>

class MMatrix;
class MTransformationMatrix;

/// A data object holding one matrix (and, when it was set from one, the transformation it was
/// built from).
class OPENMAYA_EXPORT MFnMatrixData : public MFnData {
public:
    MFnMatrixData();
    MFnMatrixData(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnMatrixData(const MObject& object, MStatus* ReturnStatus = nullptr);
    ~MFnMatrixData() override;

    MFn::Type type() const override;

    MObject create(MStatus* ReturnStatus = nullptr);
    MObject create(const MMatrix& matrix, MStatus* ReturnStatus = nullptr);
    MObject create(const MTransformationMatrix& xform, MStatus* ReturnStatus = nullptr);
    /// The held matrix; the identity for a detached set.
    const MMatrix& matrix(MStatus* ReturnStatus = nullptr) const;
    MTransformationMatrix transformation(MStatus* ReturnStatus = nullptr) const;
    bool isTransformation(MStatus* ReturnStatus = nullptr) const;
    MStatus set(const MMatrix& matrix);
    MStatus set(const MTransformationMatrix& transformation);
};
