// MFnDoubleArrayData: double array data objects.
#include "dg/data.h"

#include <maya/MFnDoubleArrayData.h>

// Creates and edits data objects that hold an array of doubles. Both forms of create make a new
// shared data object and attach the function set to it through m_object, while the constructors
// attach an existing one. The other accessors find the array through a checked cast of m_object,
// so they work on the shared data itself and not on a private copy.
MFnDoubleArrayData::MFnDoubleArrayData() = default;

MFnDoubleArrayData::MFnDoubleArrayData(MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnDoubleArrayData::MFnDoubleArrayData(const MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnDoubleArrayData::~MFnDoubleArrayData() = default;

MFn::Type MFnDoubleArrayData::type() const
{
    return MFn::kDoubleArrayData;
}

namespace {

// Gives null when the object holds some other kind of data, since the dynamic_cast then fails. The
// outcome also goes to status, which may be null.
vnhost::DoubleArrayData* held(const MObject& object, MStatus* status)
{
    auto* data = dynamic_cast<vnhost::DoubleArrayData*>(vnhost::Data::from(object));
    if (status)
        *status = data ? MStatus::kSuccess : MStatus::kInvalidParameter;
    return data;
}

} // namespace

MObject MFnDoubleArrayData::create(MStatus* ReturnStatus)
{
    return create(MDoubleArray(), ReturnStatus);
}

MObject MFnDoubleArrayData::create(const MDoubleArray& in, MStatus* ReturnStatus)
{
    auto data = std::make_shared<vnhost::DoubleArrayData>();
    data->array = in;
    m_object = MObject(data);
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return m_object;
}

unsigned int MFnDoubleArrayData::length(MStatus* ReturnStatus) const
{
    vnhost::DoubleArrayData* data = held(m_object, ReturnStatus);
    return data ? data->array.length() : 0;
}

// There is no status here to carry a failure, so double array data must already be attached.
double& MFnDoubleArrayData::operator[](unsigned int index)
{
    return held(m_object, nullptr)->array[index];
}

const double& MFnDoubleArrayData::operator[](unsigned int index) const
{
    return held(m_object, nullptr)->array[index];
}

// On failure dest keeps its old contents.
MStatus MFnDoubleArrayData::copyTo(MDoubleArray& dest) const
{
    MStatus status;
    vnhost::DoubleArrayData* data = held(m_object, &status);
    if (data)
        dest = data->array;
    return status;
}

// Overwrites the array inside the attached data object, where create would switch to a new object.
MStatus MFnDoubleArrayData::set(const MDoubleArray& newArray)
{
    MStatus status;
    vnhost::DoubleArrayData* data = held(m_object, &status);
    if (data)
        data->array = newArray;
    return status;
}

MDoubleArray MFnDoubleArrayData::array(MStatus* ReturnStatus)
{
    vnhost::DoubleArrayData* data = held(m_object, ReturnStatus);
    return data ? data->array : MDoubleArray();
}
