// Array of MPoint.
#pragma once

#include <maya/MPoint.h>
#include <maya/MStatus.h>
#include <maya/detail/MArrayBase.h>

#include <iosfwd>

/// A growable array of MPoint values (see vnhost::ArrayBase for the shared interface).
class OPENMAYA_EXPORT MPointArray : public vnhost::ArrayBase<MPoint> {
public:
    MPointArray() = default;
    MPointArray(const MPointArray& other) = default;
    // Not explicit, so a lone unsigned count converts implicitly to an array of that many default
    // points.
    MPointArray(unsigned int initialSize, const MPoint& initialValue = MPoint())
        : ArrayBase(initialSize, initialValue)
    {
    }
    MPointArray(const MPoint src[], unsigned int count) : ArrayBase(src, count) { }
    MPointArray(const double src[][4], unsigned int count);
    MPointArray(const float src[][4], unsigned int count);
    ~MPointArray() = default;
    MPointArray& operator=(const MPointArray& other) = default;

    using ArrayBase::append;
    using ArrayBase::get;
    using ArrayBase::set;
    // Replaces the whole contents through operator= and reports success in every case where the
    // assignment returns.
    MStatus copy(const MPointArray& source)
    {
        *this = source;
        return MStatus::kSuccess;
    }
    MStatus append(double x, double y, double z = 0.0, double w = 1.0)
    {
        // Resolves to the inherited one-point append, which the overload above would hide without
        // the using declaration.
        return append(MPoint(x, y, z, w));
    }
    MStatus set(unsigned int index, double x, double y, double z = 0.0, double w = 1.0)
    {
        // The index moves from first to last argument: set(2, 1.0, 5.0) stores (1, 5, 0, 1) at
        // element 2.
        return set(MPoint(x, y, z, w), index);
    }
    // No capacity is passed, so the caller must size dest for the array beforehand.
    MStatus get(double dest[][4]) const;
    MStatus get(float dest[][4]) const;
};

/// "[a, b, ...]".
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, const MPointArray& array);
