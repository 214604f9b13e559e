// Function set for typed (data-valued) attributes.
#pragma once

#include <maya/MFnAttribute.h>
#include <maya/MFnData.h>

/// An attribute whose value is a data object of one data type (string, matrix, arrays, mesh,
/// plug-in data of one type id).
class OPENMAYA_EXPORT MFnTypedAttribute : public MFnAttribute {
public:
    MFnTypedAttribute();
    MFnTypedAttribute(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnTypedAttribute(const MObject& object, MStatus* ReturnStatus = nullptr);
    ~MFnTypedAttribute() override;

    MFn::Type type() const override;

    MObject create(const MString& fullName, const MString& briefName, MFnData::Type type,
        MObject defaultData = MObject::kNullObj, MStatus* ReturnStatus = nullptr);
    MObject create(const MString& fullName, const MString& briefName, const MTypeId& id,
        MObject defaultData = MObject::kNullObj, MStatus* ReturnStatus = nullptr);
    MObject create(
        const MString& full, const MString& brief, MFnData::Type type, MStatus* ReturnStatus);
    MFnData::Type attrType(MStatus* ReturnStatus = nullptr) const;
    /// The default data object (null when none was given: the value starts empty).
    MStatus getDefault(MObject& defaultCustomData);
    MStatus setDefault(const MObject& defaultCustomData);
};
