// Function set for matrix attributes.
#pragma once

#include <maya/MFnAttribute.h>

class MMatrix;
class MFloatMatrix;

/// A double or float 4x4 matrix attribute; the default is the identity.
class OPENMAYA_EXPORT MFnMatrixAttribute : public MFnAttribute {
public:
    enum Type { kFloat = 0, kDouble = 1 };

    MFnMatrixAttribute();
    MFnMatrixAttribute(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnMatrixAttribute(const MObject& object, MStatus* ReturnStatus = nullptr);
    ~MFnMatrixAttribute() override;

    MFn::Type type() const override;

    MObject create(const MString& fullName, const MString& briefName, Type matrixType = kDouble,
        MStatus* ReturnStatus = nullptr);
    MStatus getDefault(MMatrix& def);
    MStatus getDefault(MFloatMatrix& def);
    MStatus setDefault(const MMatrix& def);
    MStatus setDefault(const MFloatMatrix& def);
};
