// Array of MTime.
#pragma once

#include <maya/MStatus.h>
#include <maya/MTime.h>
#include <maya/detail/MArrayBase.h>

#include <iosfwd>

/// A growable array of MTime values (see vnhost::ArrayBase for the shared interface).
class OPENMAYA_EXPORT MTimeArray : public vnhost::ArrayBase<MTime> {
public:
    MTimeArray() = default;
    MTimeArray(const MTimeArray& other) = default;
    // The default argument is evaluated at each call, so the elements start at zero in the UI unit
    // current at that moment. Each element then carries its own unit, and a later setUIUnit does
    // not change it.
    MTimeArray(unsigned int initialSize, const MTime& initialValue = MTime())
        : ArrayBase(initialSize, initialValue)
    {
    }
    // Copies count elements starting at src, which must hold at least that many.
    MTimeArray(const MTime src[], unsigned int count) : ArrayBase(src, count) { }
    ~MTimeArray() = default;
    MTimeArray& operator=(const MTimeArray& other) = default;

    using ArrayBase::append;
    using ArrayBase::get;
    using ArrayBase::set;
    // Replaces the length as well as the elements.
    MStatus copy(const MTimeArray& source)
    {
        *this = source;
        return MStatus::kSuccess;
    }
};

/// "[a, b, ...]".
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, const MTimeArray& array);
