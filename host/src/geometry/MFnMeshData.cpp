// MFnMeshData: makes mesh data objects.
#include "geometry/meshData.h"

#include <maya/MFnMeshData.h>

// Attaches to an existing mesh data object through setObject(), handing its status to callers that
// give a pointer, or makes a new mesh data object with create(), which keeps it as the current
// object and also returns it.
MFnMeshData::MFnMeshData() = default;

MFnMeshData::MFnMeshData(MObject& object, MStatus* ReturnStatus)
{
    const MStatus status = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = status;
}

MFnMeshData::MFnMeshData(const MObject& object, MStatus* ReturnStatus)
{
    const MStatus status = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = status;
}

MFnMeshData::~MFnMeshData() = default;

MFn::Type MFnMeshData::type() const
{
    return MFn::kMeshData;
}

MObject MFnMeshData::create(MStatus* ReturnStatus)
{
    m_object = vnhost::geometry::MeshData::create();
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return m_object;
}
