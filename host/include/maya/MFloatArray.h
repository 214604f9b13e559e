// Array of float.
#pragma once

#include <maya/MStatus.h>
#include <maya/detail/MArrayBase.h>

#include <iosfwd>

/// A growable array of float values (see vnhost::ArrayBase for the shared interface).
class OPENMAYA_EXPORT MFloatArray : public vnhost::ArrayBase<float> {
public:
    // Spelled out because the other constructors declared here would otherwise suppress the
    // implicit default constructor.
    MFloatArray() = default;
    MFloatArray(const MFloatArray& other) = default;
    // Not explicit, and the fill has a default, so a lone unsigned count converts implicitly to an
    // array, with 0.0F passed as the fill.
    MFloatArray(unsigned int initialSize, float initialValue = 0.0F)
        : ArrayBase(initialSize, initialValue)
    {
    }
    MFloatArray(const float src[], unsigned int count) : ArrayBase(src, count) { }
    MFloatArray(const double src[], unsigned int count);
    ~MFloatArray() = default;
    MFloatArray& operator=(const MFloatArray& other) = default;

    using ArrayBase::append;
    using ArrayBase::get;
    using ArrayBase::set;
    MStatus copy(const MFloatArray& source)
    {
        *this = source;
        // The status is constant: the work is the defaulted assignment, which can report failure
        // only by throwing.
        return MStatus::kSuccess;
    }
};

/// "[a, b, ...]".
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, const MFloatArray& array);
