// Function set of components whose elements are single indices (mesh vertices).
#pragma once

#include <maya/MFnComponent.h>
#include <maya/MIntArray.h>

/// Elements keep the order they were added in; adding an index already present does nothing
/// and a negative index is refused. A complete component stands for elements 0..n-1 of a
/// geometry of n elements (setCompleteData gives n; getCompleteData answers 0 when unknown).
class OPENMAYA_EXPORT MFnSingleIndexedComponent : public MFnComponent {
public:
    MFnSingleIndexedComponent();
    MFnSingleIndexedComponent(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnSingleIndexedComponent(const MObject& object, MStatus* ReturnStatus = nullptr);
    ~MFnSingleIndexedComponent() override;

    MFn::Type type() const override;

    /// A new empty component of that kind (mesh vertices, edges or faces); the set works on it.
    MObject create(MFn::Type compType, MStatus* ReturnStatus = nullptr);
    MStatus addElement(int element);
    MStatus addElements(MIntArray& elements);
    int element(int index, MStatus* ReturnStatus = nullptr) const;
    MStatus getElements(MIntArray& elements) const;
    int elementMax(MStatus* ReturnStatus = nullptr) const;
    MStatus setCompleteData(int numElements);
    MStatus getCompleteData(int& numElements) const;
};
