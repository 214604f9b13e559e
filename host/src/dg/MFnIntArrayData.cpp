// MFnIntArrayData: int array data objects.
#include "dg/data.h"

#include <maya/MFnIntArrayData.h>

// Creates and edits data objects that hold an array of ints. The function set keeps its target in
// m_object, set either by a constructor from an existing object or by create, which makes a new
// one. Reads and writes then cast that target to the int array type and act directly on the array
// it owns.
MFnIntArrayData::MFnIntArrayData() = default;

MFnIntArrayData::MFnIntArrayData(MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnIntArrayData::MFnIntArrayData(const MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnIntArrayData::~MFnIntArrayData() = default;

MFn::Type MFnIntArrayData::type() const
{
    return MFn::kIntArrayData;
}

namespace {

// A failed dynamic_cast turns data of another kind into null, reported as kInvalidParameter when
// the caller passed a status.
vnhost::IntArrayData* held(const MObject& object, MStatus* status)
{
    auto* data = dynamic_cast<vnhost::IntArrayData*>(vnhost::Data::from(object));
    if (status)
        *status = data ? MStatus::kSuccess : MStatus::kInvalidParameter;
    return data;
}

} // namespace

MObject MFnIntArrayData::create(MStatus* ReturnStatus)
{
    return create(MIntArray(), ReturnStatus);
}

MObject MFnIntArrayData::create(const MIntArray& in, MStatus* ReturnStatus)
{
    auto data = std::make_shared<vnhost::IntArrayData>();
    data->array = in;
    m_object = MObject(data);
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return m_object;
}

unsigned int MFnIntArrayData::length(MStatus* ReturnStatus) const
{
    vnhost::IntArrayData* data = held(m_object, ReturnStatus);
    return data ? data->array.length() : 0;
}

// Returns a reference into the attached array, so assigning through it changes the data object.
// Int array data must be attached beforehand.
int& MFnIntArrayData::operator[](unsigned int index)
{
    return held(m_object, nullptr)->array[index];
}

const int& MFnIntArrayData::operator[](unsigned int index) const
{
    return held(m_object, nullptr)->array[index];
}

// dest is assigned only if the cast succeeds.
MStatus MFnIntArrayData::copyTo(MIntArray& dest) const
{
    MStatus status;
    vnhost::IntArrayData* data = held(m_object, &status);
    if (data)
        dest = data->array;
    return status;
}

// Replaces the contents but keeps the same data object attached.
MStatus MFnIntArrayData::set(const MIntArray& newArray)
{
    MStatus status;
    vnhost::IntArrayData* data = held(m_object, &status);
    if (data)
        data->array = newArray;
    return status;
}

// Hands back a copy, so edits to the result do not reach the data object; on failure the copy is
// empty.
MIntArray MFnIntArrayData::array(MStatus* ReturnStatus)
{
    vnhost::IntArrayData* data = held(m_object, ReturnStatus);
    return data ? data->array : MIntArray();
}
