// MFnStringData: string data objects.
#include "dg/data.h"

#include <maya/MFnStringData.h>

// Wraps a vnhost::StringData held in m_object: create makes and attaches a new one, while string
// and set read and replace the text of the current one after checking its kind.
MFnStringData::MFnStringData() = default;

MFnStringData::MFnStringData(MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnStringData::MFnStringData(const MObject& object, MStatus* ReturnStatus)
{
    MStatus s = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = s;
}

MFnStringData::~MFnStringData() = default;

MFn::Type MFnStringData::type() const
{
    return MFn::kStringData;
}

// Starts from an empty string, which set can replace later.
MObject MFnStringData::create(MStatus* ReturnStatus)
{
    return create(MString(), ReturnStatus);
}

MObject MFnStringData::create(const MString& str, MStatus* ReturnStatus)
{
    auto data = std::make_shared<vnhost::StringData>();
    data->string = str;
    m_object = MObject(data);
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return m_object;
}

// An empty result is ambiguous: the object may hold an empty string, or it may not be string data,
// in which case the status is kInvalidParameter.
MString MFnStringData::string(MStatus* ReturnStatus) const
{
    auto* data = dynamic_cast<vnhost::StringData*>(vnhost::Data::from(m_object));
    if (ReturnStatus)
        *ReturnStatus = data ? MStatus::kSuccess : MStatus::kInvalidParameter;
    return data ? data->string : MString();
}

// Changes the attached object itself and does not create a new one.
MStatus MFnStringData::set(const MString& newString)
{
    auto* data = dynamic_cast<vnhost::StringData*>(vnhost::Data::from(m_object));
    if (!data)
        return MStatus::kInvalidParameter;
    data->string = newString;
    return MStatus::kSuccess;
}
