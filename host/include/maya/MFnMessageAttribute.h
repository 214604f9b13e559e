// Function set for message attributes.
#pragma once

#include <maya/MFnAttribute.h>

/// A value-less attribute used only to connect nodes to one another.
class OPENMAYA_EXPORT MFnMessageAttribute : public MFnAttribute {
public:
    MFnMessageAttribute();
    MFnMessageAttribute(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnMessageAttribute(const MObject& object, MStatus* ReturnStatus = nullptr);
    ~MFnMessageAttribute() override;

    MFn::Type type() const override;

    MObject create(
        const MString& fullName, const MString& briefName, MStatus* ReturnStatus = nullptr);
};
