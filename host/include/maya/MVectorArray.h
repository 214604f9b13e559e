// Array of MVector.
#pragma once

#include <maya/MStatus.h>
#include <maya/MVector.h>
#include <maya/detail/MArrayBase.h>

#include <iosfwd>

/// A growable array of MVector values (see vnhost::ArrayBase for the shared interface).
class OPENMAYA_EXPORT MVectorArray : public vnhost::ArrayBase<MVector> {
public:
    MVectorArray() = default;
    MVectorArray(const MVectorArray& other) = default;
    // Without an initialValue the elements are zero vectors.
    MVectorArray(unsigned int initialSize, const MVector& initialValue = MVector())
        : ArrayBase(initialSize, initialValue)
    {
    }
    MVectorArray(const MVector src[], unsigned int count) : ArrayBase(src, count) { }
    // The row type double[3] keeps this overload apart from the MVector one; count is in rows, so
    // 2 rows are six doubles.
    MVectorArray(const double src[][3], unsigned int count);
    MVectorArray(const float src[][3], unsigned int count);
    ~MVectorArray() = default;
    MVectorArray& operator=(const MVectorArray& other) = default;

    using ArrayBase::append;
    using ArrayBase::get;
    using ArrayBase::set;
    MStatus copy(const MVectorArray& source)
    {
        *this = source;
        return MStatus::kSuccess;
    }
    // Declaring get here would hide the base's get(T*), which the using-declaration above keeps
    // callable. No size is passed, so dest needs room for length() rows.
    MStatus get(double dest[][3]) const;
    MStatus get(float dest[][3]) const;
};

/// "[a, b, ...]".
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, const MVectorArray& array);
