// MObjectHandle: an MObject with a validity check.
#include "base/object.h"

#include <maya/MObjectHandle.h>

#include <cstdint>
#include <functional>

// Keeps an MObject together with a check on whether it may still be used. The getters hand out the
// held object while it is valid and a null object otherwise, whereas comparison and hashing use
// the held object whether it is valid or not.
MObjectHandle::MObjectHandle() = default;
MObjectHandle::MObjectHandle(const MObject& object) : m_object(object) { }
MObjectHandle::MObjectHandle(const MObjectHandle& handle) = default;
MObjectHandle::~MObjectHandle() = default;

MObject MObjectHandle::object() const
{
    return isValid() ? m_object : MObject();
}

const MObject& MObjectHandle::objectRef() const
{
    // While valid, the reference points into this handle, so it must not outlive the handle.
    return isValid() ? m_object : MObject::kNullObj;
}

unsigned int MObjectHandle::hashCode() const
{
    return objectHashCode(m_object);
}

bool MObjectHandle::isValid() const
{
    // The null test has to come first, because get() is dereferenced after it.
    return !m_object.isNull() && m_object.get()->isAlive();
}

// Stays true for an object that isValid() already rejects.
bool MObjectHandle::isAlive() const
{
    // The handle keeps its object in memory.
    return !m_object.isNull();
}

bool MObjectHandle::operator==(const MObject& object) const
{
    return m_object == object;
}

bool MObjectHandle::operator==(const MObjectHandle& object) const
{
    return m_object == object.m_object;
}

bool MObjectHandle::operator!=(const MObject& object) const
{
    return m_object != object;
}

bool MObjectHandle::operator!=(const MObjectHandle& object) const
{
    return m_object != object.m_object;
}

MObjectHandle& MObjectHandle::operator=(const MObject& object)
{
    m_object = object;
    return *this;
}

MObjectHandle& MObjectHandle::operator=(const MObjectHandle& other) = default;

unsigned int MObjectHandle::objectHashCode(const MObject& object)
{
    if (object.isNull())
        return 0;
    const auto address = reinterpret_cast<std::uintptr_t>(object.get());
    const auto hash = static_cast<unsigned int>(std::hash<std::uintptr_t>()(address));
    // Zero is the hash of null objects, so a real hash that narrows to zero becomes 1. Different
    // objects may still share a hash.
    return hash == 0 ? 1u : hash;
}
