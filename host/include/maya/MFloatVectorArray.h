// Array of MFloatVector.
#pragma once

#include <maya/MFloatVector.h>
#include <maya/MStatus.h>
#include <maya/detail/MArrayBase.h>

#include <iosfwd>

/// A growable array of MFloatVector values (see vnhost::ArrayBase for the shared interface).
class OPENMAYA_EXPORT MFloatVectorArray : public vnhost::ArrayBase<MFloatVector> {
public:
    MFloatVectorArray() = default;
    MFloatVectorArray(const MFloatVectorArray& other) = default;
    // Without a fill, MFloatVector() is passed, which is (0, 0, 0). A lone unsigned count also
    // converts implicitly to an array.
    MFloatVectorArray(unsigned int initialSize, const MFloatVector& initialValue = MFloatVector())
        : ArrayBase(initialSize, initialValue)
    {
    }
    MFloatVectorArray(const MFloatVector src[], unsigned int count) : ArrayBase(src, count) { }
    // src points to rows of three floats with no padding, so row 2 starts at float 6; data stored
    // four floats to a row does not fit this layout.
    MFloatVectorArray(const float src[][3], unsigned int count);
    MFloatVectorArray(const double src[][3], unsigned int count);
    ~MFloatVectorArray() = default;
    MFloatVectorArray& operator=(const MFloatVectorArray& other) = default;

    using ArrayBase::append;
    using ArrayBase::get;
    using ArrayBase::set;
    MStatus copy(const MFloatVectorArray& source)
    {
        *this = source;
        // Constant, since the assignment above has no status to pass on.
        return MStatus::kSuccess;
    }
    // The using declaration above keeps the inherited get visible beside this overload. dest
    // carries no row count, so the caller must size it.
    MStatus get(float dest[][3]) const;
};

/// "[a, b, ...]".
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, const MFloatVectorArray& array);
