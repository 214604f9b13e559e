// Function set for enum attributes.
#pragma once

#include <maya/MFnAttribute.h>

/// A short-valued attribute with named fields. Field names and values are unique within the
/// attribute; min and max are the smallest and largest field values.
class OPENMAYA_EXPORT MFnEnumAttribute : public MFnAttribute {
public:
    MFnEnumAttribute();
    MFnEnumAttribute(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnEnumAttribute(const MObject& object, MStatus* ReturnStatus = nullptr);
    ~MFnEnumAttribute() override;

    MFn::Type type() const override;

    MObject create(const MString& fullName, const MString& briefName, short defaultValue = 0,
        MStatus* ReturnStatus = nullptr);
    /// Refuses (kInvalidParameter, error naming it) a field name or value already used.
    MStatus addField(const MString& fieldString, short index);
    MString fieldName(short index, MStatus* ReturnStatus = nullptr) const;
    short fieldIndex(const MString& fieldString, MStatus* ReturnStatus = nullptr) const;
    MStatus getMin(short& minValue) const;
    MStatus getMax(short& maxValue) const;
    MStatus setDefault(short index);
    MStatus setDefault(const MString& fieldString);
    MStatus getDefault(short& index) const;
    MStatus getDefault(MString& fieldString) const;
};
