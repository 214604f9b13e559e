// Array of unsigned int.
#pragma once

#include <maya/MStatus.h>
#include <maya/detail/MArrayBase.h>

#include <iosfwd>

/// A growable array of unsigned int values (see vnhost::ArrayBase for the shared interface).
class OPENMAYA_EXPORT MUintArray : public vnhost::ArrayBase<unsigned int> {
public:
    MUintArray() = default;
    MUintArray(const MUintArray& other) = default;
    MUintArray(unsigned int initialSize, unsigned int initialValue = 0U)
        : ArrayBase(initialSize, initialValue)
    {
    }
    MUintArray(const unsigned int src[], unsigned int count) : ArrayBase(src, count) { }
    ~MUintArray() = default;
    MUintArray& operator=(const MUintArray& other) = default;

    using ArrayBase::append;
    using ArrayBase::get;
    using ArrayBase::set;
    MStatus copy(const MUintArray& source)
    {
        *this = source;
        return MStatus::kSuccess;
    }
};

/// "[a, b, ...]".
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, const MUintArray& array);
