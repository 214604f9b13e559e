// Array of int.
#pragma once

#include <maya/MStatus.h>
#include <maya/detail/MArrayBase.h>

#include <iosfwd>

/// A growable array of int values (see vnhost::ArrayBase for the shared interface).
class OPENMAYA_EXPORT MIntArray : public vnhost::ArrayBase<int> {
public:
    MIntArray() = default;
    MIntArray(const MIntArray& other) = default;
    MIntArray(unsigned int initialSize, int initialValue = 0) : ArrayBase(initialSize, initialValue)
    {
    }
    MIntArray(const int src[], unsigned int count) : ArrayBase(src, count) { }
    ~MIntArray() = default;
    MIntArray& operator=(const MIntArray& other) = default;

    using ArrayBase::append;
    using ArrayBase::get;
    using ArrayBase::set;
    MStatus copy(const MIntArray& source)
    {
        *this = source;
        return MStatus::kSuccess;
    }
};

/// "[a, b, ...]".
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, const MIntArray& array);
