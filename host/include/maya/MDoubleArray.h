// Array of double.
#pragma once

#include <maya/MStatus.h>
#include <maya/detail/MArrayBase.h>

#include <iosfwd>

/// A growable array of double values (see vnhost::ArrayBase for the shared interface).
class OPENMAYA_EXPORT MDoubleArray : public vnhost::ArrayBase<double> {
public:
    MDoubleArray() = default;
    MDoubleArray(const MDoubleArray& other) = default;
    // Not explicit, so a bare count converts implicitly to an array; with the value left out,
    // MDoubleArray(3) hands 3 and 0.0 to the base.
    MDoubleArray(unsigned int initialSize, double initialValue = 0.0)
        : ArrayBase(initialSize, initialValue)
    {
    }
    MDoubleArray(const double src[], unsigned int count) : ArrayBase(src, count) { }
    MDoubleArray(const float src[], unsigned int count);
    ~MDoubleArray() = default;
    MDoubleArray& operator=(const MDoubleArray& other) = default;

    using ArrayBase::append;
    using ArrayBase::get;
    using ArrayBase::set;
    // Goes through the defaulted assignment, so the old contents are replaced, not appended to;
    // the status is kSuccess whatever the source holds, even when it is empty.
    MStatus copy(const MDoubleArray& source)
    {
        *this = source;
        return MStatus::kSuccess;
    }
};

/// "[a, b, ...]".
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, const MDoubleArray& array);
