// MFnPointArrayData: point array data objects.
#include "dg/data.h"

#include <maya/MFnPointArrayData.h>

// Wraps a vnhost::PointArrayData held in m_object, either attached by a constructor or made by
// create. The other methods reach it through the local helper held, which checks the object's kind
// and fills the status.
MFnPointArrayData::MFnPointArrayData() = default;

MFnPointArrayData::MFnPointArrayData(MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnPointArrayData::MFnPointArrayData(const MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnPointArrayData::~MFnPointArrayData() = default;

MFn::Type MFnPointArrayData::type() const
{
    return MFn::kPointArrayData;
}

namespace {

// Returns null with kInvalidParameter when the object is not point array data. The unnamed
// namespace keeps it apart from the helper of the same name and parameters in the string array
// source.
vnhost::PointArrayData* held(const MObject& object, MStatus* status)
{
    auto* data = dynamic_cast<vnhost::PointArrayData*>(vnhost::Data::from(object));
    if (status)
        *status = data ? MStatus::kSuccess : MStatus::kInvalidParameter;
    return data;
}

} // namespace

MObject MFnPointArrayData::create(MStatus* ReturnStatus)
{
    return create(MPointArray(), ReturnStatus);
}

// Attaches to a new object, whereas set changes the contents of the one already attached.
MObject MFnPointArrayData::create(const MPointArray& in, MStatus* ReturnStatus)
{
    auto data = std::make_shared<vnhost::PointArrayData>();
    data->array = in;
    m_object = MObject(data);
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return m_object;
}

// Zero can mean an empty array or a wrong object; only the status tells them apart.
unsigned int MFnPointArrayData::length(MStatus* ReturnStatus) const
{
    vnhost::PointArrayData* data = held(m_object, ReturnStatus);
    return data ? data->array.length() : 0;
}

// The reference leads into the data object's own array, so assigning through it edits the object
// in place.
MPoint& MFnPointArrayData::operator[](unsigned int index)
{
    return held(m_object, nullptr)->array[index];
}

const MPoint& MFnPointArrayData::operator[](unsigned int index) const
{
    return held(m_object, nullptr)->array[index];
}

// On failure dest keeps its earlier contents.
MStatus MFnPointArrayData::copyTo(MPointArray& dest) const
{
    MStatus status;
    vnhost::PointArrayData* data = held(m_object, &status);
    if (data)
        dest = data->array;
    return status;
}

MStatus MFnPointArrayData::set(const MPointArray& newArray)
{
    MStatus status;
    vnhost::PointArrayData* data = held(m_object, &status);
    if (data)
        data->array = newArray;
    return status;
}

MPointArray MFnPointArrayData::array(MStatus* ReturnStatus)
{
    vnhost::PointArrayData* data = held(m_object, ReturnStatus);
    return data ? data->array : MPointArray();
}
