// MFnBase: the base of every function set.
#include "base/object.h"

#include <maya/MFnBase.h>

// Holds the object handle that function sets work on and checks it on attachment. Derived classes
// supply type(), which setObject and hasObj use to decide whether an object fits.
MFnBase::MFnBase() = default;
MFnBase::~MFnBase() = default;

MFn::Type MFnBase::type() const
{
    return MFn::kBase;
}

bool MFnBase::hasObj(MFn::Type fs) const
{
    return !m_object.isNull() && m_object.hasFn(fs);
}

bool MFnBase::hasObj(const MObject& object) const
{
    return !object.isNull() && object.hasFn(type());
}

MObject MFnBase::object(MStatus* ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = m_object.isNull() ? MStatus::kInvalidParameter : MStatus::kSuccess;
    return m_object;
}

MStatus MFnBase::setObject(MObject& object)
{
    return setObject(static_cast<const MObject&>(object));
}

MStatus MFnBase::setObject(const MObject& object)
{
    // The null test must come first, since the others use the object. A rejected object also
    // detaches the previous one, so later calls cannot act on it by mistake.
    if (object.isNull() || !object.hasFn(type()) || !object.get()->isAlive()) {
        m_object = MObject();
        return MStatus::kInvalidParameter;
    }
    m_object = object;
    return MStatus::kSuccess;
}

const char* MFnBase::typeString(MFn::Type type)
{
    return vnhost::apiTypeName(type);
}
