// Array of MCallbackId.
#pragma once

#include <maya/MCallbackId.h>
#include <maya/MStatus.h>
#include <maya/detail/MArrayBase.h>

#include <iosfwd>

/// A growable array of MCallbackId values (see vnhost::ArrayBase for the shared interface).
class OPENMAYA_EXPORT MCallbackIdArray : public vnhost::ArrayBase<MCallbackId> {
public:
    MCallbackIdArray() = default;
    MCallbackIdArray(const MCallbackIdArray& other) = default;
    // Because 0 means no callback, leaving out initialValue fills the array with empty ids: a size
    // of 3 asks for three zeros. The constructor is not explicit, so a bare unsigned count also
    // converts to an array.
    MCallbackIdArray(unsigned int initialSize, const MCallbackId& initialValue = 0)
        : ArrayBase(initialSize, initialValue)
    {
    }
    MCallbackIdArray(const MCallbackId src[], unsigned int count) : ArrayBase(src, count) { }
    ~MCallbackIdArray() = default;
    MCallbackIdArray& operator=(const MCallbackIdArray& other) = default;

    using ArrayBase::append;
    using ArrayBase::get;
    using ArrayBase::set;
    // Replaces the whole contents by assignment instead of appending, and has no path that returns
    // a failure status.
    MStatus copy(const MCallbackIdArray& source)
    {
        *this = source;
        return MStatus::kSuccess;
    }
};

/// "[a, b, ...]".
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, const MCallbackIdArray& array);
