// Function set for string data objects.
#pragma once

#include <maya/MFnData.h>
#include <maya/MString.h>

// Wraps a data object that holds one MString. Either create call makes the object, set() replaces
// its text, and string() returns the text by value, so editing the result leaves the object
// unchanged.
class OPENMAYA_EXPORT MFnStringData : public MFnData {
public:
    MFnStringData();
    MFnStringData(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnStringData(const MObject& object, MStatus* ReturnStatus = nullptr);
    ~MFnStringData() override;

    MFn::Type type() const override;

    MObject create(MStatus* ReturnStatus = nullptr);
    MObject create(const MString& str, MStatus* ReturnStatus = nullptr);
    MString string(MStatus* ReturnStatus = nullptr) const;
    MStatus set(const MString& newString);
};
