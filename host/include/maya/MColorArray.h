// Array of MColor.
#pragma once

#include <maya/MColor.h>
#include <maya/MStatus.h>
#include <maya/detail/MArrayBase.h>

#include <iosfwd>

/// A growable array of MColor values (see vnhost::ArrayBase for the shared interface).
class OPENMAYA_EXPORT MColorArray : public vnhost::ArrayBase<MColor> {
public:
    MColorArray() = default;
    MColorArray(const MColorArray& other) = default;
    // The default fill is opaque black (0, 0, 0, 1), not four zeros, so alpha starts at 1.
    MColorArray(unsigned int initialSize, const MColor& initialValue = MColor())
        : ArrayBase(initialSize, initialValue)
    {
    }
    MColorArray(const MColor src[], unsigned int count) : ArrayBase(src, count) { }
    // Here count is the number of four-float rows, not of floats: 2 covers 8 values.
    MColorArray(const float src[][4], unsigned int count);
    MColorArray(const double src[][4], unsigned int count);
    ~MColorArray() = default;
    MColorArray& operator=(const MColorArray& other) = default;

    using ArrayBase::append;
    using ArrayBase::get;
    using ArrayBase::set;
    MStatus copy(const MColorArray& source)
    {
        *this = source;
        return MStatus::kSuccess;
    }
    // Needs the using-declaration for append above: without it this overload would hide the base
    // one taking an MColor. Omitting a gives an opaque colour, so append(1, 0, 0) adds (1, 0, 0,
    // 1).
    MStatus append(float r, float g, float b, float a = 1.0F) { return append(MColor(r, g, b, a)); }
    // The row count of dest is not passed, so the caller must size it beforehand.
    MStatus get(float dest[][4]) const;
};

/// "[a, b, ...]".
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, const MColorArray& array);
