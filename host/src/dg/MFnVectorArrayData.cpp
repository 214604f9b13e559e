// MFnVectorArrayData: vector array data objects.
#include "dg/data.h"

#include <maya/MFnVectorArrayData.h>

// Wraps one vector array held in a host data object. The create methods build a
// vnhost::VectorArrayData, hold it in m_object and return that object, while the object
// constructors attach through setObject. After that, reads and writes go through held, which casts
// whatever m_object carries to the vector array type on each call, so the array itself lives in
// the data object and not in this class.
MFnVectorArrayData::MFnVectorArrayData() = default;

MFnVectorArrayData::MFnVectorArrayData(MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnVectorArrayData::MFnVectorArrayData(const MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnVectorArrayData::~MFnVectorArrayData() = default;

MFn::Type MFnVectorArrayData::type() const
{
    return MFn::kVectorArrayData;
}

namespace {

// Gives null when the object carries another kind of data or none. The status is written on both
// outcomes, so callers pass their own pointer straight through.
vnhost::VectorArrayData* held(const MObject& object, MStatus* status)
{
    auto* data = dynamic_cast<vnhost::VectorArrayData*>(vnhost::Data::from(object));
    if (status)
        *status = data ? MStatus::kSuccess : MStatus::kInvalidParameter;
    return data;
}

} // namespace

MObject MFnVectorArrayData::create(MStatus* ReturnStatus)
{
    return create(MVectorArray(), ReturnStatus);
}

MObject MFnVectorArrayData::create(const MVectorArray& in, MStatus* ReturnStatus)
{
    auto data = std::make_shared<vnhost::VectorArrayData>();
    data->array = in;
    m_object = MObject(data);
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return m_object;
}

unsigned int MFnVectorArrayData::length(MStatus* ReturnStatus) const
{
    vnhost::VectorArrayData* data = held(m_object, ReturnStatus);
    return data ? data->array.length() : 0;
}

MVector& MFnVectorArrayData::operator[](unsigned int index)
{
    return held(m_object, nullptr)->array[index];
}

const MVector& MFnVectorArrayData::operator[](unsigned int index) const
{
    return held(m_object, nullptr)->array[index];
}

MStatus MFnVectorArrayData::copyTo(MVectorArray& dest) const
{
    MStatus status;
    vnhost::VectorArrayData* data = held(m_object, &status);
    // On a failed cast dest keeps its former contents and just the status tells.
    if (data)
        dest = data->array;
    return status;
}

MStatus MFnVectorArrayData::set(const MVectorArray& newArray)
{
    MStatus status;
    vnhost::VectorArrayData* data = held(m_object, &status);
    if (data)
        data->array = newArray;
    return status;
}

MVectorArray MFnVectorArrayData::array(MStatus* ReturnStatus)
{
    vnhost::VectorArrayData* data = held(m_object, ReturnStatus);
    // A failed cast gives an empty array, the same result as an array of length zero, so the
    // status is what tells them apart.
    return data ? data->array : MVectorArray();
}
