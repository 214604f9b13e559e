// Array of MObject (handles; copies share the objects).
#pragma once

#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/detail/MArrayBase.h>

#include <iosfwd>

/// A growable array of MObject values (see vnhost::ArrayBase for the shared interface).
class OPENMAYA_EXPORT MObjectArray : public vnhost::ArrayBase<MObject> {
public:
    MObjectArray() = default;
    MObjectArray(const MObjectArray& other) = default;
    MObjectArray(unsigned int initialSize, const MObject& initialValue = MObject())
        : ArrayBase(initialSize, initialValue)
    {
    }
    MObjectArray(const MObject src[], unsigned int count) : ArrayBase(src, count) { }
    ~MObjectArray() = default;
    MObjectArray& operator=(const MObjectArray& other) = default;

    using ArrayBase::append;
    using ArrayBase::get;
    using ArrayBase::set;
    MStatus copy(const MObjectArray& source)
    {
        *this = source;
        return MStatus::kSuccess;
    }
};

/// "[a, b, ...]".
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, const MObjectArray& array);
