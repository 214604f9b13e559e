// Function set for component list data: the components of set members and polygon edits.
#pragma once

#include <maya/MFnData.h>
#include <maya/MObject.h>

/// A list of mesh components (vertices, edges, faces). The data keeps each component as the
/// selection strings of its runs ("vtx[0:3]", "f[7]"), as scene files write it, so a component
/// whose indices are not one consecutive run takes one entry per run; operator[] gives a new
/// component object for an entry. has() answers whether every element of the given component is
/// in some entry of its kind.
class OPENMAYA_EXPORT MFnComponentListData : public MFnData {
public:
    MFnComponentListData();
    MFnComponentListData(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnComponentListData(const MObject& object, MStatus* ReturnStatus = nullptr);
    ~MFnComponentListData() override;

    MFn::Type type() const override;

    MObject create(MStatus* ReturnStatus = nullptr);
    unsigned int length(MStatus* ReturnStatus = nullptr) const;
    bool has(const MObject& obj, MStatus* ReturnStatus = nullptr) const;
    MObject operator[](unsigned int index) const;
    MStatus add(MObject& component);
    /// Takes every element of the component out of the entries of its kind (entries left
    /// empty go).
    MStatus remove(const MObject& component);
    MStatus remove(unsigned int index);
    MStatus clear();
};
