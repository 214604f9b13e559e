// Function set for compound attributes.
#pragma once

#include <maya/MFnAttribute.h>

/// An attribute grouping ordered children. Children can be added and removed until the compound
/// is added to a node type; a child belongs to one compound.
class OPENMAYA_EXPORT MFnCompoundAttribute : public MFnAttribute {
public:
    MFnCompoundAttribute();
    MFnCompoundAttribute(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnCompoundAttribute(const MObject& object, MStatus* ReturnStatus = nullptr);
    ~MFnCompoundAttribute() override;

    MFn::Type type() const override;

    MObject create(const MString& full, const MString& brief, MStatus* ReturnStatus = nullptr);
    MStatus addChild(const MObject& child);
    MStatus removeChild(const MObject& child);
    unsigned int numChildren(MStatus* ReturnStatus = nullptr) const;
    MObject child(unsigned int index, MStatus* ReturnStatus = nullptr) const;
};
