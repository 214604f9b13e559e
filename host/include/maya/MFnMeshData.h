// Function set for mesh data objects.
#pragma once

#include <maya/MFnData.h>

/// Makes mesh data objects (MFnData::kMesh), the values of mesh attributes. MFnMesh reads and
/// fills them.
class OPENMAYA_EXPORT MFnMeshData : public MFnData {
public:
    MFnMeshData();
    MFnMeshData(MObject& object, MStatus* ReturnStatus = nullptr);
    MFnMeshData(const MObject& object, MStatus* ReturnStatus = nullptr);
    ~MFnMeshData() override;

    MFn::Type type() const override;

    /// A new empty mesh data object; the function set works on it.
    MObject create(MStatus* ReturnStatus = nullptr);
};
