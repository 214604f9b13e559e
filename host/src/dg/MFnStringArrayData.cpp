// MFnStringArrayData: string array data objects.
#include "dg/data.h"

#include <maya/MFnStringArrayData.h>

// Wraps a vnhost::StringArrayData held in m_object, either attached by a constructor or made by
// create. Access goes through the local helper held, which checks the object's kind on each call
// and reports the result as a status.
MFnStringArrayData::MFnStringArrayData() = default;

MFnStringArrayData::MFnStringArrayData(MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnStringArrayData::MFnStringArrayData(const MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnStringArrayData::~MFnStringArrayData() = default;

MFn::Type MFnStringArrayData::type() const
{
    return MFn::kStringArrayData;
}

namespace {

// Looks the object up afresh each time instead of caching a pointer, so it follows m_object when
// create replaces it. A null status is allowed.
vnhost::StringArrayData* held(const MObject& object, MStatus* status)
{
    auto* data = dynamic_cast<vnhost::StringArrayData*>(vnhost::Data::from(object));
    if (status)
        *status = data ? MStatus::kSuccess : MStatus::kInvalidParameter;
    return data;
}

} // namespace

MObject MFnStringArrayData::create(MStatus* ReturnStatus)
{
    return create(MStringArray(), ReturnStatus);
}

// Fills the data before wrapping it in an MObject, then makes that object the current one for
// later calls.
MObject MFnStringArrayData::create(const MStringArray& in, MStatus* ReturnStatus)
{
    auto data = std::make_shared<vnhost::StringArrayData>();
    data->array = in;
    m_object = MObject(data);
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return m_object;
}

unsigned int MFnStringArrayData::length(MStatus* ReturnStatus) const
{
    vnhost::StringArrayData* data = held(m_object, ReturnStatus);
    return data ? data->array.length() : 0;
}

MString& MFnStringArrayData::operator[](unsigned int index)
{
    return held(m_object, nullptr)->array[index];
}

// Passes no status, as an index operator has no way to return one.
const MString& MFnStringArrayData::operator[](unsigned int index) const
{
    return held(m_object, nullptr)->array[index];
}

MStatus MFnStringArrayData::copyTo(MStringArray& dest) const
{
    MStatus status;
    vnhost::StringArrayData* data = held(m_object, &status);
    if (data)
        dest = data->array;
    return status;
}

// Replaces the whole array but keeps the same data object attached.
MStatus MFnStringArrayData::set(const MStringArray& newArray)
{
    MStatus status;
    vnhost::StringArrayData* data = held(m_object, &status);
    if (data)
        data->array = newArray;
    return status;
}

// An empty array comes back for a wrong object as well, so check the status before relying on it.
MStringArray MFnStringArrayData::array(MStatus* ReturnStatus)
{
    vnhost::StringArrayData* data = held(m_object, ReturnStatus);
    return data ? data->array : MStringArray();
}
