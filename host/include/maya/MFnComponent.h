// Base function set of components.
#pragma once

#include <maya/MFnBase.h>
#include <maya/MWeight.h>

/// Works on a component object: a set of elements of one kind (mesh vertices), or "complete"
/// (every element). Weights default to 1 until one is set.
class OPENMAYA_EXPORT MFnComponent : public MFnBase {
public:
    MFnComponent();
    MFnComponent(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnComponent(const MObject& object, MStatus* ReturnStatus = nullptr);
    ~MFnComponent() override;

    MFn::Type type() const override;

    int elementCount(MStatus* ReturnStatus = nullptr) const;
    MFn::Type componentType(MStatus* ReturnStatus = nullptr) const;
    bool isEmpty(MStatus* ReturnStatus = nullptr) const;
    bool isEqual(MObject& other, MStatus* ReturnStatus = nullptr) const;
    bool isComplete(MStatus* ReturnStatus = nullptr) const;
    MStatus setComplete(bool);
    bool hasWeights() const;
    MWeight weight(int index, MStatus* ReturnStatus = nullptr) const;
    MStatus setWeight(int index, const MWeight& weight);
};
