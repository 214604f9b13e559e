// Generic handle to a host object: node, attribute, data or component.
#pragma once

#include <maya/MFn.h>
#include <maya/MTypes.h>

#include <memory>

namespace vnhost {
class Object;
}

/// A shared handle to an object the host owns. Copies refer to the same object; a default
/// handle is null. A handle to a deleted node stays safe to hold: function sets refuse it.
class OPENMAYA_EXPORT MObject {
public:
    MObject() = default;
    MObject(const MObject& other) = default;
    MObject(MObject&& other) noexcept = default;
    ~MObject() = default;
    MObject& operator=(const MObject& other) = default;
    MObject& operator=(MObject&& other) noexcept = default;

    bool isNull() const { return !m_object; }
    MFn::Type apiType() const;
    bool hasFn(MFn::Type fs) const;
    const char* apiTypeStr() const;

    bool operator==(const MObject& other) const { return m_object == other.m_object; }
    bool operator!=(const MObject& other) const { return m_object != other.m_object; }

    /// The shared null handle; non-const because API signatures use it as a default for
    /// non-const reference parameters.
    static MObject kNullObj;

    /// Host side: wraps and exposes the internal object.
    explicit MObject(std::shared_ptr<vnhost::Object> object) : m_object(std::move(object)) { }
    vnhost::Object* get() const { return m_object.get(); }
    const std::shared_ptr<vnhost::Object>& shared() const { return m_object; }

private:
    std::shared_ptr<vnhost::Object> m_object;
};
