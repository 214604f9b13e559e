// Array of MMatrix.
#pragma once

#include <maya/MMatrix.h>
#include <maya/MStatus.h>
#include <maya/detail/MArrayBase.h>

#include <iosfwd>

/// A growable array of MMatrix values (see vnhost::ArrayBase for the shared interface).
class OPENMAYA_EXPORT MMatrixArray : public vnhost::ArrayBase<MMatrix> {
public:
    MMatrixArray() = default;
    MMatrixArray(const MMatrixArray& other) = default;
    // Since initialValue has a default and the constructor is not explicit, a bare unsigned count
    // converts implicitly: 3u passed where an array is expected becomes ArrayBase(3, MMatrix()).
    MMatrixArray(unsigned int initialSize, const MMatrix& initialValue = MMatrix())
        : ArrayBase(initialSize, initialValue)
    {
    }
    // src decays to a pointer, so its length is lost; the caller must ensure it holds count
    // matrices.
    MMatrixArray(const MMatrix src[], unsigned int count) : ArrayBase(src, count) { }
    ~MMatrixArray() = default;
    MMatrixArray& operator=(const MMatrixArray& other) = default;

    using ArrayBase::append;
    using ArrayBase::get;
    using ArrayBase::set;
    // Delegates to operator=, so kSuccess is the only status returned.
    MStatus copy(const MMatrixArray& source)
    {
        *this = source;
        return MStatus::kSuccess;
    }
};

/// "[a, b, ...]".
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, const MMatrixArray& array);
